#pragma once
// The CPU arrays of one triangle tessellation pattern of level L (m = 2^L
// segments and s = m + 1 vertices per edge): the parameter-domain mesh that
// is drawn once per patch, instanced.
//
// Vertex r (grid point (i, j), 0 <= i <= j <= m, r = i s + j - i (i + 1)/2,
// the same numbering as the table rows) is stored as (r, u, v) with
// u = (j - i) / m and v = i / m; its barycentrics on (c0, c1, c2) are
// (1 - u - v, u, v). The indices form one triangle strip, band by band
// between the diagonals j - i = b and b + 1, joined by degenerate triangles
// so that every band starts at an even strip position and all triangles
// keep the counter-clockwise winding of (0,0), (0,1), (1,1) in (u, v).

#include <cstdint>
#include <vector>

class TrianglePatternGeometry {
public:
    explicit TrianglePatternGeometry(int level);

    int level() const { return level_; }
    int verticesPerEdge() const { return s_; }
    int vertexCount() const { return s_ * (s_ + 1) / 2; }

    std::vector<float> vertices;     // (r, u, v) per vertex
    std::vector<float> barycentrics; // (w0, w1, w2) per vertex
    std::vector<uint32_t> indices;   // one triangle strip

    // One strip over `copies` copies of the pattern, for drawing several
    // patches per instance: copy k uses vertices k V .. k V + V - 1 (V =
    // vertexCount()), copies are joined by degenerate triangles like the
    // bands, and every copy starts at an even strip position, so it keeps the
    // winding. The first indices.size() entries are the pattern's own strip.
    std::vector<uint32_t> stripOfCopies(int copies) const;

private:
    uint32_t vertexNumber(int i, int j) const;
    void buildVertices();
    void buildStrip();

    int level_;
    int s_;
};
