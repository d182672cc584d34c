/*
 * Reads a texture back by binding it to its own target, and afterwards restores the binding and
 * the pack alignment it found.
 */
#include "TextureReadBack.h"

#include "gpu/DataAsTexture.h"

#include <GL/glew.h>

std::vector<float> readTexels(const DataAsTexture& texture)
{
    std::vector<float> texels(size_t(texture.getWidth()) * size_t(texture.getHeight()) * 4);
    const GLenum target = texture.getTarget();
    GLint previous = 0;
    // The query must name the binding point of the same target, or the wrong texture would be
    // bound again below.
    glGetIntegerv(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE, &previous);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(target, texture.getId());
    glGetTexImage(target, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(target, GLuint(previous));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return texels;
}
