/*
 * Computes the weight rows of a single patch by running the Loop steps on a small cut-out of the
 * level-1 mesh. The constructor indexes once which triangles touch each vertex; computeRows then
 * gathers the triangles around the patch, refines them level times, trims the mesh between steps
 * and extracts the rows. The grid numbers set on the patch's own triangle mark the region:
 * nearRegion finds it by them, and keepNearRegion keeps them aligned with the indices.
 */
#include "bft/PatchRefinement.h"

#include "bft/TableLayout.h"
#include "bft/WeightMesh.h"

#include <algorithm>

PatchRefinement::PatchRefinement(const std::vector<uint32_t>& level1Indices, size_t vertexCount,
                                 bool loopWeights_)
    : indices(level1Indices), loopWeights(loopWeights_)
{
    // Counting sort into one flat array: fanStart[v] and fanStart[v + 1] bound the triangles of
    // vertex v, so every index must be below vertexCount. Triangles (0, 1, 2) and (2, 1, 3) give
    // fanStart 0, 1, 3, 5, 6, and vertex 1 owns entries 1 and 2, which hold triangles 0 and 1.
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
                                          WeightMesh& mesh) const
{
    const uint32_t* points = patch.controlPoints;
    const uint32_t count = patch.controlPointCount;
    std::vector<uint32_t> triangles;
    for (uint32_t k = 0; k < count; ++k)
        triangles.insert(triangles.end(), fanTriangles.begin() + fanStart[points[k]],
                         fanTriangles.begin() + fanStart[points[k] + 1]);
    // A triangle is collected once for each control point it touches, so the duplicates have to go
    // before it enters the mesh.
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());

    std::vector<uint32_t> vertices;
    for (uint32_t t : triangles)
        vertices.insert(vertices.end(), &indices[3 * size_t(t)], &indices[3 * size_t(t)] + 3);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    // Binary search in the sorted list, valid only for vertices that are in it.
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
            // Matches by vertex, so the numbers follow control points 0 to 2 however the
            // triangle's indices are rotated; with s = 5 they are 0, 4 and 24.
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
        // If a vertex appears twice among the control points, only its first column gets the 1,
        // since a second would count the point twice.
        if (!placed[v])
            mesh.weights[size_t(v) * count + k] = 1.0f;
        placed[v] = true;
    }
}

// Whether each triangle touches a vertex of the region or a vertex next to it.
std::vector<bool> PatchRefinement::nearRegion(const WeightMesh& mesh)
{
    const size_t triangles = mesh.indices.size() / 3;
    enum { Far = 0, Near = 1, Region = 2 };
    std::vector<uint8_t> mark(mesh.vertexCount, Far);
    for (size_t t = 0; t < triangles; ++t)
        if (mesh.grid[3 * t] >= 0)
            for (int i = 0; i < 3; ++i)
                mark[mesh.indices[3 * t + i]] = Region;
    // level is a mark to compare with here, not a subdivision level.
    auto touches = [&](size_t t, uint8_t level) {
        const uint32_t* v = &mesh.indices[3 * t];
        return mark[v[0]] >= level || mark[v[1]] >= level || mark[v[2]] >= level;
    };
    // The new Near marks cannot spread during the scan, as the test asks for Region, and max keeps
    // region vertices from being lowered.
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
void PatchRefinement::keepNearRegion(WeightMesh& mesh)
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
        // count never exceeds v, so rows move down in place without overwriting one still to be
        // read.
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

bool PatchRefinement::computeRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride,
                                  float* out) const
{
    WeightMesh mesh;
    gatherNeighbourhood(patch, triangle, level, mesh);
    for (int step = 0; step < level; ++step) {
        if (!mesh.refine(loopWeights))
            return false;
        // Each step splits every triangle in four, so trimming keeps the mesh small; after the
        // last step only the rows are read, and no trim is needed.
        if (step + 1 < level)
            keepNearRegion(mesh);
    }
    const int s = TableLayout::verticesPerEdge(level);
    // Any row count other than the block's is reported as failure.
    return mesh.extractRows(s, rowStride, out) == TableLayout::rowsPerBlock(level);
}
