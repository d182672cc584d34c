#pragma once
// The exact rows of one patch, for the patches the shared tables cannot
// express. The Loop steps of the CPU refinement (loopStep, with the masks of
// LoopMasks) run on the patch's actual neighbourhood in the level-1 mesh,
// carrying weight vectors over the patch's control points instead of
// positions. After L steps the weight vectors of the grid points of the
// patch's triangle are its rows, in the row order of the tables
// (TableLayout.h): pattern vertex r reads row r.
//
// Each step keeps only the triangles that touch a vertex of the patch's
// region or a vertex next to it. Those vertices thus see their whole fans and
// are classified as in the whole mesh (a boundary vertex of valence above 7
// included), so every mask that reaches the region is the one refineOnce
// applies. Triangles and vertices keep the relative order they have in the
// whole mesh, so the masks also list their terms in the same order. The
// sharp edges and vertices among them keep their sharpness, level by level,
// and the vertices their crease weight rules and slit darts.

#include "prep/PatchTriangle.h"
#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Weight>
struct WeightMeshOf;

class PatchRefinement {
public:
    // level1Indices: the triangles of the once-refined mesh, the patches'
    // mesh; vertexCount: its vertices; sharpness: its tags or null. All must
    // outlive this object.
    PatchRefinement(const std::vector<uint32_t>& level1Indices, size_t vertexCount,
                    const SharpnessTags* sharpness = nullptr);

    // Writes the rows of patch, which belongs to level-1 triangle triangle,
    // at level L: GpuLayout::patternRows(L) rows of rowStride floats
    // (rowStride >= the patch's control-point count). Column k weighs
    // controlPoints[k]; a point listed twice gets its weight in its first
    // column; the columns past the control points are 0. False, after the
    // topology's message, when the neighbourhood cannot be refined.
    // With limit, three rows per pattern vertex: the weights of its limit
    // position and of its two limit tangents (WeightMesh::extractLimitRows).
    bool computeRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride, float* out,
                     bool limit = false) const;

private:
    template <typename Weight>
    bool refineRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride, float* out,
                    bool limit) const;
    template <typename Weight>
    void gatherNeighbourhood(const PatchTriangle& patch, uint32_t triangle, int level,
                             WeightMeshOf<Weight>& mesh) const;
    template <typename Weight>
    static std::vector<bool> nearRegion(const WeightMeshOf<Weight>& mesh);
    template <typename Weight>
    static void keepNearRegion(WeightMeshOf<Weight>& mesh);
    void gatherTags(const std::vector<uint32_t>& vertices, SharpnessTags& tags) const;

    const std::vector<uint32_t>& indices;
    std::vector<uint32_t> fanStart;     // triangles of vertex v: fanTriangles[fanStart[v] .. fanStart[v + 1])
    std::vector<uint32_t> fanTriangles;
    const SharpnessTags* sharpness;
    std::vector<uint32_t> sharpStart;   // sharp edges of vertex v: sharpEdges[sharpStart[v] .. sharpStart[v + 1])
    std::vector<uint32_t> sharpEdges;   // indices into sharpness->edges
    std::vector<float> vertexSharpness;
    std::vector<int> creaseWeightRule;  // per vertex, -1 for none; empty when no vertex has one
    std::vector<bool> slitDart;         // per vertex; empty when no vertex is one
};
