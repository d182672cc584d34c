#pragma once
// The initial working meshes of the table generator: for one configuration
// kind and parameter, the triangles around the central triangle (0, 1, 2).
// Control point k is vertex k; the numbering equals the one-ring order of the
// patches (corners c0, c1, c2, then the runs around c1, c2 and c0), so that
// the generated weights line up with the patch control points column by
// column. Only the vertex triples matter, not their order in the list.

#include "bft/ConfigurationKind.h"

#include <vector>

class TriangleConfiguration {
public:
    // parameter: valence n of the irregular corner (l for BoundaryVertexC0);
    // facesToBoundary: m', the faces between edge (c2, c0) and the boundary
    // (BoundaryVertexC0 only). Ranges: n >= 3, l >= 4, 1 <= m' <= l - 3.
    TriangleConfiguration(ConfigurationKind kind, int parameter, int facesToBoundary);

    int pointCount;                 // control points 0 .. pointCount - 1
    std::vector<int> triangles;     // three vertex ids per triangle, central one first

private:
    void add(int a, int b, int c);
    void fanAround(int centre, int first, int last);
    void buildCornerTriangle();
    void buildDoubleBoundaryVertex();
    void buildInteriorExtraordinary(int n);
    void buildBoundaryEdgeC0(int n);
    void buildBoundaryEdgeC1(int n);
    void buildBoundaryVertexC0(int l, int facesToBoundary);
};
