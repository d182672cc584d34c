#include "bft/PatchRefinement.h"

#include "bft/TableLayout.h"
#include "prep/LoopRefinement.h"

#include <algorithm>

// A piece of the mesh being refined around one patch. The region is the
// patch's triangle and, after each step, its children; their corners carry
// grid indices i * s + j (TableLayout.h), all other triangles -1.
struct PatchRefinement::LocalMesh {
    std::vector<uint32_t> indices; // local vertex numbers, three per triangle
    std::vector<int> grid;         // three per triangle
    std::vector<float> weights;    // width floats per local vertex
    size_t vertexCount = 0;
    int width = 0;
};

namespace {

// Applies each mask to the weight vectors of the mesh before the step: the
// same products and sums, term by term, that refineOnce forms for each
// coordinate of a position.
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
    const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
    const int grids[12] = {g[0], g01, g02, g[1], g12, g01, g[2], g02, g12, g01, g12, g02};
    std::copy(grids, grids + 12, children);
}

} // namespace

PatchRefinement::PatchRefinement(const std::vector<uint32_t>& level1Indices, size_t vertexCount,
                                 bool loopWeights_)
    : indices(level1Indices), loopWeights(loopWeights_)
{
    fanStart.assign(vertexCount + 1, 0);
    for (uint32_t v : indices)
        ++fanStart[size_t(v) + 1];
    for (size_t v = 1; v < fanStart.size(); ++v)
        fanStart[v] += fanStart[v - 1];
    fanTriangles.resize(indices.size());
    std::vector<uint32_t> next(fanStart.begin(), fanStart.end() - 1);
    for (size_t n = 0; n < indices.size(); ++n)
        fanTriangles[next[indices[n]]++] = uint32_t(n / 3);
}

// The triangles that touch a control point (the patch's corners and their
// neighbours), in mesh order, with their vertices numbered in mesh order.
// Control point k starts as the unit vector of column k.
void PatchRefinement::gatherNeighbourhood(const PatchTriangle& patch, uint32_t triangle, int level,
                                          LocalMesh& mesh) const
{
    const uint32_t* points = patch.controlPoints;
    const uint32_t count = patch.controlPointCount;
    std::vector<uint32_t> triangles;
    for (uint32_t k = 0; k < count; ++k)
        triangles.insert(triangles.end(), fanTriangles.begin() + fanStart[points[k]],
                         fanTriangles.begin() + fanStart[points[k] + 1]);
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());

    std::vector<uint32_t> vertices;
    for (uint32_t t : triangles)
        vertices.insert(vertices.end(), &indices[3 * size_t(t)], &indices[3 * size_t(t)] + 3);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    auto local = [&](uint32_t v) {
        return uint32_t(std::lower_bound(vertices.begin(), vertices.end(), v) - vertices.begin());
    };

    const int s = TableLayout::verticesPerEdge(level);
    const int cornerGrid[3] = {0, s - 1, s * s - 1};
    mesh.vertexCount = vertices.size();
    for (uint32_t t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = indices[3 * size_t(t) + i];
            mesh.indices.push_back(local(v));
            int g = -1;
            for (int c = 0; t == triangle && c < 3; ++c)
                if (points[c] == v)
                    g = cornerGrid[c];
            mesh.grid.push_back(g);
        }
    }
    mesh.width = int(count);
    mesh.weights.assign(mesh.vertexCount * count, 0.0f);
    std::vector<bool> placed(mesh.vertexCount, false);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t v = local(points[k]);
        if (!placed[v])
            mesh.weights[size_t(v) * count + k] = 1.0f;
        placed[v] = true;
    }
}

bool PatchRefinement::refineStep(LocalMesh& mesh) const
{
    WeightVectors target(mesh.weights, mesh.width, mesh.vertexCount);
    std::vector<uint32_t> children;
    if (!loopStep(mesh.indices, mesh.vertexCount, loopWeights, target, children))
        return false;
    std::vector<int> grids(children.size());
    for (size_t t = 0; t < mesh.grid.size() / 3; ++t)
        childGrids(&mesh.grid[3 * t], &grids[12 * t]);
    mesh.indices.swap(children);
    mesh.grid.swap(grids);
    mesh.weights.swap(target.out);
    mesh.vertexCount = mesh.weights.size() / size_t(mesh.width);
    return true;
}

