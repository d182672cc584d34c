#include "mesh/CornerWelder.h"

#include <cmath>
#include <cstring>

namespace {

// Indices are positive ints (31 bits), which leaves room for the flag.
uint64_t keyOf(const ObjCorner& c)
{
    return (static_cast<uint64_t>(c.position) << 33) | (static_cast<uint64_t>(c.hasNormal) << 32) |
           static_cast<uint32_t>(c.second);
}

// Bit pattern under which equal floats hash alike: -0 and +0 compare equal,
// so both map to +0.
uint32_t bitsOf(float f)
{
    const float canonical = f + 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &canonical, sizeof bits);
    return bits;
}

bool hasNaN(const Vec3& v)
{
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

}  // namespace

bool CornerWelder::Geometry::operator==(const Geometry& o) const
{
    return std::memcmp(bits, o.bits, sizeof bits) == 0;
}

std::size_t CornerWelder::GeometryHash::operator()(const Geometry& g) const
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the seven words
    for (uint32_t w : g.bits) {
        h ^= w;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// False when the geometry can equal nothing (a NaN never compares equal).
bool CornerWelder::geometryOf(const ObjCorner& corner, Geometry& out) const
{
    const Vec3& p = rawPositions_[corner.position - 1];
    const Vec3 n = corner.hasNormal ? rawNormals_[corner.second - 1] : Vec3();
    if (hasNaN(p) || hasNaN(n))
        return false;
    const uint32_t words[7] = {bitsOf(p.x), bitsOf(p.y), bitsOf(p.z), corner.hasNormal ? 1u : 0u,
                               bitsOf(n.x), bitsOf(n.y), bitsOf(n.z)};
    std::memcpy(out.bits, words, sizeof words);
    return true;
}

uint32_t CornerWelder::vertexOf(const ObjCorner& corner)
{
    const uint64_t key = keyOf(corner);
    Geometry geometry;
    const bool comparable = geometryOf(corner, geometry);

    bool found = false;
    uint32_t first = 0;
    const auto byKey = firstByKey_.find(key);
    if (byKey != firstByKey_.end()) {
        found = true;
        first = byKey->second;
    }
    if (comparable) {
        const auto byGeometry = firstByGeometry_.find(geometry);
        if (byGeometry != firstByGeometry_.end() && (!found || byGeometry->second < first)) {
            found = true;
            first = byGeometry->second;
        }
    }
    if (found)
        return first;

    const uint32_t vertex = static_cast<uint32_t>(corners_.size());
    corners_.push_back(corner);
    firstByKey_.emplace(key, vertex);
    if (comparable)
        firstByGeometry_.emplace(geometry, vertex);
    return vertex;
}
