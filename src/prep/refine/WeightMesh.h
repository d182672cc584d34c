#pragma once
// A triangle mesh whose vertices carry weight vectors over a set of control
// points instead of positions, refined with the Loop step of the CPU
// refinement (loopStep and the masks of LoopMasks): each refined vertex gets
// the same products and sums, term by term, that refineOnce forms for each
// coordinate of a position. The table generator and the per-patch rows both
// refine such meshes, so their rows and the CPU step agree bit for bit.
//
// The corners of the triangles of one region (the triangle whose rows are
// wanted, then its children) carry their grid indices i * s + j in the
// (s x s) grid of TableLayout.h; all other corners carry -1. Once refined L
// times, the grid points of the region are the rows of one block.

#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

//
// The weights are floats for the rows of the tables, which must match the
// CPU step bit for bit, and doubles for the limit rows: a tangent row is a
// difference of nearby vertices' weight vectors, which floats would leave
// with too few digits near degenerate corners.
template <typename Weight>
struct WeightMeshOf {
    std::vector<uint32_t> indices; // three vertex numbers per triangle
    std::vector<int> grid;         // three grid indices per triangle
    std::vector<Weight> weights;   // width weights per vertex
    size_t vertexCount = 0;
    int width = 0;
    SharpnessTags tags;            // sharp edges and vertices, in vertex numbers

    // One Loop step (the weights useLoopWeights chooses), following
    // tags and replacing them by those of the refined mesh; children
    // in the triangle order of loopStep, grid indices halfway between their
    // parent's. False, after the topology's message, when the mesh cannot be
    // linked or a walk breaks off; the mesh is then unchanged.
    bool refine();

    // Writes the weight vector of every grid point of the region, in grid
    // order (the tables' row order), as rows of rowStride >= width floats,
    // zero past width; gridSide is s. Returns the number of rows written.
    int extractRows(int gridSide, int rowStride, float* out) const;

    // The limit of every grid point of the region, in grid order: three rows
    // of rowStride floats per point, the weight vectors of its limit position,
    // its first and its second limit tangent (LoopMasks::limitMasks over the
    // mesh as it stands, with tags; SettledLimit where semi-sharpness at the
    // point remains), rounded to floats. Returns the number of points, or -1,
    // after the topology's message, when the mesh cannot be linked.
    int extractLimitRows(int gridSide, int rowStride, float* out) const;
};

using WeightMesh = WeightMeshOf<float>;
using PreciseWeightMesh = WeightMeshOf<double>;
