#include "gpu/DataAsTexture.h"

#include "framework/GLError.h"
#include "gpu/TextureCapabilities.h"

#include <GL/glu.h>

#include <cstdio>

namespace {

GLenum bindingQuery(GLenum target)
{
    return target == GL_TEXTURE_RECTANGLE ? GL_TEXTURE_BINDING_RECTANGLE : GL_TEXTURE_BINDING_2D;
}

// Saves the texture bound to a target on the active unit and the unpack
// alignment, and puts both back when the upload is over.
class TextureStateGuard {
public:
    explicit TextureStateGuard(GLenum target_) : target(target_)
    {
        glGetIntegerv(bindingQuery(target), &binding);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    }
    ~TextureStateGuard()
    {
        glBindTexture(target, static_cast<GLuint>(binding));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    TextureStateGuard(const TextureStateGuard&) = delete;
    TextureStateGuard& operator=(const TextureStateGuard&) = delete;

private:
    GLenum target;
    GLint binding = 0;
    GLint alignment = 4;
};

bool isDataTarget(GLenum target)
{
    return target == GL_TEXTURE_2D || target == GL_TEXTURE_RECTANGLE;
}

}  // namespace

DataAsTexture::DataAsTexture()
{
    if (!textureCapabilities().capabilitiesKnown)
        checkTextureCapabilities();
    glGenTextures(1, &id);
}

DataAsTexture::~DataAsTexture()
{
    if (id != 0)
        glDeleteTextures(1, &id);
}

// Records target, size and components and sets the sampling state on the bound
// texture. Rectangle targets need device support; other targets are refused.
bool DataAsTexture::prepare(GLenum newTarget, int newWidth, int newHeight, bool fourComponents)
{
    if (!isDataTarget(newTarget))
        return false;
    if (newTarget == GL_TEXTURE_RECTANGLE && !textureCapabilities().rectangleSupported)
        return false;
    target = newTarget;
    width = newWidth;
    height = newHeight;
    components = fourComponents ? 4 : 3;
    glBindTexture(target, id);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

// Tries the 32-bit float internal formats in turn (the ARB name, the older NV
// name, the ARB name once more); each failed attempt consumes its own error.
bool DataAsTexture::uploadFloat(const float* data)
{
    const GLenum format = components == 4 ? GL_RGBA : GL_RGB;
    const GLint rgba[3] = {GL_RGBA32F_ARB, GL_FLOAT_RGBA32_NV, GL_RGBA32F_ARB};
    const GLint rgb[3] = {GL_RGB32F_ARB, GL_FLOAT_RGB32_NV, GL_RGB32F_ARB};
    const GLint* internalFormats = components == 4 ? rgba : rgb;
    for (int attempt = 0; attempt < 3; ++attempt) {
        glTexImage2D(target, 0, internalFormats[attempt], width, height, 0, format, GL_FLOAT, data);
        if (glGetError() == GL_NO_ERROR)
            return true;
    }
    return false;
}

bool DataAsTexture::createFloat(GLenum newTarget, int newWidth, int newHeight, const float* data,
                                bool fourComponents)
{
    if (!isDataTarget(newTarget))
        return false;
    TextureStateGuard guard(newTarget);
    if (!prepare(newTarget, newWidth, newHeight, fourComponents))
        return false;
    const GLenum pending = glGetError();
    if (pending != GL_NO_ERROR) {
        std::printf("glError in: %s!\n", reinterpret_cast<const char*>(gluErrorString(pending)));
        return false;
    }
    const bool uploaded = uploadFloat(data);
    VELTRIA_CHECK_GL();
    return uploaded;
}

bool DataAsTexture::createUnsigned(GLenum newTarget, int newWidth, int newHeight,
                                   const unsigned int* data, bool fourComponents)
{
    if (!isDataTarget(newTarget))
        return false;
    TextureStateGuard guard(newTarget);
    if (!prepare(newTarget, newWidth, newHeight, fourComponents))
        return false;
    if (glGetError() != GL_NO_ERROR)
        return false;
    const bool four = components == 4;
    glTexImage2D(target, 0, four ? GL_RGBA32UI_EXT : GL_RGB32UI_EXT, width, height, 0,
                 four ? GL_RGBA_INTEGER_EXT : GL_RGB_INTEGER_EXT, GL_UNSIGNED_INT, data);
    // A refused upload is reported and returned so that callers do not sample
    // an empty texture.
    return !VELTRIA_CHECK_GL();
}

void DataAsTexture::bind() const
{
    if (target == 0)
        return;
    glEnable(target);
    glBindTexture(target, id);
}

int powerOfTwoSide(std::size_t floatCount, bool fourComponents)
{
    if (!textureCapabilities().capabilitiesKnown)
        checkTextureCapabilities();
    return powerOfTwoSide(floatCount, fourComponents, textureCapabilities().maxTextureSize);
}
