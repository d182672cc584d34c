#pragma once
// The two tables of the first GPU subdivision step, as plain float arrays
// with one fixed-stride row per refined vertex (vertex r of the CPU step):
//
// Vertex rows: (weight, input vertex) pairs, the vertex itself first for
// vertex points; -1 in the weight slot after the last pair when the row has
// room; zeros after that. The GPU sums weight * input position per row.
// Weights may be negative (a semi-sharp edge whose sharpness runs out under
// Chaikin's method), but never -1: only exactly -1 ends a row.
//
// Normal rows: -1 (closed ring) or -2 (open ring), the ring length n, then the
// ring as refined vertex numbers in counter-clockwise order; -1 after it when
// the row has room; zeros after that. The GPU rebuilds each normal from its
// ring in the refined mesh.
//
// Vertex numbers are stored as floats (exact below 2^24). Strides are
// multiples of 4 floats, so every row starts on an RGBA texel.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SharpnessTags;

struct StencilRows {
    std::vector<float> vertexRows;  // (vertexCount + edgeVertexCount) * vertexStride floats
    std::vector<float> normalRows;  // (vertexCount + edgeVertexCount) * normalStride floats
    int vertexCount = 0;            // V, the input vertices
    int edgeVertexCount = 0;        // E, one edge point per edge
    int vertexStride = 0;           // floats per vertex row
    int normalStride = 0;           // floats per normal row

    int rowCount() const { return vertexCount + edgeVertexCount; }
};

// Strides from the largest valence M: 2 * (M + 1 rounded up to a multiple of
// 4) floats per vertex row, M + 2 rounded up to a multiple of 4 floats per
// normal row; each is widened only if a row of this mesh would not fit
// (meshes whose largest valence is below 4 have normal rings longer than M).
// The weights follow tags, when given, as the CPU step does.
// Fails with the topology messages, or when an index is not below vertexCount.
bool buildStencilRows(const std::vector<uint32_t>& indices, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags = nullptr);
