#include "gpu/TextureCapabilities.h"

#include <GL/glew.h>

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
    caps.rectangleSupported = glewIsSupported("GL_TEXTURE_RECTANGLE_ARB")
        || glewIsSupported("GL_ARB_texture_rectangle")
        || glewIsSupported("GL_EXT_gpu_shader4");
    caps.floatSupported = glewIsSupported("GL_ARB_texture_float");
    caps.capabilitiesKnown = true;
    return caps.rectangleSupported;
}
