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

uint64_t CornerWelder::Geometry::hash() const
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the seven words
    for (uint32_t w : bits) {
        h ^= w;
        h *= 1099511628211ull;
    }
    return h;
}

size_t CornerWelder::slotOf(uint64_t hash, size_t mask)
{
    // The high bits of a multiplicative mix spread keys that differ only in
    // their low bits (consecutive indices) over the whole table.
    return size_t((hash * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

void CornerWelder::grow()
{
    // First sized for about one vertex per position read so far (the usual
    // case when positions come first), so a large file rehashes rarely.
    size_t capacity = 1024;
    if (!byKey_.empty())
        capacity = byKey_.size() * 2;
    else
        while (capacity < 2 * (rawPositions_.size() + 1))
            capacity *= 2;
    const size_t mask = capacity - 1;
    for (std::vector<Slot>* table : {&byKey_, &byGeometry_}) {
        std::vector<Slot> grown(capacity, Slot{0, 0});
        for (const Slot& slot : *table) {
            if (slot.vertexPlusOne == 0)
                continue;
            size_t i = slotOf(slot.key, mask);
            while (grown[i].vertexPlusOne != 0)
                i = (i + 1) & mask;
            grown[i] = slot;
        }
        table->swap(grown);
    }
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
    if (2 * (corners_.size() + 1) > byKey_.size())
        grow();
    const size_t mask = byKey_.size() - 1;
    const uint64_t key = keyOf(corner);
    Geometry geometry;
    const bool comparable = geometryOf(corner, geometry);

    // Each key and each geometry is entered once, with its first vertex;
    // a probe ends at the entry or at the first empty slot.
    bool found = false;
    uint32_t first = 0;
    size_t keySlot = slotOf(key, mask);
    for (; byKey_[keySlot].vertexPlusOne != 0; keySlot = (keySlot + 1) & mask)
        if (byKey_[keySlot].key == key) {
            found = true;
            first = byKey_[keySlot].vertexPlusOne - 1;
            break;
        }
    size_t geometrySlot = 0;
    uint64_t geometryHash = 0;
    if (comparable) {
        geometryHash = geometry.hash();
        geometrySlot = slotOf(geometryHash, mask);
        for (; byGeometry_[geometrySlot].vertexPlusOne != 0; geometrySlot = (geometrySlot + 1) & mask) {
            const Slot& slot = byGeometry_[geometrySlot];
            if (slot.key != geometryHash)
                continue;
            Geometry other;
            const uint32_t vertex = slot.vertexPlusOne - 1;
            if (geometryOf(corners_[vertex], other) && other == geometry) {
                if (!found || vertex < first) {
                    found = true;
                    first = vertex;
                }
                break;
            }
        }
    }
    if (found)
        return first;

    const uint32_t vertex = static_cast<uint32_t>(corners_.size());
    corners_.push_back(corner);
    byKey_[keySlot] = Slot{key, vertex + 1};
    if (comparable)
        byGeometry_[geometrySlot] = Slot{geometryHash, vertex + 1};
    return vertex;
}
