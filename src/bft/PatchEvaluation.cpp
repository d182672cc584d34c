/*
 * Decides for each patch where its weights come from and lays out the buffer those decisions point
 * into. repackSharedTable puts the padded table rows first and the flat block behind them,
 * flatBlockTexel computes where that block begins, and build writes one record per patch with
 * texel offsets into this layout. The three must be given the same maxValence, level and
 * rowsPerVertex, or the records address the wrong texels.
 */
#include "bft/PatchEvaluation.h"
#include "bft/ModelRows.h"
#include "bft/TableLayout.h"
#include "bft/TrianglePatternGeometry.h"

#include <algorithm>

namespace {

// Control points of the configuration in block b (TableLayout's block order):
// the corner triangle 6, the double boundary vertex 8, an interior corner of
// valence n  n + 6, a boundary edge corner n + 5, a boundary corner k0 + 6.
int configurationPointCount(int block, const PatchTriangle& patch, int maxValence)
{
    // Inverts the block numbering: each of the three middle ranges runs through valences 3 to n.
    // With n = 8, block 5 is an interior corner of valence 6 with 12 points, and block 11 a
    // boundary edge corner of valence 6 with 11. Past these ranges the count needs the patch's own
    // valence.
    const int n = maxValence;
    if (block == 0)
        return 6;
    if (block == 1)
        return 8;
    if (block <= n - 1)
        return block + 1 + 6;
    if (block <= 2 * n - 3)
        return block - n + 3 + 5;
    if (block <= 3 * n - 5)
        return block - 2 * n + 5 + 5;
    return int(patch.valence[0]) + 6;
}

}  // namespace

int PatchEvaluation::sharedBlockOf(const PatchTriangle& patch, int maxValence)
{
    const int types[3] = {int(patch.cornerType[0]), int(patch.cornerType[1]), int(patch.cornerType[2])};
    const int valences[3] = {int(patch.valence[0]), int(patch.valence[1]), int(patch.valence[2])};
    const int block = TableLayout::patchBlockIndex(types, valences, int(patch.boundaryOffset), maxValence);
    // With another point count the block's columns would not match the patch's control points, so
    // the patch is treated as having no block.
    if (block < 0 || int(patch.controlPointCount) != configurationPointCount(block, patch, maxValence))
        return -1;
    return block;
}

std::vector<float> PatchEvaluation::repackSharedTable(const std::vector<float>& table, int maxValence,
                                                      int level, int rowsPerVertex)
{
    const size_t rowLength = size_t(TableLayout::oneRingSize(maxValence));
    // For maximum valence 8, a row of 14 floats becomes 4 texels, or 16 floats.
    const size_t paddedLength = 4 * size_t(sharedRowTexels(maxValence));
    const size_t perVertex = size_t(rowsPerVertex);
    const size_t rows =
        perVertex * size_t(TableLayout::blockCount(maxValence)) * size_t(TableLayout::rowsPerBlock(level));
    const TrianglePatternGeometry pattern(level);
    std::vector<float> packed(rows * paddedLength + size_t(pattern.vertexCount()) * 4 * perVertex, 0.0f);
    // Stops at the last whole row of a short table; the rows after it stay zero.
    for (size_t r = 0; r < rows && (r + 1) * rowLength <= table.size(); ++r)
        std::copy_n(&table[r * rowLength], rowLength, &packed[r * paddedLength]);
    float* flat = &packed[rows * paddedLength];
    const float edges[2][4] = {{-1.0f, 1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 1.0f, 0.0f}};
    for (size_t v = 0; v < size_t(pattern.vertexCount()); ++v) {
        float* texels = &flat[4 * perVertex * v];
        std::copy_n(&pattern.barycentrics[3 * v], 3, texels);
        // With one row per vertex this loop does nothing; with three it writes both edges.
        for (size_t e = 0; e + 1 < perVertex && e < 2; ++e)
            std::copy_n(edges[e], 4, texels + 4 * (e + 1));
    }
    return packed;
}

uint32_t PatchEvaluation::flatBlockTexel(int maxValence, int level, int rowsPerVertex)
{
    return uint32_t(rowsPerVertex) * uint32_t(TableLayout::blockCount(maxValence))
        * uint32_t(TableLayout::rowsPerBlock(level)) * uint32_t(sharedRowTexels(maxValence));
}

std::vector<uint32_t> PatchEvaluation::build(const std::vector<PatchTriangle>& patches, int level,
                                             int maxValence, const ModelRows* modelRows,
                                             uint32_t modelRowsTexel, int rowsPerVertex)
{
    const uint32_t rowTexels = uint32_t(rowsPerVertex) * uint32_t(sharedRowTexels(maxValence));
    const uint32_t blockTexels = uint32_t(TableLayout::rowsPerBlock(level)) * rowTexels;
    std::vector<uint32_t> records(patches.size() * texelsPerPatch * 4, 0u);
    for (size_t p = 0; p < patches.size(); ++p) {
        const PatchTriangle& patch = patches[p];
        uint32_t* record = &records[p * texelsPerPatch * 4];
        const int block = sharedBlockOf(patch, maxValence);
        const uint32_t count = std::min<uint32_t>(patch.controlPointCount, PatchTriangle::maxControlPoints);
        // Own rows take precedence over the shared block, because a patch can have a block and
        // still be refused by ModelRows::tablesExpress, for instance over a crease vertex in its
        // ring.
        const int32_t ownFirst = modelRows && p < modelRows->patchFirst.size() ? modelRows->patchFirst[p] : -1;
        if (ownFirst >= 0) {
            // patchFirst counts floats and is a multiple of 4, so the division is exact.
            record[0] = modelRowsTexel + uint32_t(ownFirst) / 4;
            record[1] = uint32_t(modelRows->rowsPerVertex) * uint32_t(modelRows->rowStride) / 4;
            record[2] = count;
            record[3] = sourceModelRows;
        } else if (block >= 0) {
            record[0] = uint32_t(block) * blockTexels;
            record[1] = rowTexels;
            record[2] = count;
            record[3] = sourceSharedTable;
        } else {
            record[0] = flatBlockTexel(maxValence, level, rowsPerVertex);
            record[1] = uint32_t(rowsPerVertex);
            // The count of 3 limits the patch to its corners, though the loop below still stores
            // its other points.
            record[2] = 3;
            record[3] = sourceFlat;
        }
        for (int k = 0; k < PatchTriangle::maxControlPoints; ++k) {
            const uint32_t vertex = uint32_t(k) < count ? patch.controlPoints[k] : 0u;
            record[4 + k] = vertex;
        }
    }
    return records;
}
