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
    std::vector<uint32_t> seams;         // seamWordsPerPatch per patch, see buildSeams
    int level1VertexCount = 0;

    static const int seamWordsPerPatch = 8;

    // Reads the file into a private copy, refines it once with Loop's (true) or
    // Warren's weights and builds its patches. False, after the readers' or the
    // topology's message, when any step fails; the copy is freed in every case.
    bool build(const std::string& path, bool loopWeights);

    // Who evaluates the surface points a patch shares with others, so that
    // every patch emits them bit-identically: the lowest-numbered patch that
    // holds the edge or corner. Per patch, words 0-2 describe edges 0-2
    // (c0 -> c1, c1 -> c2, c2 -> c0) and words 3-5 corners 0-2:
    //   owner patch << 3 | 4 if the owner's edge starts at the same vertex | owner's edge (or corner).
    // Words 6 and 7 are 0.
    static std::vector<uint32_t> buildSeams(const std::vector<PatchTriangle>& patches);

    // count values, position i holding i from first on (positions before first stay 0).
    static std::vector<uint32_t> identityIndices(uint32_t first, uint32_t count);
};
