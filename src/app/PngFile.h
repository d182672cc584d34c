#pragma once
// Writing an image as a PNG file (stb's image writer). No OpenGL: the caller
// reads the pixels.

#include <string>

class PngFile {
public:
    // Writes width x height RGB pixels, 3 bytes each, rows packed without
    // padding and stored from the bottom row up as OpenGL reads them; the file
    // holds them from the top row down. Prints why and returns false when
    // the file cannot be written.
    static bool writeBottomUpRgb(const std::string& path, int width, int height, const unsigned char* pixels);
};