// Whether each triangle touches a vertex of the region or a vertex next to it.
std::vector<bool> PatchRefinement::nearRegion(const LocalMesh& mesh)
{
    const size_t triangles = mesh.indices.size() / 3;
    enum { Far = 0, Near = 1, Region = 2 };
    std::vector<uint8_t> mark(mesh.vertexCount, Far);
    for (size_t t = 0; t < triangles; ++t)
        if (mesh.grid[3 * t] >= 0)
            for (int i = 0; i < 3; ++i)
                mark[mesh.indices[3 * t + i]] = Region;
    auto touches = [&](size_t t, uint8_t level) {
        const uint32_t* v = &mesh.indices[3 * t];
        return mark[v[0]] >= level || mark[v[1]] >= level || mark[v[2]] >= level;
    };
    for (size_t t = 0; t < triangles; ++t)
        if (touches(t, Region))
            for (int i = 0; i < 3; ++i)
                mark[mesh.indices[3 * t + i]] = std::max<uint8_t>(mark[mesh.indices[3 * t + i]], Near);
    std::vector<bool> near(triangles);
    for (size_t t = 0; t < triangles; ++t)
        near[t] = touches(t, Near);
    return near;
}

// Keeps the triangles near the region and the vertices they use, each in
// its order.
void PatchRefinement::keepNearRegion(LocalMesh& mesh)
{
    const std::vector<bool> near = nearRegion(mesh);
    std::vector<uint32_t> kept;
    std::vector<int> keptGrid;
    std::vector<bool> used(mesh.vertexCount, false);
    for (size_t n = 0; n < mesh.indices.size(); ++n) {
        if (!near[n / 3])
            continue;
        kept.push_back(mesh.indices[n]);
        keptGrid.push_back(mesh.grid[n]);
        used[mesh.indices[n]] = true;
    }
    const size_t width = size_t(mesh.width);
    std::vector<uint32_t> number(mesh.vertexCount, 0);
    size_t count = 0;
    for (size_t v = 0; v < mesh.vertexCount; ++v) {
        if (!used[v])
            continue;
        number[v] = uint32_t(count);
        if (count != v)
            std::copy_n(&mesh.weights[v * width], width, &mesh.weights[count * width]);
        ++count;
    }
    for (uint32_t& v : kept)
        v = number[v];
    mesh.indices.swap(kept);
    mesh.grid.swap(keptGrid);
    mesh.vertexCount = count;
    mesh.weights.resize(count * width);
}

// Rows in grid order, which is the tables' row order.
bool PatchRefinement::extractRows(const LocalMesh& mesh, int level, int rowStride, float* out)
{
    const int s = TableLayout::verticesPerEdge(level);
    std::vector<int64_t> vertexAt(size_t(s) * size_t(s), -1);
    for (size_t n = 0; n < mesh.grid.size(); ++n)
        if (mesh.grid[n] >= 0)
            vertexAt[size_t(mesh.grid[n])] = mesh.indices[n];
    const size_t width = size_t(mesh.width);
    int rows = 0;
    for (int64_t v : vertexAt) {
        if (v < 0)
            continue;
        float* row = out + size_t(rows) * size_t(rowStride);
        std::fill(row, row + rowStride, 0.0f);
        std::copy_n(&mesh.weights[size_t(v) * width], width, row);
        ++rows;
    }
    return rows == TableLayout::rowsPerBlock(level);
}

bool PatchRefinement::computeRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride,
                                  float* out) const
{
    LocalMesh mesh;
    gatherNeighbourhood(patch, triangle, level, mesh);
    for (int step = 0; step < level; ++step) {
        if (!refineStep(mesh))
            return false;
        if (step + 1 < level)
            keepNearRegion(mesh);
    }
    return extractRows(mesh, level, rowStride, out);
}
