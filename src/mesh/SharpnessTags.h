#pragma once
// SharpnessTags: the edges and vertices of a mesh that subdivision keeps
// sharp, and how their sharpness decreases from one level to the next.
// Vertex numbers are those of the mesh's positions. A sharpness of
// `infinite` or more never decreases (the edge or corner stays sharp at
// every level); a sharpness s below it keeps the sharp rule for about s
// levels, a fractional part blending the sharp and smooth rules.
#include <vector>

enum class CreaseMethod { uniform, chaikin };

struct SharpEdge {
    unsigned a;
    unsigned b;
    float sharpness;
};

struct SharpCorner {
    unsigned vertex;
    float sharpness;
};

struct SharpnessTags {
    static constexpr float infinite = 10.0f;

    std::vector<SharpEdge> edges;
    std::vector<SharpCorner> corners;
    CreaseMethod method = CreaseMethod::uniform;

    bool empty() const { return edges.empty() && corners.empty(); }
};
