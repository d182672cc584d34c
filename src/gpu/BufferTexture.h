#pragma once
// A buffer object seen by shaders as a buffer texture: texelFetch with one
// linear index, no rows to compute. The same buffer can be bound as a shader
// storage buffer, so a compute shader writes what a later draw fetches.
// Needs a current GL context (buffer textures: OpenGL 3.1; three-component
// formats: 4.0 or GL_ARB_texture_buffer_object_rgb32).

#include <GL/glew.h>

#include <cstddef>

class BufferTexture {
public:
    BufferTexture() = default;
    ~BufferTexture();
    BufferTexture(const BufferTexture&) = delete;
    BufferTexture& operator=(const BufferTexture&) = delete;

    // Fills a new buffer with bytes (data may be null) and views it as texels
    // of internalFormat (GL_R32UI, GL_RGBA32UI, GL_RGB32F, GL_RGBA32F ...).
    // False, with nothing kept, when GL refuses or the texels would exceed
    // GL_MAX_TEXTURE_BUFFER_SIZE (after a message); bindings are restored.
    bool create(GLenum internalFormat, size_t bytes, const void* data);

    // Binds the texture on texture unit `unit` and leaves unit 0 active.
    void bind(int unit) const;
    // Binds the buffer to an indexed shader storage binding point.
    void bindStorage(int binding) const;

    GLuint getBuffer() const { return buffer; }
    GLuint getTexture() const { return texture; }
    size_t getBytes() const { return bytes; }

private:
    void release();

    GLuint buffer = 0;
    GLuint texture = 0;
    size_t bytes = 0;
};
