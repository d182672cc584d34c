#pragma once
// The two tables of the first GPU subdivision step, as plain float arrays
// with one row per refined vertex (vertex r of the CPU step). The V vertex
// points' rows come first, at one stride; the E edge points' rows follow, at
// a stride of their own (an edge point's row is short: at most four
// (weight, vertex) pairs and a ring of six, where a vertex point's grows with
// the largest valence).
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
// ring in the refined mesh. The rows of vertices no triangle uses are zeros.
//
// Vertex numbers are stored as floats (exact below 2^24). Strides are
// multiples of 4 floats, so every row starts on an RGBA texel.

#include "prep/refine/RowAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct MeshTriangle;
struct SharpnessTags;

// A table grows to its final size without being zero-filled first: the
// builder writes every float of every row.
typedef std::vector<float, RowAllocator<float>> RowTable;

struct StencilRows {
    RowTable vertexRows;       // V * vertexStride + E * edgeVertexStride floats
    RowTable normalRows;       // V * normalStride + E * edgeNormalStride floats
    int vertexCount = 0;       // V, the input vertices
    int edgeVertexCount = 0;   // E, one edge point per edge
    int vertexStride = 0;      // floats per vertex row of a vertex point
    int normalStride = 0;      // floats per normal row of a vertex point
    int edgeVertexStride = 0;  // floats per vertex row of an edge point
    int edgeNormalStride = 0;  // floats per normal row of an edge point

    int rowCount() const { return vertexCount + edgeVertexCount; }
    // Where row r starts in its table, and its length, in floats.
    size_t vertexRowStart(size_t r) const { return rowStart(r, vertexStride, edgeVertexStride); }
    size_t normalRowStart(size_t r) const { return rowStart(r, normalStride, edgeNormalStride); }
    int vertexRowLength(size_t r) const { return r < size_t(vertexCount) ? vertexStride : edgeVertexStride; }
    int normalRowLength(size_t r) const { return r < size_t(vertexCount) ? normalStride : edgeNormalStride; }
    const float* vertexRow(size_t r) const { return vertexRows.data() + vertexRowStart(r); }
    const float* normalRow(size_t r) const { return normalRows.data() + normalRowStart(r); }

private:
    size_t rowStart(size_t r, int stride, int edgeStride) const
    {
        const size_t v = size_t(vertexCount);
        return r < v ? r * size_t(stride) : v * size_t(stride) + (r - v) * size_t(edgeStride);
    }
};

// Strides of the vertex points from the largest valence M: 2 * (M + 1
// rounded up to a multiple of 4) floats per vertex row, M + 2 rounded up to a
// multiple of 4 floats per normal row; of the edge points 8 floats each (four
// pairs; a ring of six). Each is widened only if a row of this mesh would
// not fit (an interior edge between two boundary vertices that both take the
// crease weights has six pairs).
// The weights follow tags, when given, as the CPU step does.
// Fails with the topology messages, or when an index is not below vertexCount.
bool buildStencilRows(const std::vector<uint32_t>& indices, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags = nullptr);

// The same on the linked records of the mesh (TriangleTopology::buildTopology
// over its indices, which every index there must be below vertexCount); the
// records are only read, so other readers may share them meanwhile.
bool buildStencilRows(const std::vector<MeshTriangle*>& triangles, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags = nullptr);
