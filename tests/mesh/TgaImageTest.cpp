/*
 * Builds small TGA files byte by byte, loads them through TgaImage and checks the decoded pixels,
 * the size and the exact text printed on refusal. Each test writes its bytes to a file through the
 * base fixture and hands the path to the fixture's one image. A test that loads several files
 * reuses that image, so a later load has to replace what an earlier one left.
 */
#include "MeshTestFiles.h"

#include "mesh/TgaImage.h"

#include <gtest/gtest.h>

namespace {

// An 18-byte header of the given image type, size and bit depth, followed by pixels.
std::string tgaFile(int type, int width, int height, int bits, const std::string& pixels)
{
    std::string file(18, '\0');
    file[2] = static_cast<char>(type);
    // Low byte first, as for the width: 256 is stored as 0 then 1, and 65535 is the largest side
    // that fits.
    file[12] = static_cast<char>(width & 0xff);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xff);
    file[15] = static_cast<char>(height >> 8);
    file[16] = static_cast<char>(bits);
    return file + pixels;
}

std::vector<unsigned char> pixelsOf(const TgaImage& image)
{
    // Needs a successful load first, since byteCount() bytes are read from the pixel pointer.
    return std::vector<unsigned char>(image.pixels, image.pixels + image.byteCount());
}

}  // namespace

class TgaDecoder : public MeshFileTest {
protected:
    TgaImage image;
};

TEST_F(TgaDecoder, SwapsBlueAndRed)
{
    // 3 x 1 pixels in BGR: rows are 9 bytes, not a multiple of four.
    ASSERT_TRUE(image.load(writeFile("bgr.tga", tgaFile(2, 3, 1, 24, "\x01\x02\x03\x04\x05\x06\x07\x08\x09"))));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7}));

    // Two rows of one pixel: alpha stays fourth while blue and red swap, so 1 2 3 4 becomes 3 2 1
    // 4. The literal turns into a string only up to a zero byte, so the pixel bytes avoid zero.
    ASSERT_TRUE(image.load(writeFile("bgra.tga", tgaFile(2, 1, 2, 32, "\x01\x02\x03\x04\x05\x06\x07\x08"))));
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(pixelsOf(image), (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST_F(TgaDecoder, PowerOfTwoSidesDecideTheTarget)
{
    // Both sides must qualify: 256 x 100 and 3 x 4 each have one that does, and 1 counts.
    const struct {
        int width, height;
        bool powerOfTwo;
    } cases[] = {{256, 128, true}, {1, 1, true}, {100, 100, false}, {256, 100, false}, {3, 4, false}};
    for (const auto& c : cases) {
        const std::string pixels(static_cast<size_t>(c.width) * c.height * 3, '\x7f');
        ASSERT_TRUE(image.load(writeFile("size.tga", tgaFile(2, c.width, c.height, 24, pixels))));
        EXPECT_EQ(image.hasPowerOfTwoSides(), c.powerOfTwo) << c.width << " x " << c.height;
    }
}

TEST_F(TgaDecoder, RefusesWhatItCannotRead)
{
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    // The cut-off files stop just short: 11 of 12 bytes, 15 of 18, and 11 of the 12 pixel bytes
    // that 2 x 2 x 3 needs. The last case asks for 65535 x 65535 x 4 = 17179344900 bytes but holds
    // four, so its message requires the size check to come before the pixel read.
    const Case cases[] = {
        {"short header", std::string(11, '\0'), "Could not read 12 byte header!\n"},
        {"run-length encoded", tgaFile(10, 1, 1, 24, "abc"), "File Header didn't match!\n"},
        {"colour mapped", tgaFile(1, 1, 1, 24, "abc"), "File Header didn't match!\n"},
        {"size cut off", tgaFile(2, 1, 1, 24, "").substr(0, 15), "Failed to read Header!\n"},
        {"zero width", tgaFile(2, 0, 1, 24, "abc"), "Texture Height or Width is invalid"},
        {"zero height", tgaFile(2, 1, 0, 24, "abc"), "Texture Height or Width is invalid"},
        {"16 bit", tgaFile(2, 1, 1, 16, "ab"), "Can only handle 24 or 32-Bit TGA!\n"},
        {"pixels cut off", tgaFile(2, 2, 2, 24, "abcdefghijk"), "Did not match memory image size!\n"},
        {"byte count beyond int", tgaFile(2, 65535, 65535, 32, "abcd"), "Texture is too large: 65535 x 65535!\n"},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile("bad.tga", c.file);
        EXPECT_EQ(printedBy([&] { EXPECT_FALSE(image.load(path)) << c.what; }), c.message) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
        // Holds even when the header was readable, as with the 2 x 2 file whose pixels are cut
        // off.
        EXPECT_EQ(image.width, 0) << c.what;
    }
    const std::string absent = pathOf("absent.tga");
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(image.load(absent)); }),
              "File Texture-TGA doese not exists: " + absent + "!\n");
}
