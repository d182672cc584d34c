/*
 * Frees the one OpenGL texture object, if one was created.
 */
#include "mesh/Texture.h"

Texture::~Texture()
{
    if (name != 0)
        glDeleteTextures(1, &name);
}
