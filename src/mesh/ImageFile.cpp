/*
 * Reads an image file into four-channel, eight-bit pixels with the bottom row first. load()
 * fetches the bytes under a size limit and passes them to decode(), which also serves images
 * already in memory. The checks run from cheap to costly, and width, height and pixels are set
 * only after decoding succeeds, so a failed call leaves the image empty.
 */
#include "mesh/ImageFile.h"

#include "mesh/TextHelpers.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// The whole file, when it is no larger than limit; false otherwise.
bool readBytes(const std::string& path, size_t limit, std::vector<unsigned char>& bytes)
{
    // Opened at the end, so tellg() gives the file size before a buffer is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > limit)
        return false;
    bytes.resize(size_t(size));
    in.seekg(0);
    // An empty file counts as read, which lets decode() report it as empty.
    return size == 0 || bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

void ImageFile::clear()
{
    width = height = 0;
    pixels.clear();
}

bool ImageFile::load(const std::string& path)
{
    clear();
    if (!fileExists(path)) {
        std::printf("Image file does not exist: %s!\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!readBytes(path, maxFileBytes, bytes)) {
        std::printf("Could not read image file %s: unreadable or larger than %zu bytes\n", path.c_str(),
                    maxFileBytes);
        return false;
    }
    return decode(path, bytes.data(), bytes.size());
}

// name serves only the messages; it need not be a path.
bool ImageFile::decode(const std::string& name, const unsigned char* bytes, size_t size)
{
    clear();
    int w = 0, h = 0, channels = 0;
    // The header alone first: the size is checked before anything is allocated.
    if (size == 0 || size > size_t(INT_MAX) || !stbi_info_from_memory(bytes, int(size), &w, &h, &channels)) {
        std::printf("Could not read image file %s: %s\n", name.c_str(),
                    size == 0 ? "empty" : stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return false;
    }
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        std::printf("Image file %s is too large (%d x %d)!\n", name.c_str(), w, h);
        return false;
    }
    // Bounds the decoded size by the bytes supplied, since a short file can declare a huge
    // picture. The fixed allowance keeps small files that compress very well, such as flat
    // colours, from being refused.
    if (size_t(w) * size_t(h) > std::max(alwaysAllowedPixels, size * pixelsPerByte)) {
        std::printf("Image file %s declares %d x %d pixels in %zu bytes!\n", name.c_str(), w, h, size);
        return false;
    }
    // The last argument forces four channels; channels still receives the file's own count, so the
    // row size below uses 4 instead.
    unsigned char* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (decoded == nullptr) {
        std::printf("Could not read image file %s: %s\n", name.c_str(),
                    stbi_failure_reason() ? stbi_failure_reason() : "decoding failed");
        return false;
    }
    width = w;
    height = h;
    // stb_image gives the top row first; the rows are turned here rather
    // than through stb_image's process-wide flip switch.
    const size_t rowBytes = size_t(w) * 4;
    pixels.resize(rowBytes * size_t(h));
    // With h = 3, decoded row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels[size_t(h - 1 - row) * rowBytes], decoded + size_t(row) * rowBytes, rowBytes);
    stbi_image_free(decoded);
    return true;
}
