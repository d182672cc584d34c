/*
 * Picks the patches of a model that the shared tables cannot reproduce and computes weight rows
 * for them. build first marks those patches through tablesExpress and finds the widest one, which
 * fixes a common row stride, and then lets one PatchRefinement fill weights patch by patch.
 * patchFirst ties the two passes together, and row reads through it.
 */
#include "bft/ModelRows.h"

#include "prep/refine/PatchRefinement.h"
#include "bft/TableLayout.h"

#include <algorithm>
#include <cstdio>

bool ModelRows::tablesExpress(const BFTModelData& data, size_t p, int maxValence, bool followSharpness)
{
    if (followSharpness && p < data.sharpPatches.size() && data.sharpPatches[p])
        return false;
    const PatchList& patches = data.patches;
    int types[3], valences[3];
    for (int i = 0; i < 3; ++i) {
        types[i] = int(patches.cornerType(p, i));
        valences[i] = int(patches.valence(p, i));
        if (valences[i] > maxValence)
            return false;
    }
    if (TableLayout::patchBlockIndex(types, valences, int(patches.boundaryOffset(p)), maxValence) < 0)
        return false;
    const uint32_t* points = patches.points(p);
    // Ring points (k from 3 up) must carry no crease mark at all, while a corner is refused only
    // for creaseWeightsSet.
    for (uint32_t k = 0; k < patches.pointCount(p); ++k)
        if (data.creaseVertices[points[k]] == BFTModelData::creaseWeightsSet
            || (k >= 3 && data.creaseVertices[points[k]]))
            return false;
    return true;
}

bool ModelRows::needsLevel1Mesh(const BFTModelData& data, int maxValence, bool followSharpness)
{
    for (size_t p = 0; p < data.patches.size(); ++p)
        if (!tablesExpress(data, p, maxValence, followSharpness))
            return true;
    return false;
}

void ModelRows::clear()
{
    level = -1;
    rowsPerVertex = 1;
    rowStride = 0;
    patchFirst.clear();
    weights.clear();
}

bool ModelRows::build(const BFTModelData& data, int level_, int maxValence, bool followSharpness, bool limit)
{
    return build(data, data.level1Indices, level_, maxValence, followSharpness, limit);
}

bool ModelRows::build(const BFTModelData& data, const std::vector<uint32_t>& level1Indices, int level_,
                      int maxValence, bool followSharpness, bool limit)
{
    clear();
    rowsPerVertex = limit ? GpuLayout::limitRowsPerVertex : 1;
    if (level_ < 0 || level_ > maxLevel) {
        std::printf("The rows of level %d cannot be built: levels go from 0 to %d!\n", level_, maxLevel);
        return false;
    }
    const size_t patches = data.patches.size();
    // tablesExpress indexes creaseVertices by control point, so the size is checked before the
    // first call; max turns a negative vertex count into 0.
    if (data.creaseVertices.size() != size_t(std::max(data.level1VertexCount, 0))) {
        std::printf("The rows of level %d cannot be built: the model kept no level-1 mesh!\n", level_);
        return false;
    }
    patchFirst.assign(patches, -1);
    uint32_t largest = 0;
    for (size_t p = 0; p < patches; ++p) {
        if (tablesExpress(data, p, maxValence, followSharpness))
            continue;
        patchFirst[p] = 0; // placed below, once the stride is known
        largest = std::max(largest, data.patches.pointCount(p));
    }
    // Rounds up to whole texels of four floats: 13 control points give 16, while 12 stay 12.
    rowStride = int((largest + 3) / 4 * 4);
    // The tables express every patch (the usual case): no refinement of the
    // level-1 mesh is needed, and its fans would cost a pass over every
    // triangle of a big mesh.
    if (largest == 0) {
        level = level_;
        return true;
    }
    // Patch p is triangle p of the level-1 mesh, hence three indices per patch. The check waits
    // until here because a model served wholly by the tables needs no triangles.
    if (level1Indices.size() != 3 * patches) {
        std::printf("The rows of level %d cannot be built: the model kept no level-1 mesh!\n", level_);
        clear();
        return false;
    }
    // With three rows per vertex and a stride of 16, each pattern vertex takes 48 floats. The
    // stride is a multiple of 4, and so is the first index of each patch.
    const size_t patchFloats = size_t(rowsPerVertex) * size_t(TableLayout::rowsPerBlock(level_)) * size_t(rowStride);
    const PatchRefinement refinement(level1Indices, data.creaseVertices.size(),
                                     followSharpness ? &data.level1Sharpness : nullptr);
    for (size_t p = 0; p < patches; ++p) {
        if (patchFirst[p] < 0)
            continue;
        patchFirst[p] = int32_t(weights.size());
        weights.resize(weights.size() + patchFloats);
        // Taken only after the resize, which may move the storage.
        float* out = &weights[size_t(patchFirst[p])];
        if (!refinement.computeRows(data.patches[p], uint32_t(p), level_, rowStride, out, limit)) {
            std::printf("The rows of patch %zu at level %d could not be built!\n", p, level_);
            clear();
            return false;
        }
    }
    level = level_;
    return true;
}

size_t ModelRows::ownPatchCount() const
{
    size_t count = 0;
    for (int32_t first : patchFirst)
        count += first >= 0 ? 1 : 0;
    return count;
}

size_t ModelRows::byteCount() const
{
    return weights.size() * sizeof(float) + patchFirst.size() * sizeof(int32_t);
}

const float* ModelRows::row(size_t p, int r) const
{
    if (patchFirst[p] < 0)
        return nullptr;
    // r counts pattern vertices, not single rows: with three rows per vertex and a stride of 16, r
    // = 2 starts 96 floats into the patch.
    return &weights[size_t(patchFirst[p]) + size_t(r) * size_t(rowsPerVertex) * size_t(rowStride)];
}
