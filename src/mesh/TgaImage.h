#pragma once
// Decoder of uncompressed 24- and 32-bit true-colour TGA files into a plain
// RGB or RGBA byte array (rows as stored in the file). No OpenGL: TextureTGA
// uploads the result.
#include <cstddef>
#include <cstdio>
#include <string>

class TgaImage {
public:
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;              // 3 (RGB) or 4 (RGBA)
    unsigned char* pixels = nullptr;    // owned; byteCount() bytes, null when nothing is loaded

    TgaImage() = default;
    ~TgaImage() { release(); }
    TgaImage(const TgaImage&) = delete;
    TgaImage& operator=(const TgaImage&) = delete;

    // Reads the file; prints the reason and returns false when it is missing,
    // not an uncompressed 24/32-bit TGA, too large or shorter than its size.
    bool load(const std::string& path);
    // Power-of-two sides fit a 2D texture; other sizes need a rectangle texture.
    bool hasPowerOfTwoSides() const;
    std::size_t byteCount() const;
    // Frees the pixels and clears the size.
    void release();

private:
    bool readHeader(std::FILE* file);
    bool readPixels(std::FILE* file);
};
