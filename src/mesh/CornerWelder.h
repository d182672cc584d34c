#pragma once
// Numbers the face corners of an OBJ file as model vertices.
#include "framework/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One face corner with validated 1-based indices into the raw lists. second
// is the normal index when hasNormal is set, otherwise the texture index (or
// 0 for a corner that names only its position).
struct ObjCorner {
    int position;
    int second;
    bool hasNormal;
};

// A corner joins the first earlier vertex that has the same key (position
// index, second index, whether second is a normal) or the same position and
// normal (exact float equality; corners without a normal only join vertices
// without one);
// otherwise it becomes a new vertex. Two open-addressing tables hold the first
// vertex of every key and of every geometry, so the earliest match is found
// in constant time and the numbering equals that of a linear scan from the
// start. The tables are flat arrays (a million-vertex scan reads in one pass
// over them, with no node per entry); the geometry table keeps only a hash
// and the vertex, and confirms a candidate against the vertex's own corner.
class CornerWelder {
public:
    CornerWelder(const std::vector<Vec3>& rawPositions, const std::vector<Vec3>& rawNormals)
        : rawPositions_(rawPositions), rawNormals_(rawNormals) {}

    uint32_t vertexOf(const ObjCorner& corner);
    // Vertex i is corners()[i].
    const std::vector<ObjCorner>& corners() const { return corners_; }

private:
    struct Geometry {
        uint32_t bits[7];  // position, normal-present flag, normal
        bool operator==(const Geometry& o) const;
        uint64_t hash() const;
    };
    // A slot of either table: the key (or the geometry's hash) and vertex + 1;
    // 0 marks an empty slot.
    struct Slot {
        uint64_t key;
        uint32_t vertexPlusOne;
    };

    bool geometryOf(const ObjCorner& corner, Geometry& out) const;
    // Both tables doubled once they are half full.
    void grow();
    static size_t slotOf(uint64_t hash, size_t mask);

    const std::vector<Vec3>& rawPositions_;
    const std::vector<Vec3>& rawNormals_;
    std::vector<ObjCorner> corners_;
    std::vector<Slot> byKey_;
    std::vector<Slot> byGeometry_;
};
