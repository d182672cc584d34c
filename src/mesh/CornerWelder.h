#pragma once
// Numbers the face corners of an OBJ file as model vertices.
#include "framework/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
// otherwise it becomes a new vertex. Two hash maps hold the first vertex of
// every key and of every geometry, so the earliest match is found in constant
// time and the numbering equals that of a linear scan from the start.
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
    };
    struct GeometryHash {
        std::size_t operator()(const Geometry& g) const;
    };

    bool geometryOf(const ObjCorner& corner, Geometry& out) const;

    const std::vector<Vec3>& rawPositions_;
    const std::vector<Vec3>& rawNormals_;
    std::vector<ObjCorner> corners_;
    std::unordered_map<uint64_t, uint32_t> firstByKey_;
    std::unordered_map<Geometry, uint32_t, GeometryHash> firstByGeometry_;
};
