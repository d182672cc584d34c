#include "mesh/TgaImage.h"

#include "mesh/TextHelpers.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// No image ID, no colour map, uncompressed true colour, origin (0, 0).
const unsigned char requiredHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Bytes from the current position to the end of the file; the largest value
// when the file cannot be measured (the read then finds the end).
unsigned long long bytesLeft(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return ULLONG_MAX;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return ULLONG_MAX;
    return static_cast<unsigned long long>(end - here);
}

}  // namespace

bool TgaImage::load(const std::string& path)
{
    release();
    if (!fileExists(path)) {
        std::printf("File Texture-TGA doese not exists: %s!\n", path.c_str());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::printf("Could not open file: %s!\n", path.c_str());
        return false;
    }
    const bool ok = readHeader(file) && readPixels(file);
    std::fclose(file);
    if (!ok) {
        release();
        return false;
    }
    // TGA stores BGR(A); swap to RGB(A).
    const std::size_t size = byteCount();
    for (std::size_t i = 0; i + 2 < size; i += bytesPerPixel)
        std::swap(pixels[i], pixels[i + 2]);
    return true;
}

bool TgaImage::readHeader(std::FILE* file)
{
    unsigned char head[12];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) {
        std::printf("Could not read 12 byte header!\n");
        return false;
    }
    if (std::memcmp(head, requiredHeader, sizeof head) != 0) {
        std::printf("File Header didn't match!\n");
        return false;
    }
    unsigned char info[6];
    if (std::fread(info, 1, sizeof info, file) != sizeof info) {
        std::printf("Failed to read Header!\n");
        return false;
    }
    width = info[0] | (info[1] << 8);
    height = info[2] | (info[3] << 8);
    if (width < 1 || height < 1) {
        std::printf("Texture Height or Width is invalid");
        return false;
    }
    if (info[4] != 24 && info[4] != 32) {
        std::printf("Can only handle 24 or 32-Bit TGA!\n");
        return false;
    }
    bytesPerPixel = info[4] / 8;
    return true;
}

bool TgaImage::readPixels(std::FILE* file)
{
    // Sizes are 16-bit, so the product fits 64 bits; it must also fit the int
    // sizes OpenGL takes.
    const unsigned long long byteCount = static_cast<unsigned long long>(width) * height * bytesPerPixel;
    if (byteCount > static_cast<unsigned long long>(INT_MAX)) {
        std::printf("Texture is too large: %d x %d!\n", width, height);
        return false;
    }
    // The size comes from the header: a file too short for it is refused
    // before the buffer is allocated, so a few bytes cannot demand 2 GB.
    if (bytesLeft(file) < byteCount) {
        std::printf("Did not match memory image size!\n");
        return false;
    }
    pixels = new unsigned char[byteCount];
    if (std::fread(pixels, 1, byteCount, file) != byteCount) {
        std::printf("Did not match memory image size!\n");
        return false;
    }
    return true;
}

bool TgaImage::hasPowerOfTwoSides() const
{
    return isPowerOfTwo(width) && isPowerOfTwo(height);
}

std::size_t TgaImage::byteCount() const
{
    return static_cast<std::size_t>(width) * height * bytesPerPixel;
}

void TgaImage::release()
{
    delete[] pixels;
    pixels = nullptr;
    width = 0;
    height = 0;
    bytesPerPixel = 0;
}
