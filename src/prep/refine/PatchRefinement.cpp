/*
 * Works out how the grid points of one patch depend on its control points, by refining a small
 * mesh whose vertices carry weight vectors. The constructor builds per-vertex tables of triangles
 * and sharpness tags once. Each computeRows call then gathers the triangles around the control
 * points into a mesh of its own, refines it level by level, trims it between steps and extracts
 * the rows. Vertices are renumbered in increasing mesh order throughout, which keeps the terms of
 * the masks in the order of the whole mesh.
 */
#include "prep/refine/PatchRefinement.h"

#include "prep/GpuLayout.h"
#include "prep/refine/WeightMesh.h"
#include "prep/VertexTriangles.h"

#include <algorithm>

// Empty tags are treated like null. The sharpness tables then stay unfilled, and gatherTags
// returns before it would read them.
PatchRefinement::PatchRefinement(const std::vector<uint32_t>& level1Indices, size_t vertexCount,
                                 const SharpnessTags* sharpness_)
    : indices(level1Indices), sharpness(sharpness_ && !sharpness_->empty() ? sharpness_ : nullptr)
{
    listVertexTriangles(indices, vertexCount, fanStart, fanTriangles);
    if (!sharpness)
        return;
    // Each sharp edge is listed at its smaller vertex.
    sharpStart.assign(vertexCount + 1, 0);
    const std::vector<SharpEdge>& edges = sharpness->edges;
    // Counts go one slot late so that the running sum turns them into starts. With 6 vertices and
    // edges (2,5), (0,2), (2,3), the counts 0,1,0,2,0,0,0 become 0,1,1,3,3,3,3, and vertex 2 owns
    // entries 1 and 2, which hold edges 0 and 2.
    for (const SharpEdge& e : edges)
        if (std::max(e.a, e.b) < vertexCount)
            ++sharpStart[size_t(std::min(e.a, e.b)) + 1];
    for (size_t v = 1; v < sharpStart.size(); ++v)
        sharpStart[v] += sharpStart[v - 1];
    sharpEdges.resize(sharpStart.back());
    std::vector<uint32_t> nextEdge(sharpStart.begin(), sharpStart.end() - 1);
    // The range test must match the one in the counting loop, or edges would land in another
    // vertex's entries.
    for (size_t n = 0; n < edges.size(); ++n)
        if (std::max(edges[n].a, edges[n].b) < vertexCount)
            sharpEdges[nextEdge[std::min(edges[n].a, edges[n].b)]++] = uint32_t(n);
    // Zero stands for no tag, which is what gatherTags tests for. A vertex listed twice keeps its
    // last value.
    vertexSharpness.assign(vertexCount, 0.0f);
    for (const SharpCorner& c : sharpness->corners)
        if (c.vertex < vertexCount)
            vertexSharpness[c.vertex] = c.sharpness;
    if (!sharpness->creaseWeights.empty())
        creaseWeightRule.assign(vertexCount, -1);
    for (const CreaseWeightRule& r : sharpness->creaseWeights)
        if (r.vertex < vertexCount)
            creaseWeightRule[r.vertex] = r.valence;
    if (!sharpness->slitDarts.empty())
        slitDart.assign(vertexCount, false);
    for (unsigned v : sharpness->slitDarts)
        if (v < vertexCount)
            slitDart[v] = true;
}

// The tags among the gathered vertices (sorted mesh numbers), in local
// numbers, in the order of the mesh's tags.
void PatchRefinement::gatherTags(const std::vector<uint32_t>& vertices, SharpnessTags& tags) const
{
    tags = SharpnessTags();
    if (!sharpness)
        return;
    tags.method = sharpness->method;
    // Binary search, so vertices must be sorted. The number means something only when the result
    // is true.
    auto local = [&](uint32_t v, uint32_t& number) {
        const auto it = std::lower_bound(vertices.begin(), vertices.end(), v);
        number = uint32_t(it - vertices.begin());
        return it != vertices.end() && *it == v;
    };
    std::vector<uint32_t> found;
    for (size_t n = 0; n < vertices.size(); ++n) {
        const uint32_t v = vertices[n];
        // Listing an edge at its smaller vertex alone means it is found at most once, even when
        // both ends were gathered.
        for (uint32_t k = sharpStart[v]; k < sharpStart[v + 1]; ++k)
            found.push_back(sharpEdges[k]);
        if (vertexSharpness[v] != 0.0f)
            tags.corners.push_back({uint32_t(n), vertexSharpness[v]});
        if (!creaseWeightRule.empty() && creaseWeightRule[v] >= 0)
            tags.creaseWeights.push_back({uint32_t(n), creaseWeightRule[v]});
        if (!slitDart.empty() && slitDart[v])
            tags.slitDarts.push_back(uint32_t(n));
    }
    // The edges were found vertex by vertex; sorting their indices restores the order of the
    // mesh's tags. In the constructor's example, gathering all vertices finds 1, 0, 2.
    std::sort(found.begin(), found.end());
    for (uint32_t n : found) {
        const SharpEdge& e = sharpness->edges[n];
        uint32_t a, b;
        // An edge with only one end among the gathered vertices is left out.
        if (local(e.a, a) && local(e.b, b))
            tags.edges.push_back({a, b, e.sharpness});
    }
}

