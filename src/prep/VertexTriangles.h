#pragma once
// The triangles around every vertex of a triangle index list, as one flat
// list: the triangles of vertex v are triangles[start[v] .. start[v + 1]), in
// increasing order. Indices must be below vertexCount.

#include <cstddef>
#include <cstdint>
#include <vector>

inline void listVertexTriangles(const std::vector<uint32_t>& indices, size_t vertexCount,
                                std::vector<uint32_t>& start, std::vector<uint32_t>& triangles)
{
    start.assign(vertexCount + 1, 0);
    for (uint32_t v : indices)
        ++start[size_t(v) + 1];
    for (size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    triangles.resize(indices.size());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t n = 0; n < indices.size(); ++n)
        triangles[next[indices[n]]++] = uint32_t(n / 3);
}
