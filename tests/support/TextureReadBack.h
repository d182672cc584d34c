#pragma once
// What a GL test reads back from a float texture: every texel as four floats
// (RGBA, rows from the bottom; alpha 1 for textures without one). The
// texture binding of the texture's target is restored.
#include <vector>

class DataAsTexture;

std::vector<float> readTexels(const DataAsTexture& texture);
