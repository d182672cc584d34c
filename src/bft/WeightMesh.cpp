/*
 * Refines a mesh whose vertices carry weight vectors, then reads the vectors out as table rows.
 * refine hands loopStep a WeightVectors target, which mixes old vectors into new ones by the masks
 * it receives, while childGrids carries the grid indices of the triangle corners along.
 * extractRows uses those indices to put the vectors in grid order.
 */
#include "bft/WeightMesh.h"

#include "prep/LoopRefinement.h"

#include <algorithm>

namespace {

// Applies each mask to the weight vectors of the mesh before the step, in
// mask order, as applyMask does for positions.
class WeightVectors : public LoopStepTarget {
public:
    WeightVectors(const std::vector<float>& in, int width, size_t vertexCount)
        : in(in), width(size_t(width)), out(vertexCount * size_t(width), 0.0f)
    {
    }
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override
    {
        accumulate(mask, v * width);
    }
    void edgePoint(const std::vector<WeightedVertex>& mask) override
    {
        // Edge points go behind the vertexCount slots reserved for vertex points, in call order.
        // The resize can move the storage, so accumulate takes its pointer afterwards.
        out.resize(out.size() + width, 0.0f);
        accumulate(mask, out.size() - width);
    }

    const std::vector<float>& in;
    const size_t width;
    std::vector<float> out;

private:
    void accumulate(const std::vector<WeightedVertex>& mask, size_t first)
    {
        float* sum = &out[first];
        for (const WeightedVertex& term : mask) {
            const float* vector = &in[term.vertex * width];
            for (size_t k = 0; k < width; ++k)
                sum[k] += vector[k] * term.weight;
        }
    }
};

// Grid indices of the four children of a triangle with corner grid indices
// g, in the child order of the Loop step; -1 stays -1.
void childGrids(const int* g, int* children)
{
    if (g[0] < 0) {
        std::fill(children, children + 12, -1);
        return;
    }
    // On a row-major grid the mean of two indices is the index of the midpoint, as long as the
    // coordinates halve evenly: with side 5, corners 0, 4 and 24 give 2, 14 and 12.
    const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
    const int grids[12] = {g[0], g01, g02, g[1], g12, g01, g[2], g02, g12, g01, g12, g02};
    std::copy(grids, grids + 12, children);
}

} // namespace

bool WeightMesh::refine(bool loopWeights)
{
    // The target reads weights by reference, so the new vectors are swapped in only after the step
    // has succeeded.
    WeightVectors target(weights, width, vertexCount);
    std::vector<uint32_t> children;
    SharpnessTags refinedTags;
    if (!loopStep(indices, vertexCount, loopWeights, target, children, &tags, &refinedTags))
        return false;
    tags.edges.swap(refinedTags.edges);
    tags.corners.swap(refinedTags.corners);
    std::vector<int> grids(children.size());
    for (size_t t = 0; t < grid.size() / 3; ++t)
        childGrids(&grid[3 * t], &grids[12 * t]);
    indices.swap(children);
    grid.swap(grids);
    weights.swap(target.out);
    vertexCount = weights.size() / size_t(width);
    return true;
}

int WeightMesh::extractRows(int gridSide, int rowStride, float* out) const
{
    std::vector<int64_t> vertexAt(size_t(gridSide) * size_t(gridSide), -1);
    for (size_t n = 0; n < grid.size(); ++n)
        if (grid[n] >= 0)
            vertexAt[size_t(grid[n])] = indices[n];
    const size_t w = size_t(width);
    int rows = 0;
    // Ascending grid index sets the row order; grid points without a vertex are skipped and leave
    // no empty row.
    for (int64_t v : vertexAt) {
        if (v < 0)
            continue;
        float* row = out + size_t(rows) * size_t(rowStride);
        // Clearing the full stride leaves zeros in the columns past width; rowStride must be at
        // least width.
        std::fill(row, row + rowStride, 0.0f);
        std::copy_n(&weights[size_t(v) * w], w, row);
        ++rows;
    }
    return rows;
}
