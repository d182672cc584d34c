#pragma once
// Small encoded images for the image tests: PNG and JPEG bytes of given
// RGBA pixels (top row first, as the files store them).
#include <cstdint>
#include <string>
#include <vector>

std::string pngBytes(int width, int height, const std::vector<uint8_t>& rgba);
std::string jpegBytes(int width, int height, const std::vector<uint8_t>& rgba);
