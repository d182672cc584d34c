/*
 * Copies a bottom-up RGB image into a temporary top-down buffer and has stb write that as a PNG,
 * so the caller's pixels stay unchanged.
 */
#include "app/PngFile.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool PngFile::writeBottomUpRgb(const std::string& path, int width, int height, const unsigned char* pixels)
{
    if (width <= 0 || height <= 0 || !pixels) {
        std::printf("No pixels to write to %s!\n", path.c_str());
        return false;
    }
    // PNG stores the top row first.
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> topDown(stride * static_cast<size_t>(height));
    // Output row r takes input row height - 1 - r: with height 3, rows 0, 1, 2 come from 2, 1, 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[stride * static_cast<size_t>(row)], pixels + stride * static_cast<size_t>(height - 1 - row),
                    stride);
    if (!stbi_write_png(path.c_str(), width, height, 3, topDown.data(), static_cast<int>(stride))) {
        std::printf("Could not write the image file %s!\n", path.c_str());
        return false;
    }
    return true;
}
