// Pixels read from OpenGL (bottom row first) come back from the PNG file top
// row first, channel for channel; a file that cannot be written is reported.
#include "app/PngFile.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

TEST(PngFileTest, RowsAreStoredTopDown)
{
    // 3 x 2 pixels, bottom row first, every byte distinct.
    const unsigned char bottomUp[] = {
        10, 11, 12, 20, 21, 22, 30, 31, 32,   // bottom row
        40, 41, 42, 50, 51, 52, 60, 61, 62,   // top row
    };
    const unsigned char topDown[] = {40, 41, 42, 50, 51, 52, 60, 61, 62, 10, 11, 12, 20, 21, 22, 30, 31, 32};
    char path[] = "/tmp/veltria-png-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(PngFile::writeBottomUpRgb(path, 3, 2, bottomUp));

    int w = 0, h = 0, channels = 0;
    unsigned char* read = stbi_load(path, &w, &h, &channels, 0);
    std::remove(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 3);
    for (size_t i = 0; i < sizeof(topDown); ++i)
        EXPECT_EQ(read[i], topDown[i]) << "byte " << i;
    stbi_image_free(read);
}

TEST(PngFileTest, UnwritablePathIsReported)
{
    const unsigned char pixel[] = {1, 2, 3};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PngFile::writeBottomUpRgb("/nonexistent-folder/shot.png", 1, 1, pixel));
    EXPECT_FALSE(PngFile::writeBottomUpRgb("/tmp/empty.png", 0, 1, pixel));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not write the image file /nonexistent-folder/shot.png!\n"), std::string::npos) << out;
    EXPECT_NE(out.find("No pixels to write to /tmp/empty.png!\n"), std::string::npos) << out;
}

}  // namespace
