// PNG and JPEG decoding into bottom-row-first RGBA, and the refusals of
// missing, damaged and oversized images with a message naming the file.
#include "MeshTestFiles.h"
#include "TestImages.h"

#include "mesh/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ImageFileTest : public MeshFileTest {};

// Top row red, green; bottom row blue, white (half transparent).
const std::vector<uint8_t> twoByTwo = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

TEST_F(ImageFileTest, PngDecodesBottomRowFirst)
{
    ImageFile image;
    ASSERT_TRUE(image.load(writeFile("a.png", pngBytes(2, 2, twoByTwo))));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    const std::vector<uint8_t> bottomFirst = {0, 0, 255, 255, 255, 255, 255, 128, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(image.pixels, bottomFirst);
}

// JPEG is lossy: each channel within a few steps of the flat colour it encodes.
TEST_F(ImageFileTest, JpegDecodesToRgba)
{
    std::vector<uint8_t> flat;
    for (int i = 0; i < 16 * 8; ++i)
        flat.insert(flat.end(), {200, 100, 50, 255});
    ImageFile image;
    ASSERT_TRUE(image.load(writeFile("a.jpg", jpegBytes(16, 8, flat))));
    ASSERT_EQ(image.pixels.size(), flat.size());
    int worst = 0;
    for (size_t i = 0; i < flat.size(); ++i)
        worst = std::max(worst, std::abs(int(image.pixels[i]) - int(flat[i])));
    EXPECT_LE(worst, 3);
}

struct BadImageCase {
    const char* name;
    std::string bytes;
    const char* message;  // printed before the path
};

TEST_F(ImageFileTest, BadImagesAreRefusedWithTheirName)
{
    const std::string png = pngBytes(2, 2, twoByTwo);
    // A PNG header that declares 17000 x 1 pixels, wider than a texture may
    // be (the check sums are not looked at before the size).
    std::string huge = png;
    const unsigned char width[4] = {0x00, 0x00, 0x42, 0x68};
    huge.replace(16, 4, reinterpret_cast<const char*>(width), 4);
    // The same PNG declaring 4096 x 4096 pixels in its few bytes.
    std::string bomb = png;
    const unsigned char side[4] = {0x00, 0x00, 0x10, 0x00};
    bomb.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    bomb.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    const BadImageCase cases[] = {
        {"bomb.png", bomb, "Image file "},
        {"empty.png", "", "Could not read image file "},
        {"garbage.png", "this is not an image at all", "Could not read image file "},
        {"cut.png", png.substr(0, png.size() / 2), "Could not read image file "},
        {"huge.png", huge, "Image file "},
    };
    for (const BadImageCase& c : cases) {
        const std::string path = writeFile(c.name, c.bytes);
        ImageFile image;
        const std::string printed = printedBy([&] { EXPECT_FALSE(image.load(path)) << c.name; });
        EXPECT_EQ(printed.rfind(std::string(c.message) + path, 0), 0u) << c.name << ": " << printed;
        EXPECT_TRUE(image.empty()) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
    }
    ImageFile missing;
    const std::string path = pathOf("missing.png");
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(missing.load(path)); }), "Image file does not exist: " + path + "!\n");
}

// An embedded image decodes from memory, named as the caller names it.
TEST_F(ImageFileTest, EmbeddedBytesDecodeUnderTheirName)
{
    const std::string png = pngBytes(2, 2, twoByTwo);
    ImageFile image;
    EXPECT_TRUE(image.decode("scene.glb (embedded image 0)", reinterpret_cast<const unsigned char*>(png.data()),
                             png.size()));
    EXPECT_EQ(image.pixels.size(), 16u);
    const std::string printed = printedBy([&] {
        EXPECT_FALSE(image.decode("scene.glb (embedded image 1)", reinterpret_cast<const unsigned char*>("xx"), 2));
    });
    EXPECT_EQ(printed.rfind("Could not read image file scene.glb (embedded image 1): ", 0), 0u) << printed;
    EXPECT_TRUE(image.empty());
}

}  // namespace
