/*
 * Decides closedness from the sorted list of directed edges, and orientation from the signed
 * volume of each connected part. Union-find over the vertices forms the parts, so that two parts
 * wound opposite ways cannot cancel out in one total.
 */
#include "models/surface/ClosedSurface.h"

#include <algorithm>
#include <utility>

namespace ClosedSurface {

namespace {

// Finds the representative of v's part, pointing visited vertices at their grandparents to shorten
// later walks: in the chain 3 -> 2 -> 1 -> 0, a call for 3 leaves 3 pointing at 1.
uint32_t root(std::vector<uint32_t>& parent, uint32_t v)
{
    while (parent[v] != v)
        v = parent[v] = parent[parent[v]];
    return v;
}

}  // namespace

int windingSide(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions)
{
    if (indices.empty() || indices.size() % 3 != 0)
        return 0;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(indices.size());
    // Volume per connected part: every part must wind the same way.
    std::vector<uint32_t> parent(positions.size());
    for (uint32_t v = 0; v < parent.size(); ++v)
        parent[v] = v;
    std::vector<double> volumes(indices.size() / 3, 0.0);
    for (size_t t = 0; t < indices.size(); t += 3) {
        const uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        for (int k = 0; k < 3; ++k) {
            if (corner[k] >= positions.size())
                return 0;
            edges.emplace_back(corner[k], corner[(k + 1) % 3]);
        }
        const Vec3& a = positions[corner[0]];
        const Vec3& b = positions[corner[1]];
        const Vec3& c = positions[corner[2]];
        // Six times the signed volume of the tetrahedron (0, a, b, c).
        volumes[t / 3] = double(a.x) * (double(b.y) * c.z - double(b.z) * c.y)
            - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x)
            + double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    for (const auto& e : edges)
        parent[root(parent, e.first)] = root(parent, e.second);
    std::vector<double> partVolume(positions.size(), 0.0);
    std::vector<bool> used(positions.size(), false);
    for (size_t t = 0; t < volumes.size(); ++t) {
        const uint32_t part = root(parent, indices[3 * t]);
        partVolume[part] += volumes[t];
        used[part] = true;
    }
    // Sorting puts equal edges side by side and allows the binary search for twins.
    std::sort(edges.begin(), edges.end());
    for (size_t k = 0; k < edges.size(); ++k) {
        const auto& e = edges[k];
        if (e.first == e.second || (k + 1 < edges.size() && edges[k + 1] == e))
            return 0;  // a degenerate or a repeated directed edge
        if (!std::binary_search(edges.begin(), edges.end(), std::make_pair(e.second, e.first)))
            return 0;  // an edge without its twin: a boundary or a flipped neighbour
    }
    // With every edge paired, each part's volume no longer depends on where the origin lies, so
    // its sign is meaningful.
    int side = 0;
    for (uint32_t v = 0; v < parent.size(); ++v) {
        // Vertices that no triangle uses are their own roots with volume 0; they are skipped, not
        // taken for flat parts.
        if (parent[v] != v || !used[v])
            continue;
        if (partVolume[v] == 0.0)
            return 0;
        const int partSide = partVolume[v] > 0.0 ? 1 : -1;
        if (side != 0 && partSide != side)
            return 0;
        side = partSide;
    }
    return side;
}

}  // namespace ClosedSurface
