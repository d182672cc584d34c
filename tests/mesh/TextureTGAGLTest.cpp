/*
 * Writes small uncompressed TGA files, loads them as OpenGL textures and reads the texels back to
 * compare them. The tests cover the texture target chosen for a size, the change from BGR to RGB
 * order, the GL state a load must leave alone and the deletion of the texture name. They need a
 * current GL context, which the fixture demands before each test.
 */
#include "GLTestContext.h"
#include "MeshTestFiles.h"

#include "mesh/TextureTGA.h"

#include <gtest/gtest.h>

namespace {

// Sizes are stored low byte first: a width of 256 becomes the bytes 0 and 1. The header bytes left
// at zero mean no image ID, no colour map and an origin at the bottom left, so the first row in
// the file is also GL's first.
std::string tgaFile(int width, int height, int bits, const std::vector<unsigned char>& bgr)
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(width & 0xff);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xff);
    file[15] = static_cast<char>(height >> 8);
    file[16] = static_cast<char>(bits);
    return file + std::string(bgr.begin(), bgr.end());
}

// Texels of level 0 as tightly packed bytes.
std::vector<unsigned char> readBack(const Texture& texture)
{
    const GLenum format = texture.getBytesPerPixel() == 4 ? GL_RGBA : GL_RGB;
    std::vector<unsigned char> texels(static_cast<size_t>(texture.getWidth()) * texture.getHeight() *
                                      texture.getBytesPerPixel());
    // With the default alignment of 4, the 9-byte rows of a 3-texel RGB image would be padded to
    // 12 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(texture.getTarget(), texture.getName());
    glGetTexImage(texture.getTarget(), 0, format, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(texture.getTarget(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

}  // namespace

class TextureTGAGLTest : public MeshFileTest {
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called by hand.
        MeshFileTest::SetUp();
        // A fatal failure here keeps the test body from making GL calls without a context.
        ASSERT_TRUE(requireGLContext());
    }
};

TEST_F(TextureTGAGLTest, UploadsRgbAndRgbaOnTheTargetOfTheSize)
{
    // Sizes with two powers of two go to GL_TEXTURE_2D, 4 x 1 included because 1 is 2^0; the
    // others go to the rectangle target. The 3 x 5 case also has rows of 9 bytes, which are not a
    // multiple of 4.
    const struct {
        int width, height, bits;
        GLenum target;
    } cases[] = {{256, 128, 32, GL_TEXTURE_2D}, {100, 100, 24, GL_TEXTURE_RECTANGLE_ARB},
                 {3, 5, 24, GL_TEXTURE_RECTANGLE_ARB}, {4, 1, 24, GL_TEXTURE_2D}};
    for (const auto& c : cases) {
        const int bytes = c.bits / 8;
        std::vector<unsigned char> bgr(static_cast<size_t>(c.width) * c.height * bytes);
        // Neighbouring bytes differ, so swapped channels or shifted rows show up in the
        // comparison.
        for (size_t i = 0; i < bgr.size(); ++i)
            bgr[i] = static_cast<unsigned char>(i * 7 + i / 5);
        std::vector<unsigned char> rgb = bgr;
        // Only the first and third byte of a pixel change places; with 32 bits the alpha byte
        // stays last.
        for (size_t i = 0; i < rgb.size(); i += bytes)
            std::swap(rgb[i], rgb[i + 2]);

        TextureTGA texture;
        ASSERT_TRUE(texture.load(writeFile("t.tga", tgaFile(c.width, c.height, c.bits, bgr))));
        EXPECT_EQ(texture.getTarget(), c.target) << c.width << " x " << c.height;
        EXPECT_EQ(texture.getWidth(), c.width);
        EXPECT_EQ(texture.getHeight(), c.height);
        EXPECT_EQ(texture.getBytesPerPixel(), bytes);
        EXPECT_EQ(readBack(texture), rgb) << c.width << " x " << c.height;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TextureTGAGLTest, RestoresBindingAndAlignmentAndDeletesItsName)
{
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    // 8 is not the GL default of 4, so a load that merely resets the alignment would be noticed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    GLuint name = 0;
    {
        TextureTGA texture;
        ASSERT_TRUE(texture.load(writeFile("t.tga", tgaFile(2, 2, 24, std::vector<unsigned char>(12, 9)))));
        // A reload replaces the texture, also across targets.
        ASSERT_TRUE(texture.load(writeFile("r.tga", tgaFile(3, 1, 24, std::vector<unsigned char>(9, 1)))));
        EXPECT_EQ(texture.getTarget(), static_cast<GLenum>(GL_TEXTURE_RECTANGLE_ARB));
        // Kept outside the block, because the name is tested again after the texture object is
        // gone.
        name = texture.getName();
        EXPECT_TRUE(glIsTexture(name));
        GLint bound = 0, alignment = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(static_cast<GLuint>(bound), other);
        EXPECT_EQ(alignment, 8);
        // Even after a failed load, the earlier name must be deleted by the end of the block.
        EXPECT_FALSE(texture.load(pathOf("absent.tga")));
    }
    EXPECT_FALSE(glIsTexture(name));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &other);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