// The triangles that touch a control point (the patch's corners and their
// neighbours), in mesh order, with their vertices numbered in mesh order.
// Control point k starts as the unit vector of column k.
template <typename Weight>
void PatchRefinement::gatherNeighbourhood(const PatchTriangle& patch, uint32_t triangle, int level,
                                          WeightMeshOf<Weight>& mesh) const
{
    const uint32_t* points = patch.controlPoints;
    const uint32_t count = patch.controlPointCount;
    std::vector<uint32_t> triangles;
    for (uint32_t k = 0; k < count; ++k)
        triangles.insert(triangles.end(), fanTriangles.begin() + fanStart[points[k]],
                         fanTriangles.begin() + fanStart[points[k] + 1]);
    // A triangle is collected once for each control point it touches, so repeats are removed after
    // sorting.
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

    // Grid numbers count along rows of s points and refer to the final level from the start. With
    // 4 segments s is 5, and the patch corners get 0, 4 and 24.
    const int s = GpuLayout::segments(level) + 1;
    const int cornerGrid[3] = {0, s - 1, s * s - 1};
    mesh.vertexCount = vertices.size();
    for (uint32_t t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = indices[3 * size_t(t) + i];
            mesh.indices.push_back(local(v));
            int g = -1;
            // Only the patch's own triangle gets grid numbers; a neighbour sharing a corner keeps
            // -1 there, and nearRegion depends on that. Corners are matched by vertex because the
            // patch may list them rotated against the index list.
            for (int c = 0; t == triangle && c < 3; ++c)
                if (points[c] == v)
                    g = cornerGrid[c];
            mesh.grid.push_back(g);
        }
    }
    gatherTags(vertices, mesh.tags);
    mesh.width = int(count);
    // One row of count weights per vertex. Vertices that are not control points keep a zero row;
    // they are present to complete the fans of those that are.
    mesh.weights.assign(mesh.vertexCount * count, Weight(0));
    std::vector<bool> placed(mesh.vertexCount, false);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t v = local(points[k]);
        // If columns 3 and 7 name the same vertex, only column 3 gets the 1, so the point is not
        // weighed twice.
        if (!placed[v])
            mesh.weights[size_t(v) * count + k] = 1.0f;
        placed[v] = true;
    }
}

// Whether each triangle touches a vertex of the region or a vertex next to it.
template <typename Weight>
std::vector<bool> PatchRefinement::nearRegion(const WeightMeshOf<Weight>& mesh)
{
    const size_t triangles = mesh.indices.size() / 3;
    enum { Far = 0, Near = 1, Region = 2 };
    std::vector<uint8_t> mark(mesh.vertexCount, Far);
    // The grid entry of a triangle's first corner decides for the whole triangle.
    for (size_t t = 0; t < triangles; ++t)
        if (mesh.grid[3 * t] >= 0)
            for (int i = 0; i < 3; ++i)
                mark[mesh.indices[3 * t + i]] = Region;
    auto touches = [&](size_t t, uint8_t level) {
        const uint32_t* v = &mesh.indices[3 * t];
        return mark[v[0]] >= level || mark[v[1]] >= level || mark[v[2]] >= level;
    };
    // Spreads by one ring only: vertices raised to Near here do not pass the Region test for later
    // triangles. The max keeps region vertices from being lowered to Near.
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
template <typename Weight>
void PatchRefinement::keepNearRegion(WeightMeshOf<Weight>& mesh)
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
    // Rows are compacted in place. The new number is never above the old one, so no row is
    // overwritten before it has been moved: with vertices 0, 2, 3 used, row 2 moves to 1 and then
    // row 3 to 2.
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
    // Both used and number are indexed by the old vertex numbers, which the tags still hold at
    // this point.
    mesh.tags.keepVertices(used, number);
    mesh.indices.swap(kept);
    mesh.grid.swap(keptGrid);
    mesh.vertexCount = count;
    mesh.weights.resize(count * width);
}

// Limit rows are computed with double weights, plain rows with float; out receives floats either
// way.
bool PatchRefinement::computeRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride,
                                  float* out, bool limit) const
{
    return limit ? refineRows<double>(patch, triangle, level, rowStride, out, true)
                 : refineRows<float>(patch, triangle, level, rowStride, out, false);
}

// Gathers, refines and extracts for one weight type. At level 0 no step runs, and the rows come
// straight from the unit vectors.
template <typename Weight>
bool PatchRefinement::refineRows(const PatchTriangle& patch, uint32_t triangle, int level, int rowStride,
                                 float* out, bool limit) const
{
    WeightMeshOf<Weight> mesh;
    gatherNeighbourhood(patch, triangle, level, mesh);
    for (int step = 0; step < level; ++step) {
        if (!mesh.refine())
            return false;
        // No trim after the last step, since only the extraction follows and no further mask needs
        // the mesh.
        if (step + 1 < level)
            keepNearRegion(mesh);
    }
    const int s = GpuLayout::segments(level) + 1;
    const int rows =
        limit ? mesh.extractLimitRows(s, rowStride, out) : mesh.extractRows(s, rowStride, out);
    // Fails unless every pattern vertex was found. The same count is expected with limit, although
    // three rows are then written per vertex.
    return rows == GpuLayout::patternRows(level);
}
