#include "gpu/BufferTexture.h"

BufferTexture::~BufferTexture()
{
    release();
}

void BufferTexture::release()
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    if (buffer != 0)
        glDeleteBuffers(1, &buffer);
    texture = 0;
    buffer = 0;
    bytes = 0;
}

bool BufferTexture::create(GLenum internalFormat, size_t newBytes, const void* data)
{
    release();
    GLint previousBuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BUFFER_BINDING, &previousBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_BUFFER, &previousTexture);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(newBytes), data, GL_STATIC_DRAW);
    // A refused allocation leaves the buffer without storage.
    GLint64 allocated = 0;
    glGetBufferParameteri64v(GL_TEXTURE_BUFFER, GL_BUFFER_SIZE, &allocated);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    glTexBuffer(GL_TEXTURE_BUFFER, internalFormat, buffer);
    glBindTexture(GL_TEXTURE_BUFFER, GLuint(previousTexture));
    glBindBuffer(GL_TEXTURE_BUFFER, GLuint(previousBuffer));
    if (allocated != GLint64(newBytes)) {
        release();
        return false;
    }
    bytes = newBytes;
    return true;
}

void BufferTexture::bind(int unit) const
{
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    glActiveTexture(GL_TEXTURE0);
}

void BufferTexture::bindStorage(int binding) const
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), buffer);
}
