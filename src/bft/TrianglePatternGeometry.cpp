#include "bft/TrianglePatternGeometry.h"

#include "bft/TableLayout.h"

TrianglePatternGeometry::TrianglePatternGeometry(int level)
    : level_(level), s_(TableLayout::verticesPerEdge(level))
{
    buildVertices();
    buildStrip();
}

uint32_t TrianglePatternGeometry::vertexNumber(int i, int j) const
{
    return uint32_t(TableLayout::rowIndex(i, j, level_));
}

void TrianglePatternGeometry::buildVertices()
{
    const int m = s_ - 1;
    // u and v from the single-precision reciprocal, as the shaders would do.
    const float step = 1.0f / float(m);
    for (int i = 0; i <= m; ++i) {
        for (int j = i; j <= m; ++j) {
            const float u = float(j - i) * step;
            const float v = float(i) * step;
            vertices.insert(vertices.end(), {float(vertexNumber(i, j)), u, v});
            barycentrics.insert(barycentrics.end(), {(1.0f - u) - v, u, v});
        }
    }
}

// Grid point (t, b + 1 + t) lies on diagonal b + 1, (t + 1, b + 1 + t) on
// diagonal b: each pair adds two triangles of the band. A band emits an odd
// number of indices; repeating its last index twice and then the first index
// of the next band (degenerate triangles only) makes the next band start at
// an even strip position, so its triangles keep the first band's winding.
void TrianglePatternGeometry::buildStrip()
{
    for (int b = 0; b <= s_ - 2; ++b) {
        indices.push_back(vertexNumber(0, b));
        for (int t = 0; t <= s_ - 2 - b; ++t) {
            indices.push_back(vertexNumber(t, b + 1 + t));
            indices.push_back(vertexNumber(t + 1, b + 1 + t));
        }
        if (b != s_ - 2) {
            const uint32_t last = indices.back();
            indices.push_back(last);
            indices.push_back(last);
            indices.push_back(vertexNumber(0, b + 1));
        }
    }
}

std::vector<uint32_t> TrianglePatternGeometry::stripOfCopies(int copies) const
{
    std::vector<uint32_t> strip(indices);
    const uint32_t count = uint32_t(vertexCount());
    for (int k = 1; k < copies; ++k) {
        const uint32_t offset = uint32_t(k) * count;
        const uint32_t last = strip.back();
        strip.push_back(last);
        strip.push_back(indices.front() + offset);
        if (strip.size() % 2 == 1)
            strip.push_back(indices.front() + offset);
        for (uint32_t index : indices)
            strip.push_back(index + offset);
    }
    return strip;
}
