#pragma once
// What the evaluation of one patch needs, decided once per model and level
// instead of once per surface vertex: where the patch's weights start, how
// long a row is, how many control points it has, where the weights come from,
// and its control points.
//
// Record of patch p: texelsPerPatch RGBA32UI texels from texel p * texelsPerPatch:
//   texel 0     (first weight texel of row 0, weight texels per row,
//                control point count, source: informational); for limit
//                weights the rows of a pattern vertex are three (position,
//                tangent 1, tangent 2), and the texels per row cover all three
//   texels 1-6  the 24 control points (unused points: vertex 0)
//   texel 7     0
// Row r of the patch starts at texel first + r * texelsPerRow of the source.

#include "prep/GpuLayout.h"
#include "prep/PatchTriangle.h"

class ModelRows;

#include <cstdint>
#include <vector>

class PatchEvaluation {
public:
    static constexpr int texelsPerPatch = GpuLayout::recordTexels;
    static_assert(1 + GpuLayout::controlPointTexels <= texelsPerPatch, "the control points fit the record");
    static_assert(GpuLayout::maxControlPoints == PatchTriangle::maxControlPoints, "every control point fits");
    enum Source : uint32_t {
        sourceSharedTable = 0,  // the level's basis function table, repacked by sharedTableTexels
        sourceModelRows = 1,    // rows made for this model's own patches
        sourceFlat = 2          // the flat block: the pattern's barycentrics over the three corners
    };

    // Texels per row of a repacked shared table of maximum valence N: rows of
    // N + 6 weights, padded to whole texels.
    static int sharedRowTexels(int maxValence) { return (maxValence + 6 + 3) / 4; }

    // The shared table (TableLayout order, rows of N + 6 floats) with every row
    // padded to sharedRowTexels, so that each row starts on a texel, followed
    // by the flat block: one texel per row, (1 - u - v, u, v, 0), the
    // barycentrics of the pattern vertex. A patch without table rows reads the
    // flat block with its three corners, so that every patch is evaluated the
    // same way, without a branch.
    //
    // With rowsPerVertex 3 the table is a limit table (BasisFunctionGenerator-
    // Triangle::computeLimitTable): each pattern vertex has three rows, its
    // limit position and its two limit tangents, each padded alike, and the
    // flat block holds per vertex the barycentrics, then (-1, 1, 0, 0) and
    // (-1, 0, 1, 0): the flat triangle's edges c1 - c0 and c2 - c0, whose
    // cross product is its normal.
    static std::vector<float> repackSharedTable(const std::vector<float>& table, int maxValence, int level,
                                                int rowsPerVertex = 1);
    // First texel of the flat block in the repacked table.
    static uint32_t flatBlockTexel(int maxValence, int level, int rowsPerVertex = 1);

    // Records of every patch for the level. A patch with rows of its own in
    // modelRows (may be null) reads them, at texel modelRowsTexel of the same
    // weight buffer onward; otherwise it reads the shared table when the table
    // has a block for its configuration and its point count is the
    // configuration's; otherwise it is drawn flat. With rowsPerVertex 3 the
    // weights are limit rows (repacked limit table, limit model rows) and the
    // head's texels per row counts the three rows of a pattern vertex.
    static std::vector<uint32_t> build(const std::vector<PatchTriangle>& patches, int level, int maxValence,
                                       const ModelRows* modelRows = nullptr, uint32_t modelRowsTexel = 0,
                                       int rowsPerVertex = 1);

    // The table block of a patch, or -1 (flat): the configuration's block when
    // the patch's point count is the one the configuration has.
    static int sharedBlockOf(const PatchTriangle& patch, int maxValence);
};
