/*
 * Gives every triangle a unit normal, then walks the directed edges and tags one when a later
 * triangle on it turns too far from the first triangle seen there.
 */
#include "AngleTags.h"

#include "framework/Vec3.h"
#include "mesh/Model3D.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

SharpnessTags tagsByAngle(const Model3D& mesh, float degrees)
{
    SharpnessTags tags;
    const std::vector<uint32_t>& indices = mesh.indices;
    const size_t triangles = indices.size() / 3;
    std::vector<Vec3> normals(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3& a = mesh.positions[indices[3 * t]];
        const Vec3 n = cross(mesh.positions[indices[3 * t + 1]] - a, mesh.positions[indices[3 * t + 2]] - a);
        const float length = n.length();
        normals[t] = length > 0.0f ? n * (1.0f / length) : n;
    }
    // Cosines are compared instead of angles, and they fall as the angle grows: for 60 degrees the
    // limit is 0.5, and a dot product below it means a sharper fold.
    const float limit = std::cos(degrees * float(M_PI) / 180.0f);
    std::unordered_map<uint64_t, size_t> firstTriangle;
    for (size_t n = 0; n < indices.size(); ++n) {
        // Corner n = 5 pairs with corner 3, which closes triangle 1.
        const uint32_t a = indices[n], b = indices[n / 3 * 3 + (n + 1) % 3];
        // The smaller index takes the upper half, so edges 7-3 and 3-7 share one key.
        const uint64_t key = a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
        const auto found = firstTriangle.emplace(key, n / 3);
        if (!found.second && dot(normals[found.first->second], normals[n / 3]) < limit)
            tags.edges.push_back({a, b, SharpnessTags::infinite});
    }
    return tags;
}
