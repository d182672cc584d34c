/*
 * Carries weight vectors through Loop steps and reads finished rows out of the result. In
 * refine(), loopStep hands its masks to a WeightVectors target, which sums weight vectors where a
 * position refinement would sum coordinates; indices, grid, tags, weights and vertex count are
 * then replaced together. The two extract methods only read the mesh, so they come after the last
 * wanted refine(). Both first build a table from grid index to vertex or corner, so rows come out
 * in ascending grid order with absent points skipped; grid indices must be below gridSide squared.
 */
#include "prep/refine/WeightMesh.h"

#include "prep/GpuLayout.h"
#include "prep/LinkedTriangles.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/refine/SettledLimit.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <memory>

#include <algorithm>

namespace {

// Applies each mask to the weight vectors of the mesh before the step, in
// mask order, as applyMask does for positions.
template <typename Weight>
class WeightVectors : public LoopStepTarget {
public:
    WeightVectors(const std::vector<Weight>& in, int width, size_t vertexCount)
        : in(in), width(size_t(width)), out(vertexCount * size_t(width), Weight(0))
    {
    }
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override
    {
        // Vertex v keeps its number in the refined mesh, and its slot was zeroed by the
        // constructor, so the sum starts from zero.
        accumulate(mask, v * width);
    }
    void edgePoint(const std::vector<WeightedVertex>& mask) override
    {
        // Edge points are numbered by arrival: call n, from 0, becomes vertex vertexCount + n.
        // Growing may move the storage, so accumulate takes an offset and forms its pointer
        // afterwards.
        out.resize(out.size() + width, Weight(0));
        accumulate(mask, out.size() - width);
    }

