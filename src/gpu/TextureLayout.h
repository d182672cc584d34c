#pragma once
// Texture sizes for data textures. Every data texture packs a flat array of
// elements (3 or 4 values each) row by row: element k lies at column
// k mod width, row k div width, row 0 first. These helpers choose the sides;
// they need no OpenGL, so CPU code that stages texture data can use them too.

#include <cstddef>

// Number of texels needed for floatCount values of 4 (flag set) or 3 components
// each (integer division, so a partial last element is dropped).
std::size_t texelCount(std::size_t floatCount, bool fourComponents);

// Smallest power-of-two side s with texelCount <= s * s, trying s = 1, 2, 4, ...
// up to half of maxTextureSize; 0 when no such square holds the data.
int powerOfTwoSide(std::size_t floatCount, bool fourComponents, int maxTextureSize);

// A near-square rectangle holding texelCount texels: c = floor(sqrt(texels)),
// width c + 1, height c, grown by one row (then one column) while too small.
void nearSquareSize(std::size_t floatCount, bool fourComponents, int& width, int& height);
