/*
 * Reads and writes binary PPM files and turns GL read-backs into the same top-down image, so that
 * both can be compared byte by byte.
 */
#include "PpmImage.h"

#include <algorithm>
#include <fstream>

namespace testsupport {

bool readPpm(const std::string& path, PpmImage& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // The size stays 0 until all pixels are read, so a failure at any later point leaves valid()
    // false.
    image.width = 0;
    image.height = 0;
    if (!in || magic != "P6" || maxValue != 255 || width <= 0 || height <= 0)
        return false;
    in.get();  // the single whitespace after the header
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    // A truncated file delivers fewer bytes than the header promises.
    if (static_cast<size_t>(in.gcount()) != image.rgb.size())
        return false;
    image.width = width;
    image.height = height;
    return true;
}

bool savePpm(const PpmImage& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<bool>(out);
}

PpmImage fromBottomUpRgb(const std::vector<unsigned char>& pixels, int width, int height)
{
    PpmImage image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 3;
    image.rgb.resize(row * static_cast<size_t>(height));
    // With height 4, row 0 is copied from row 3. The source rows must be packed without padding: a
    // width of 5 means 15 bytes per row, not 16.
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row, &image.rgb[static_cast<size_t>(y) * row]);
    return image;
}

}  // namespace testsupport
