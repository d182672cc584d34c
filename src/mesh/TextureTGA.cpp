#include "mesh/TextureTGA.h"

#include "framework/GLError.h"
#include "mesh/TgaImage.h"

bool TextureTGA::load(const std::string& path)
{
    TgaImage image;
    if (!image.load(path))
        return false;
    width = image.width;
    height = image.height;
    bytesPerPixel = image.bytesPerPixel;
    target = image.hasPowerOfTwoSides() ? GL_TEXTURE_2D : GL_TEXTURE_RECTANGLE_ARB;
    upload(image);
    VELTRIA_CHECK_GL();
    return true;
}

void TextureTGA::upload(const TgaImage& image)
{
    // A texture name keeps the target it was first bound to, so a reload
    // starts from a fresh name.
    if (name != 0)
        glDeleteTextures(1, &name);
    glGenTextures(1, &name);

    const GLenum bindingQuery = (target == GL_TEXTURE_2D) ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE_ARB;
    GLint previousTexture = 0, previousAlignment = 4;
    glGetIntegerv(bindingQuery, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);

    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // RGB rows are width * 3 bytes and not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = (bytesPerPixel == 4) ? GL_RGBA : GL_RGB;
    glTexImage2D(target, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, image.pixels);

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(target, static_cast<GLuint>(previousTexture));
}
