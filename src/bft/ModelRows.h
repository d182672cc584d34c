#pragma once
// Rows of their own for the patches of one model that the shared basis
// function tables cannot express exactly, for one level: the data of a
// per-model table, without any GL (a GPU class uploads weights as it is).
//
// The shared tables know a patch only by its corners (TableLayout::
// patchBlockIndex). They miss three cases:
//   - a boundary vertex of valence above 7 among the patch's ring points (not
//     a corner): its interior edges take the crease weights, which the
//     table's configuration gives only to the corners;
//   - a corner valence above the tables' maximum valence;
//   - a configuration without a block (more than one irregular corner);
//   - sharpness that shapes the patch from level 1 on (BFTModelData::
//     sharpPatches): the tables know smooth rings only.
// The rows of those patches come from PatchRefinement: the Loop steps of the
// CPU refinement run on the patch's own neighbourhood.

#include "prep/BFTModelData.h"
#include "prep/GpuLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ModelRows {
public:
    // The levels the rows are built for, as those of the shared tables.
    static constexpr int maxLevel = GpuLayout::levelCount - 1;

    int level = -1;
    // Rows per pattern vertex: 1, or 3 for the limit (position, tangent 1,
    // tangent 2, one after another).
    int rowsPerVertex = 1;
    // Floats per row: a multiple of 4, at least the largest control-point
    // count of the patches with rows, so every row starts on a texel; 0 when
    // no patch needs rows.
    int rowStride = 0;
    // Per patch: the index of its first float in weights (a multiple of 4,
    // so a patch's rows start on a texel), or -1 when the shared table
    // serves it.
    std::vector<int32_t> patchFirst;
    // The rows of each such patch one after another, TableLayout::
    // rowsPerBlock(level) of them: row r belongs to pattern vertex r (the
    // tables' row order), column k weighs the patch's controlPoints[k], the
    // columns past its control points are 0.
    std::vector<float> weights;

    // True when the shared tables of maximum valence maxValence give patch p
    // of data exactly the surface of repeated refinement: it has a block, no
    // corner valence above maxValence, no crease vertex among its ring points
    // and, with followSharpness, no sharpness shaping it.
    static bool tablesExpress(const BFTModelData& data, size_t p, int maxValence, bool followSharpness = true);
    // True when some patch of data needs rows of its own, and build therefore
    // the level-1 triangles (BFTModelData::level1Indices).
    static bool needsLevel1Mesh(const BFTModelData& data, int maxValence, bool followSharpness = true);

    // Builds the rows of every patch that tablesExpress refuses, for level
    // (0 to maxLevel), from what data kept of the preparation. On failure
    // prints "The rows of patch %zu at level %d could not be built!\n" (or
    // why the level cannot be built: out of range, or data without the
    // level-1 mesh a patch needs), leaves this object empty (level -1) and
    // returns false. The level-1 triangles are read only when some patch
    // needs rows.
    // followSharpness false builds the rows of the smooth surface, as if the
    // mesh had no sharpness tags.
    // limit builds the limit rows instead: three per pattern vertex.
    bool build(const BFTModelData& data, int level, int maxValence, bool followSharpness = true,
               bool limit = false);
    // The same with the level-1 triangles given apart from data, whose own
    // level1Indices are then not read.
    bool build(const BFTModelData& data, const std::vector<uint32_t>& level1Indices, int level, int maxValence,
               bool followSharpness = true, bool limit = false);

    // Patches that have rows of their own.
    size_t ownPatchCount() const;
    // Bytes of weights and patchFirst together.
    size_t byteCount() const;
    // Row r of patch p (with the limit, the position row of pattern vertex r,
    // its tangent rows following), or null when the shared table serves p.
    const float* row(size_t p, int r) const;

private:
    void clear();
};
