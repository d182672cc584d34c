#pragma once
// The numbering of the vertices of the drawn surface, so that each is
// evaluated once and drawn from one place.
//
// At level L every patch (level-1 triangle) is tessellated with m = 2^L
// segments per edge; the pattern vertices of all patches together are the
// vertices of the level-(L + 1) mesh, those on patch edges and corners shared
// by neighbouring patches. Each surface vertex gets one number:
//   [0, V1)                                the level-1 vertices (patch corners)
//   [V1, V1 + E1 (m - 1))                  the m - 1 inner points of every level-1
//                                          edge, counted from its lower-numbered end
//   [V1 + E1 (m - 1), + P (m - 1)(m - 2)/2) the inner points of every patch, in
//                                          pattern row order
// and one job: the patch that evaluates it and the pattern row there. A shared
// vertex is evaluated by its owner, the lowest-numbered patch that holds it,
// so every patch that draws it draws the same value. The same owners, as seam
// words per patch, let the instanced route evaluate a shared vertex as its
// owner does.
//
// The draw side needs only the per-patch record (its corners and edge
// numbers) and, per pattern vertex, its feature (corner c, edge e or inside)
// and the index along it; uniqueVertexOf is the rule the draw program applies.
//
// A job word holds the owner patch above the level's row bits
// (GpuLayout::jobRowBits), so a level whose patches or vertices do not fit
// one word cannot be numbered; the levels below it still can.

#include "prep/GpuLayout.h"
#include "prep/PatchList.h"

#include <cstdint>
#include <vector>

class SurfaceLayout {
public:
    // Pattern vertex features: GpuLayout::featureCorner0, featureEdge0, featureInside.
    static constexpr int featureEdge0 = GpuLayout::featureEdge0;
    static constexpr int featureInside = GpuLayout::featureInside;
    static constexpr uint32_t noJob = GpuLayout::noJob;
    static constexpr int maxLevel = GpuLayout::levelCount - 1;
    // The draw record of a patch on the GPU; the layout keeps its six words
    // that are not padding.
    static constexpr int drawWordsPerPatch = GpuLayout::drawRecordTexelWords * GpuLayout::drawRecordTexels;
    static constexpr int seamWordsPerPatch = 4 * GpuLayout::seamTexelsPerPatch;

    // Numbers the edges and finds the owners. False when a corner index is
    // not below level1VertexCount or there are too many patches for a seam word.
    // across, when given (TriangleTopology::buildPatches), names the patch
    // and edge across every patch edge, so the edges are numbered without
    // looking them up by their corners; the numbers are the same.
    bool build(const PatchList& patches, uint32_t level1VertexCount,
               const std::vector<uint32_t>* across = nullptr);

    // Whether the jobs of the level can be numbered: its patches fit beside
    // the level's row bits and its vertex numbers fit a signed 32-bit number
    // (the GPU programs count vertices in int). Prints why not.
    bool numbersLevel(int level) const;
    static bool canNumber(int level, uint64_t patchCount, uint64_t vertexCount);

    // The level's surface vertices; meaningful where numbersLevel holds.
    uint32_t getVertexCount(int level) const;
    // First surface vertex inside a patch; the inside vertices of patch p
    // follow at getInsideBase + p * insideCount, in the order of insideRows.
    uint32_t getInsideBase(int level) const { return insideBase(level); }
    static uint32_t insideCount(int level);
    // The pattern rows of the inside vertices of a patch, in their order.
    static std::vector<uint32_t> insideRows(int level);
    uint32_t getEdgeCount() const { return edgeCount; }
    uint32_t getPatchCount() const { return uint32_t(patchWords.size() / wordsPerPatch); }
    // The draw records of count patches from first, drawWordsPerPatch words
    // each: corners c0 c1 c2, then the numbers of edges 0-2.
    std::vector<uint32_t> drawRecords(uint32_t first, uint32_t count) const;

    // Per surface vertex of the level: owner patch << GpuLayout::jobRowBits(level)
    // | row, or noJob. Empty when the level cannot be numbered.
    std::vector<uint32_t> jobs(int level) const;
    // Per patch, seamWordsPerPatch words: word f names the owner of feature f
    // (corners, then edges) as GpuLayout describes the seam words; the rest 0.
    std::vector<uint32_t> seamWords() const;
    // The surface vertex that pattern vertex row of patch shows.
    uint32_t uniqueVertexOf(uint32_t patch, int row, int level) const;

    // Per pattern vertex of the level, in row order: (feature, index along it).
    static std::vector<int> patternFeatures(int level);
    // Table row of grid point (i, j), 0 <= i <= j <= 2^level.
    static int rowOf(int i, int j, int level);

private:
    // Per patch: corners c0 c1 c2, then the numbers of edges 0-2: the draw
    // record itself.
    static constexpr int wordsPerPatch = drawWordsPerPatch;
    static constexpr int edgeWord0 = 3;
    // Owner of a corner or an edge: patch << 2 | its corner or edge; noOwner
    // for a level-1 vertex no patch holds. Patches stay below seamPatchLimit,
    // so no owner word is noOwner.
    static constexpr uint32_t noOwner = 0xFFFFFFFFu;
    static uint32_t ownerWord(uint32_t patch, int feature) { return patch << 2 | uint32_t(feature); }
    static uint32_t ownerPatch(uint32_t owner) { return owner >> 2; }
    static int ownerFeature(uint32_t owner) { return int(owner & 3u); }

    uint64_t vertexCount(int level) const;
    bool fits(int level) const;  // numbersLevel without a message
    const uint32_t* wordsOf(uint32_t patch) const { return &patchWords[size_t(patch) * wordsPerPatch]; }
    uint32_t edgeBase() const { return level1Vertices; }
    uint32_t insideBase(int level) const;
    static int gridRowOfEdgePoint(int edge, int k, int level);
    // Feature and index along it of grid point (i, j).
    static void featureOf(int i, int j, int level, int& feature, int& index);
    bool start(const PatchList& patches, uint32_t level1VertexCount);
    // Both stay: by neighbours is ~18x faster (1.4 M triangles); by corners takes lists without an across.
    bool numberByCorners(const PatchList& patches);
    // False when across does not match the patches' corners.
    bool numberByNeighbours(const PatchList& patches, const std::vector<uint32_t>& across);
    bool recordCorners(const uint32_t* corners, uint32_t p);

    uint32_t level1Vertices = 0;
    uint32_t edgeCount = 0;
    std::vector<uint32_t> patchWords;
    std::vector<uint32_t> cornerOwners;  // per level-1 vertex
    std::vector<uint32_t> edgeOwners;    // per edge
};
