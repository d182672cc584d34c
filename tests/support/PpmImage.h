#pragma once
// RGB images as the tests compare and keep them: binary PPM (P6, 8 bits per
// channel) files, read from screen grabs and saved when a test fails.
#include <string>
#include <vector>

namespace testsupport {

// RGB image, rows from the top.
struct PpmImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool valid() const { return width > 0 && height > 0; }
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// False (image unchanged in size but not valid) for anything but a complete
// 8-bit P6 file.
bool readPpm(const std::string& path, PpmImage& image);
bool savePpm(const PpmImage& image, const std::string& path);
// GL read-back rows run from the bottom: the image with its rows turned over.
PpmImage fromBottomUpRgb(const std::vector<unsigned char>& pixels, int width, int height);

}  // namespace testsupport
