/*
 * Finds sharp edges by comparing the normals of neighbouring triangles. edgeFaces() first collects
 * the triangles on each edge, then markCreasesByAngle() tests the edges with exactly two and
 * appends the sorted result to the mesh's tags. Edges are matched by vertex index, not by
 * position, so triangles that meet along duplicated vertices do not count as neighbours.
 */
#include "mesh/CreaseAngle.h"

#include "mesh/Model3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// second equals first until another triangle arrives; from the third on, only count grows, which
// is enough to reject the edge.
struct EdgeFaces {
    size_t first;
    size_t second;
    int count;
};

// The smaller index fills the high half, so (7, 3) and (3, 7), the two directions in which
// neighbours may run an edge, share a key.
uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Not unit length: it is twice the triangle's area, so the caller divides the dot product by both
// lengths.
Vec3 faceNormal(const Model3D& mesh, size_t t)
{
    const Vec3& a = mesh.positions[mesh.indices[3 * t]];
    const Vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
    const Vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
    return cross(b - a, c - a);
}

// The triangles on each edge, in order of first use.
std::unordered_map<uint64_t, EdgeFaces> edgeFaces(const Model3D& mesh)
{
    std::unordered_map<uint64_t, EdgeFaces> faces;
    faces.reserve(mesh.indices.size());
    const size_t triangleCount = mesh.indices.size() / 3;
    for (size_t t = 0; t < triangleCount; ++t) {
        for (int i = 0; i < 3; ++i) {
            const uint64_t key = edgeKey(mesh.indices[3 * t + i], mesh.indices[3 * t + (i + 1) % 3]);
            auto inserted = faces.emplace(key, EdgeFaces{t, t, 0});
            EdgeFaces& f = inserted.first->second;
            if (f.count == 1)
                f.second = t;
            ++f.count;
        }
    }
    return faces;
}

}  // namespace

size_t markCreasesByAngle(Model3D& mesh, float degrees)
{
    const bool quadPairs = mesh.polyType == PolyTypeQuad && (mesh.indices.size() / 3) % 2 == 0;
    // Cosine falls as the angle grows, so "sharper" means below the limit: at 30 degrees the limit
    // is about 0.866, and a cube edge, with cosine 0, is marked.
    const double limit = std::cos(degrees * 3.14159265358979323846 / 180.0);
    const std::unordered_map<uint64_t, EdgeFaces> faces = edgeFaces(mesh);
    std::vector<SharpEdge> found;
    for (const auto& entry : faces) {
        const EdgeFaces& f = entry.second;
        // Triangles 6 and 7 both halve to 3, so the edge between them is the diagonal of quad 3.
        if (f.count != 2 || (quadPairs && f.first / 2 == f.second / 2))
            continue;
        const Vec3 n1 = faceNormal(mesh, f.first);
        const Vec3 n2 = faceNormal(mesh, f.second);
        const double lengths = double(n1.length()) * double(n2.length());
        // Written as a negation so that NaN lengths are skipped along with zero ones.
        if (!(lengths > 0.0))
            continue;
        if (double(dot(n1, n2)) / lengths < limit)
            found.push_back(SharpEdge{uint32_t(entry.first >> 32), uint32_t(entry.first), SharpnessTags::infinite});
    }
    // Hash order is not stable across libraries; the tags are kept in vertex order.
    std::sort(found.begin(), found.end(),
              [](const SharpEdge& x, const SharpEdge& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    mesh.sharpness.edges.insert(mesh.sharpness.edges.end(), found.begin(), found.end());
    return found.size();
}
