#pragma once
// The CPU side of preparing a mesh for GPU subdivision: the level-1 topology
// and patches, and the flat arrays a BFT model uploads. A private copy of the
// mesh is read again and refined once, only to learn the level-1 vertex count
// and triangles; the level-1 positions themselves are computed on the GPU.

#include "prep/PatchTriangle.h"

#include <cstdint>
#include <string>
#include <vector>

class BFTModelData {
public:
    std::vector<PatchTriangle> patches;  // one per level-1 triangle, 4 per coarse triangle
    int level1VertexCount = 0;

    // Reads the file into a private copy, refines it once with Loop's (true) or
    // Warren's weights and builds its patches. False, after the readers' or the
    // topology's message, when any step fails; the copy is freed in every case.
    bool build(const std::string& path, bool loopWeights);

    // The patch list word for word in a zeroed array of side * side RGBA texels:
    // patch p in texels 8p ... 8p + 7, word w in texel 8p + w / 4, channel w mod 4.
    // Empty when the patches do not fit.
    static std::vector<uint32_t> packPatches(const std::vector<PatchTriangle>& patches, int side);

    // count values, position i holding i from first on (positions before first stay 0).
    static std::vector<uint32_t> identityIndices(uint32_t first, uint32_t count);
};