    // Borrowed from the caller, so it must stay alive and unchanged until the step is done.
    const std::vector<Weight>& in;
    const size_t width;
    std::vector<Weight> out;

private:
    void accumulate(const std::vector<WeightedVertex>& mask, size_t first)
    {
        Weight* sum = &out[first];
        // A vertex listed twice in a mask, as an edge end between two creases is, simply adds
        // twice.
        for (const WeightedVertex& term : mask) {
            const Weight* vector = &in[term.vertex * width];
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
    // Halving the sum of i * s + j halves i and j together, as long as both sums are even. With s
    // = 5, corners 0, 20, 4 give g01 = 10, g12 = 12, g02 = 2; the child 0, 10, 2 then gives 5, 6,
    // 1.
    const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
    const int grids[12] = {g[0], g01, g02, g[1], g12, g01, g[2], g02, g12, g01, g12, g02};
    std::copy(grids, grids + 12, children);
}

} // namespace

template <typename Weight>
bool WeightMeshOf<Weight>::refine()
{
    WeightVectors<Weight> target(weights, width, vertexCount);
    std::vector<uint32_t> children;
    SharpnessTags refinedTags;
    // The step writes only to locals, so returning here leaves the mesh as it was.
    if (!loopStep(indices, vertexCount, target, children, &tags, &refinedTags))
        return false;
    tags.edges.swap(refinedTags.edges);
    tags.corners.swap(refinedTags.corners);
    tags.creaseWeights.swap(refinedTags.creaseWeights);
    tags.slitDarts.swap(refinedTags.slitDarts);
    std::vector<int> grids(children.size());
    for (size_t t = 0; t < grid.size() / 3; ++t)
        childGrids(&grid[3 * t], &grids[12 * t]);
    indices.swap(children);
    grid.swap(grids);
    weights.swap(target.out);
    // Counts the old vertices plus the appended edge points, so it must follow the swap of
    // weights.
    vertexCount = weights.size() / size_t(width);
    return true;
}

template <typename Weight>
int WeightMeshOf<Weight>::extractRows(int gridSide, int rowStride, float* out) const
{
    // Signed 64-bit entries keep -1 distinct from every 32-bit vertex number.
    std::vector<int64_t> vertexAt(size_t(gridSide) * size_t(gridSide), -1);
    for (size_t n = 0; n < grid.size(); ++n)
        if (grid[n] >= 0)
            vertexAt[size_t(grid[n])] = indices[n];
    const size_t w = size_t(width);
    int rows = 0;
    for (int64_t v : vertexAt) {
        if (v < 0)
            continue;
        float* row = out + size_t(rows) * size_t(rowStride);
        std::fill(row, row + rowStride, 0.0f);
        for (size_t k = 0; k < w; ++k)
            row[k] = float(weights[size_t(v) * w + k]);
        ++rows;
    }
    return rows;
}

namespace {

// Writes the sum of the weight vectors of the mask's vertices, weighted, to row.
template <typename Weight, typename Term>
void addMask(const std::vector<Term>& mask, const std::vector<Weight>& weights, size_t width, float* row)
{
    // Summed in Weight and rounded to float once at the end, so with doubles the cancelling terms
    // of a tangent keep their digits.
    std::vector<Weight> sum(width, Weight(0));
    for (const Term& term : mask) {
        const Weight* vector = &weights[term.vertex * width];
        for (size_t k = 0; k < width; ++k)
            sum[k] += vector[k] * Weight(term.weight);
    }
    for (size_t k = 0; k < width; ++k)
        row[k] = float(sum[k]);
}

} // namespace

static_assert(GpuLayout::limitRowsPerVertex == 3, "a limit point is written as position, tangent 1, tangent 2");

template <typename Weight>
int WeightMeshOf<Weight>::extractLimitRows(int gridSide, int rowStride, float* out) const
{
    LinkedTriangles linked;
    const std::vector<MeshTriangle*>& triangles = linked.records;
    if (!TriangleTopology().buildTopology(indices, linked.records))
        return -1;
    std::unique_ptr<SharpnessLevel> sharpness;
    if (!tags.empty())
        sharpness.reset(new SharpnessLevel(tags, triangles, vertexCount));
    const LoopMasks masks(sharpness && !sharpness->empty() ? sharpness.get() : nullptr);
    // Points whose sharpness has not run out take the limit of the level
    // where it has (SettledLimit).
    std::unique_ptr<SettledLimit> settled;
    bool semiSharp = false;
    for (const SharpEdge& e : tags.edges)
        semiSharp = semiSharp || isSemiSharp(e.sharpness);
    for (const SharpCorner& c : tags.corners)
        semiSharp = semiSharp || isSemiSharp(c.sharpness);
    if (semiSharp)
        settled.reset(new SettledLimit(indices, vertexCount, tags));
    PreciseLimitMasks precise;
    // The triangle and corner of each grid point.
    std::vector<int64_t> cornerAt(size_t(gridSide) * size_t(gridSide), -1);
    // The first corner found wins. For an interior vertex the fan starts from that triangle, so
    // this choice also fixes the directions of smooth tangents.
    for (size_t n = 0; n < grid.size(); ++n)
        if (grid[n] >= 0 && cornerAt[size_t(grid[n])] < 0)
            cornerAt[size_t(grid[n])] = int64_t(n);
    const size_t w = size_t(width);
    const size_t stride = size_t(rowStride);
    int points = 0;
    LimitMasks limit;
    for (int64_t n : cornerAt) {
        if (n < 0)
            continue;
        const MeshTriangle& t = *triangles[size_t(n) / 3];
        int i = 0;
        // The corner is found by vertex number, so the record's corner order does not matter;
        // corner 2 is taken untested when the first two differ.
        while (i < 2 && t.vertex[i] != indices[size_t(n)])
            ++i;
        float* rows = out + size_t(points) * 3 * stride;
        std::fill(rows, rows + 3 * stride, 0.0f);
        if (settled && settled->unsettled(t.vertex[i])) {
            // On failure the rows of earlier points stay in out.
            if (!settled->limitMasks(t.vertex[i], precise))
                return -1;
            addMask(precise.position, weights, w, rows);
            addMask(precise.tangent1, weights, w, rows + stride);
            addMask(precise.tangent2, weights, w, rows + 2 * stride);
        } else {
            if (!masks.limitMasks(t, i, limit))
                return -1;
            addMask(limit.position, weights, w, rows);
            addMask(limit.tangent1, weights, w, rows + stride);
            addMask(limit.tangent2, weights, w, rows + 2 * stride);
        }
        ++points;
    }
    return points;
}

// The member templates are defined in this source file, so other sources can link only against
// these two instantiations.
template struct WeightMeshOf<float>;
template struct WeightMeshOf<double>;
