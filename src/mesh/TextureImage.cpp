/*
 * Brings pixels from a file, encoded bytes or memory into one mipmapped OpenGL texture. Each
 * public load ends in an ImageFile handed to upload, which makes the GL calls; loadChecker gets
 * there through loadPixels. A load that fails before upload leaves the earlier texture in place.
 */
#include "mesh/TextureImage.h"

#include "framework/GLError.h"
#include "mesh/ImageFile.h"

namespace {

const int checkerSide = 256;
const int checkerSquares = 8;

}  // namespace

bool TextureImage::load(const std::string& path)
{
    ImageFile image;
    return image.load(path) && upload(image);
}

bool TextureImage::loadEncoded(const std::string& name, const std::vector<unsigned char>& bytes)
{
    ImageFile image;
    return image.decode(name, bytes.data(), bytes.size()) && upload(image);
}

bool TextureImage::loadPixels(int w, int h, const std::vector<unsigned char>& rgba)
{
    // The sides are bounded before they are multiplied, and the buffer must match them exactly, as
    // glTexImage2D reads width * height * 4 bytes without knowing its size.
    if (w < 1 || h < 1 || w > ImageFile::maxSide || h > ImageFile::maxSide
        || rgba.size() != size_t(w) * size_t(h) * 4)
        return false;
    ImageFile image;
    image.width = w;
    image.height = h;
    image.pixels = rgba;
    return upload(image);
}

bool TextureImage::loadChecker()
{
    const int square = checkerSide / checkerSquares;
    std::vector<unsigned char> rgba(size_t(checkerSide) * checkerSide * 4);
    for (int y = 0; y < checkerSide; ++y)
        for (int x = 0; x < checkerSide; ++x) {
            unsigned char* texel = &rgba[(size_t(y) * checkerSide + x) * 4];
            const bool light = ((x / square) + (y / square)) % 2 == 0;
            // Columns 0 to 7 map to 0 to 255. At x = 100, y = 40 the column is 3 and the row 1:
            // their even sum makes the square light, u = 109 gives red 200 and v = 36 gives blue
            // 173.
            const int u = 255 * (x / square) / (checkerSquares - 1);
            const int v = 255 * (y / square) / (checkerSquares - 1);
            texel[0] = light ? static_cast<unsigned char>(160 + u * 95 / 255) : 60;
            texel[1] = light ? 160 : 60;
            texel[2] = light ? static_cast<unsigned char>(160 + v * 95 / 255) : 60;
            texel[3] = 255;
        }
    return loadPixels(checkerSide, checkerSide, rgba);
}

bool TextureImage::upload(const ImageFile& image)
{
    if (name != 0)
        glDeleteTextures(1, &name);
    glGenTextures(1, &name);
    width = image.width;
    height = image.height;
    bytesPerPixel = 4;
    target = GL_TEXTURE_2D;

    GLint previousTexture = 0, previousAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glBindTexture(GL_TEXTURE_2D, name);
    // Under an inherited alignment of 8, a row of 3 texels (12 bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mipmap level: on the software rasteriser a
    // blend of two levels per fragment made a textured coarse frame a third
    // dearer than an untextured one, one level about an eighth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    // After a GL error the new name stays held, for the next upload or the destructor to delete.
    return !VELTRIA_CHECK_GL();
}
