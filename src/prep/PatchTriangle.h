#pragma once
// One patch (one triangle of the once-refined mesh) as a plain value of 32
// words: what PatchList::get rebuilds from its compact form and what the GPU
// records are made from (PatchEvaluation). The control points are listed in
// the column order of the basis function tables: the three corners, then the
// one-ring of TriangleTopology::gatherOneRing.

#include <cstdint>
#include <cstring>
#include <type_traits>

struct PatchTriangle {
    static constexpr int maxControlPoints = 24;
    static constexpr int wordCount = 32;

    uint32_t controlPoints[maxControlPoints]; // words 0-23; unused words stay 0
    uint32_t valence[3];                      // words 24-26, corners 0, 1, 2
    uint32_t boundaryOffset;                  // word 27: triangles from the trailing edge of
                                              // corner 0 to the boundary (CornerBoundary only)
    uint32_t cornerType[3];                   // words 28-30
    uint32_t controlPointCount;               // word 31: 3 + ring length

    PatchTriangle() : controlPoints{}, valence{}, boundaryOffset(0), cornerType{}, controlPointCount(0) {}

    // Copies the patch's 32 words, in field order, to out (tests compare whole patches).
    void copyWords(uint32_t* out) const { std::memcpy(out, this, sizeof(PatchTriangle)); }
    // Word w (0-31) of the patch.
    uint32_t word(int w) const
    {
        uint32_t all[wordCount];
        copyWords(all);
        return all[w];
    }
};

static_assert(sizeof(PatchTriangle) == 4 * PatchTriangle::wordCount, "a patch is 32 words");
static_assert(std::is_standard_layout<PatchTriangle>::value, "a patch is copied word for word");
