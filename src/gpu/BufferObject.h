#pragma once
// One GL buffer object (vertex positions, normals, pattern vertices or element
// indices) with what a draw call needs: its binding target, the GL type of its
// elements and their number. Users bind it themselves for drawing
// (glBindBuffer(getTarget(), getId())). Needs a current GL context.

#include <GL/glew.h>

class BufferObject {
public:
    // target is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER, or 0 to set it later.
    explicit BufferObject(GLenum target = 0);
    ~BufferObject();
    BufferObject(const BufferObject&) = delete;
    BufferObject& operator=(const BufferObject&) = delete;

    void setTarget(GLenum newTarget) { target = newTarget; }

    // Fills the buffer (glBufferData) and records count and type; returns count,
    // or 0 without touching GL when no target is set. The binding of the target
    // is the same afterwards as before.
    int upload(int newCount, GLsizeiptr byteSize, const void* data, GLenum usage, GLenum newType);

    GLuint getId() const { return id; }
    GLenum getTarget() const { return target; }
    GLenum getType() const { return type; }
    int getCount() const { return count; }

private:
    GLuint id = 0;
    GLenum target = 0;
    GLenum type = 0;
    int count = 0;
};
