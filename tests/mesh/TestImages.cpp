/*
 * Encodes RGBA pixels as PNG or JPEG in memory: stb_image_write passes its output to a callback
 * that appends it to the returned string.
 */
#include "TestImages.h"

#include <stb_image_write.h>

namespace {

// May run several times for one image, so it must append rather than assign.
void append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

std::string pngBytes(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::string out;
    stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::string jpegBytes(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::string out;
    // Quality 100 is the highest; JPEG drops the alpha byte.
    stbi_write_jpg_to_func(append, &out, width, height, 4, rgba.data(), 100);
    return out;
}
