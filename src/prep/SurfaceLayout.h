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
    // Rows of a pattern must fit the job's row bits: levels 0 .. maxLevel.
    static constexpr int maxLevel = GpuLayout::levelCount - 1;
    static_assert(GpuLayout::gridRow(GpuLayout::segments(maxLevel), GpuLayout::segments(maxLevel),
                                     GpuLayout::segments(maxLevel)) <= int(GpuLayout::jobRowMask),
                  "every pattern row fits the job word");
    static constexpr int drawWordsPerPatch = 4 * GpuLayout::drawRecordTexels;
    static constexpr int seamWordsPerPatch = 4 * GpuLayout::seamTexelsPerPatch;

    // Numbers the edges and finds the owners. False when a corner index is
    // not below level1VertexCount or there are too many patches for a job word.
    // across, when given (TriangleTopology::buildPatches), names the patch
    // and edge across every patch edge, so the edges are numbered without
    // looking them up by their corners; the numbers are the same.
    bool build(const PatchList& patches, uint32_t level1VertexCount,
               const std::vector<uint32_t>* across = nullptr);

    uint32_t getVertexCount(int level) const;
    // First surface vertex inside a patch; the inside vertices of patch p
    // follow at getInsideBase + p * insideCount, in the order of insideRows.
    uint32_t getInsideBase(int level) const { return insideBase(level); }
    static uint32_t insideCount(int level);
    // The pattern rows of the inside vertices of a patch, in their order.
    static std::vector<uint32_t> insideRows(int level);
    uint32_t getEdgeCount() const { return edgeCount; }
    uint32_t getPatchCount() const { return uint32_t(drawRecords.size() / drawWordsPerPatch); }
    // Per patch: corners c0 c1 c2, 0, then the numbers of edges 0-2, 0.
    const std::vector<uint32_t>& getDrawRecords() const { return drawRecords; }

    // Per surface vertex of the level: owner patch << GpuLayout::jobRowBits | row, or noJob.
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
    struct Owner {
        uint32_t patch = noJob;
        int feature = 0;  // corner or edge of the owner
    };

    uint32_t edgeBase() const { return level1Vertices; }
    uint32_t insideBase(int level) const;
    static int gridRowOfEdgePoint(int edge, int k, int level);
    // Feature and index along it of grid point (i, j).
    static void featureOf(int i, int j, int level, int& feature, int& index);
    bool start(const PatchList& patches, uint32_t level1VertexCount);
    bool numberByCorners(const PatchList& patches);
    // False when across does not match the patches' corners.
    bool numberByNeighbours(const PatchList& patches, const std::vector<uint32_t>& across);
    bool recordCorners(const uint32_t* corners, uint32_t p);

    uint32_t level1Vertices = 0;
    uint32_t edgeCount = 0;
    std::vector<uint32_t> drawRecords;
    std::vector<Owner> cornerOwners;  // per level-1 vertex
    std::vector<Owner> edgeOwners;    // per edge
};
