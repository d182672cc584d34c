// Image textures: PNG, JPEG and embedded images uploaded bottom row first
// with every mipmap level, the checker, and refusals that leave no texture.
#include "GLTestContext.h"
#include "MeshTestFiles.h"
#include "TestImages.h"

#include "mesh/TextureImage.h"

#include <gtest/gtest.h>

namespace {

std::vector<unsigned char> readLevel(const Texture& texture, int level, int& width, int& height)
{
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> texels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!texels.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

class TextureImageGLTest : public MeshFileTest {
protected:
    void SetUp() override
    {
        MeshFileTest::SetUp();
        ASSERT_TRUE(requireGLContext());
    }
};

// A 4 x 2 PNG whose top row is red and bottom row blue: texel row 0 is blue,
// and the mipmap chain ends in one texel, the mean of the two.
TEST_F(TextureImageGLTest, PngUploadsBottomRowFirstWithMipmaps)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {255, 0, 0, 255});
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {0, 0, 255, 255});
    TextureImage texture;
    ASSERT_TRUE(texture.load(writeFile("rb.png", pngBytes(4, 2, rgba))));
    EXPECT_EQ(texture.getTarget(), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(texture.getWidth(), 4);
    EXPECT_EQ(texture.getHeight(), 2);
    int w = 0, h = 0;
    const std::vector<unsigned char> level0 = readLevel(texture, 0, w, h);
    ASSERT_EQ(level0.size(), 32u);
    EXPECT_EQ(std::vector<unsigned char>(level0.begin(), level0.begin() + 4), (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<unsigned char>(level0.begin() + 16, level0.begin() + 20),
              (std::vector<unsigned char>{255, 0, 0, 255}));
    const std::vector<unsigned char> last = readLevel(texture, 2, w, h);
    ASSERT_EQ(w, 1);
    ASSERT_EQ(h, 1);
    EXPECT_NEAR(last[0], 128, 1);
    EXPECT_NEAR(last[2], 128, 1);
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureImageGLTest, JpegAndEmbeddedImagesUpload)
{
    std::vector<uint8_t> grey;
    for (int i = 0; i < 8 * 8; ++i)
        grey.insert(grey.end(), {128, 128, 128, 255});
    TextureImage jpeg;
    EXPECT_TRUE(jpeg.load(writeFile("g.jpg", jpegBytes(8, 8, grey))));
    EXPECT_NE(jpeg.getName(), 0u);
    const std::string png = pngBytes(8, 8, grey);
    TextureImage embedded;
    EXPECT_TRUE(embedded.loadEncoded("scene.glb (embedded image 0)", std::vector<unsigned char>(png.begin(), png.end())));
    EXPECT_EQ(embedded.getWidth(), 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A missing or broken image names the file and leaves no texture object.
TEST_F(TextureImageGLTest, BrokenImagesLeaveNoTexture)
{
    const std::string broken = writeFile("broken.png", "\x89PNG\r\n\x1a\n and then nothing");
    for (const std::string& path : {broken, pathOf("missing.png")}) {
        TextureImage texture;
        const std::string printed = printedBy([&] { EXPECT_FALSE(texture.load(path)); });
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
        EXPECT_EQ(texture.getName(), 0u);
    }
}

// The checker: light and dark squares of 32 texels, the light ones redder
// towards u = 1 and bluer towards v = 1.
TEST_F(TextureImageGLTest, CheckerShowsSquaresAndDirections)
{
    TextureImage checker;
    ASSERT_TRUE(checker.loadChecker());
    int w = 0, h = 0;
    const std::vector<unsigned char> texels = readLevel(checker, 0, w, h);
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 256);
    const auto texel = [&](int x, int y) { return &texels[(size_t(y) * 256 + x) * 4]; };
    EXPECT_EQ(texel(0, 0)[1], 160);    // light square at the origin
    EXPECT_EQ(texel(32, 0)[1], 60);    // dark square beside it
    EXPECT_LT(texel(0, 0)[0], texel(192, 0)[0]);  // redder along u
    EXPECT_LT(texel(0, 0)[2], texel(0, 192)[2]);  // bluer along v
    EXPECT_EQ(texel(0, 0)[0], texel(0, 192)[0]);
}

}  // namespace
