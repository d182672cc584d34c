#pragma once
// The six one-ring configurations a basis function table covers. Each
// describes a triangle with at most one irregular corner; together they hold
// every triangle of a once-refined manifold mesh whose valences stay within
// the table's maximum valence.
enum ConfigurationKind {
    CornerTriangle = 0,        // c0 alone (valence 2), c1 and c2 boundary vertices of valence 4
    DoubleBoundaryVertex = 1,  // c0, c1 boundary vertices of valence 4 sharing a corner triangle
    InteriorExtraordinary = 2, // all interior; c0 of valence n, c1 and c2 regular
    BoundaryEdgeC0 = 3,        // edge (c0, c1) on the boundary; c0 of valence n
    BoundaryEdgeC1 = 4,        // edge (c0, c1) on the boundary; c1 of valence n
    BoundaryVertexC0 = 5       // c0 on the boundary with both central edges interior
};
