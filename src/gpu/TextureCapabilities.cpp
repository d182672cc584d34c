/*
 * Fills and hands out a single set of texture limits: the check writes through the same static
 * object that textureCapabilities() returns read-only, so a reference taken before the check shows
 * its results afterwards.
 */
#include "gpu/TextureCapabilities.h"

#include "gpu/GLExtensions.h"

#include <GL/glew.h>

// Built on the first call, so static initialisation order does not matter.
static TextureCapabilities& record()
{
    static TextureCapabilities capabilities;
    return capabilities;
}

const TextureCapabilities& textureCapabilities()
{
    return record();
}

bool checkTextureCapabilities()
{
    TextureCapabilities& caps = record();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps.maxTextureSize = maxSize;
    // gpu_shader4 brings the rectangle samplers, so it implies rectangle support.
    caps.rectangleSupported = hasGLExtension("GL_TEXTURE_RECTANGLE_ARB")
        || hasGLExtension("GL_ARB_texture_rectangle")
        || hasGLExtension("GL_EXT_gpu_shader4");
    caps.floatSupported = hasGLExtension("GL_ARB_texture_float");
    caps.capabilitiesKnown = true;
    return caps.rectangleSupported;
}
