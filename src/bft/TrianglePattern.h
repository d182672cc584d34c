#pragma once
// One triangle tessellation pattern on the GPU: the pattern's vertices
// (r, u, v) in an array buffer and its triangle strip in an element buffer of
// 32-bit indices (TrianglePatternGeometry.h), drawn instanced once per patch.
// The barycentrics stay on the CPU. Needs a GL context.

#include <vector>

class BufferObject;

class TrianglePattern {
public:
    // Null when a buffer object cannot be created.
    static TrianglePattern* create(int level);
    ~TrianglePattern();
    TrianglePattern(const TrianglePattern&) = delete;
    TrianglePattern& operator=(const TrianglePattern&) = delete;

    BufferObject* vertexBuffer = nullptr; // GL_ARRAY_BUFFER, 3 floats per vertex
    BufferObject* indexBuffer = nullptr;  // GL_ELEMENT_ARRAY_BUFFER, GL_UNSIGNED_INT strip
    int vertexCount = 0;
    int verticesPerEdge = 0;
    std::vector<float> barycentrics;      // (w0, w1, w2) per vertex

private:
    TrianglePattern() = default;
};
