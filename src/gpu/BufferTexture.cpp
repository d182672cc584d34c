/*
 * Pairs a buffer with a texture that views its storage, so both names are made and deleted
 * together. create drops the old pair, checks the size against the driver's limit, allocates,
 * attaches the texture and verifies the allocation before it records the size. After that, bind
 * offers the data to texel fetches and bindStorage offers the same bytes to shader writes.
 */
#include "gpu/BufferTexture.h"

#include <cstdio>

namespace {

// Bytes of one texel of the sized formats a buffer texture takes.
size_t texelBytes(GLenum internalFormat)
{
    switch (internalFormat) {
    case GL_R8: case GL_R8I: case GL_R8UI:
        return 1;
    case GL_R16: case GL_R16F: case GL_R16I: case GL_R16UI: case GL_RG8: case GL_RG8I: case GL_RG8UI:
        return 2;
    case GL_RGB32F: case GL_RGB32I: case GL_RGB32UI:
        return 12;
    case GL_RG32F: case GL_RG32I: case GL_RG32UI: case GL_RGBA16: case GL_RGBA16F: case GL_RGBA16I:
    case GL_RGBA16UI:
        return 8;
    case GL_RGBA32F: case GL_RGBA32I: case GL_RGBA32UI:
        return 16;
    default:
        // Formats not listed above count as four bytes, as GL_R32UI, GL_RG16F and GL_RGBA8 do; a
        // format of another size needs its own case or the limit check in create miscounts.
        return 4;
    }
}

}  // namespace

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
    // Zeroed names make a repeated release harmless, which matters because create and the
    // destructor both call it.
    texture = 0;
    buffer = 0;
    bytes = 0;
}

bool BufferTexture::create(GLenum internalFormat, size_t newBytes, const void* data)
{
    release();
    // A shader cannot fetch a texel beyond the driver's largest buffer texture
    // (some drivers crash rather than return zero), so such a buffer is refused.
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // 1200 bytes of GL_RGB32F are 1200 / 12 = 100 texels.
    const size_t texels = newBytes / texelBytes(internalFormat);
    if (maxTexels > 0 && texels > size_t(maxTexels)) {
        std::printf("A buffer of %zu texels exceeds the %d texels a buffer texture may have here!\n", texels,
                    maxTexels);
        return false;
    }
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
    // Checked only after the old bindings are back, so the failure path restores them too.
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
    // Shader writes made through this binding are visible to later texel fetches only after a
    // glMemoryBarrier with GL_TEXTURE_FETCH_BARRIER_BIT, which the caller issues.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), buffer);
}
