/*
 * Owns one GL buffer name for the object's lifetime and refills it through upload, which borrows
 * the target's binding point and hands it back.
 */
#include "gpu/BufferObject.h"

BufferObject::BufferObject(GLenum target_) : target(target_)
{
    glGenBuffers(1, &id);
}

BufferObject::~BufferObject()
{
    if (id != 0)
        glDeleteBuffers(1, &id);
}

static GLenum bindingQuery(GLenum target)
{
    return target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING
                                             : GL_ARRAY_BUFFER_BINDING;
}

int BufferObject::upload(int newCount, GLsizeiptr byteSize, const void* data, GLenum usage,
                         GLenum newType)
{
    if (target == 0)
        return 0;
    // The element array binding belongs to the bound vertex array object, so leaving id there
    // would redirect later indexed draws.
    GLint previous = 0;
    glGetIntegerv(bindingQuery(target), &previous);
    glBindBuffer(target, id);
    glBufferData(target, byteSize, data, usage);
    glBindBuffer(target, static_cast<GLuint>(previous));
    count = newCount;
    type = newType;
    return count;
}
