#include "bft/TriangleConfiguration.h"

TriangleConfiguration::TriangleConfiguration(ConfigurationKind kind, int parameter,
                                             int facesToBoundary)
    : pointCount(0)
{
    switch (kind) {
    case CornerTriangle: buildCornerTriangle(); break;
    case DoubleBoundaryVertex: buildDoubleBoundaryVertex(); break;
    case InteriorExtraordinary: buildInteriorExtraordinary(parameter); break;
    case BoundaryEdgeC0: buildBoundaryEdgeC0(parameter); break;
    case BoundaryEdgeC1: buildBoundaryEdgeC1(parameter); break;
    case BoundaryVertexC0: buildBoundaryVertexC0(parameter, facesToBoundary); break;
    }
}

void TriangleConfiguration::add(int a, int b, int c)
{
    triangles.insert(triangles.end(), {a, b, c});
}

// Triangles (centre, k, k + 1) for k = first .. last; none when last < first.
void TriangleConfiguration::fanAround(int centre, int first, int last)
{
    for (int k = first; k <= last; ++k)
        add(centre, k, k + 1);
}

// c0 has only the central triangle; c1 and c2 are boundary vertices of valence 4.
void TriangleConfiguration::buildCornerTriangle()
{
    pointCount = 6;
    add(0, 1, 2);
    add(1, 3, 4);
    add(2, 1, 4);
    add(2, 4, 5);
}

// c0 and c1 share the corner triangle (0, 3, 1); c2 is interior and regular.
void TriangleConfiguration::buildDoubleBoundaryVertex()
{
    pointCount = 8;
    add(0, 1, 2);
    add(0, 3, 1);
    add(1, 4, 2);
    add(2, 4, 5);
    add(2, 5, 6);
    add(2, 6, 7);
    add(0, 2, 7);
}

// Closed fans around all three corners; c0 has valence n, c1 and c2 six.
void TriangleConfiguration::buildInteriorExtraordinary(int n)
{
    pointCount = n + 6;
    add(0, 1, 2);
    add(0, 3, 1);
    fanAround(1, 3, 5);
    add(2, 1, 6);
    fanAround(2, 6, 7);
    if (n == 3) {
        add(2, 8, 3);
        add(0, 2, 3);
        return;
    }
    add(2, 8, 9);
    add(0, 2, 9);
    fanAround(0, 9, n + 4);
    add(0, n + 5, 3);
}

// Edge (c0, c1) on the boundary; c0 a boundary vertex of valence n.
void TriangleConfiguration::buildBoundaryEdgeC0(int n)
{
    pointCount = n + 5;
    add(0, 1, 2);
    add(1, 3, 4);
    add(2, 1, 4);
    fanAround(2, 4, 6);
    add(2, 7, 0);
    fanAround(0, 7, n + 3);
}

// Edge (c0, c1) on the boundary; c1 a boundary vertex of valence n.
void TriangleConfiguration::buildBoundaryEdgeC1(int n)
{
    pointCount = n + 5;
    add(0, 1, 2);
    fanAround(1, 3, n - 1);
    add(2, 1, n);
    fanAround(2, n, n + 2);
    add(2, n + 3, 0);
    add(0, n + 3, n + 4);
}

// c0 a boundary vertex of valence l whose central edges are both interior:
// m' faces between edge (c2, c0) and the boundary, l - 2 - m' faces (with
// (1, 0, 3)) between edge (c0, c1) and the boundary.
void TriangleConfiguration::buildBoundaryVertexC0(int l, int facesToBoundary)
{
    const int m = facesToBoundary;
    pointCount = l + 6;
    add(0, 1, 2);
    add(1, 0, 3);
    fanAround(1, 3, 5);
    add(2, 1, 6);
    fanAround(2, 6, 8);
    add(0, 2, 9);
    fanAround(0, 9, 7 + m);
    fanAround(0, 9 + m, l + 4);
    if (m <= l - 4)
        add(0, l + 5, 3);
}
