#pragma once

// Class of one corner of a triangle, stored per corner, so two triangles may
// class the same vertex differently.
enum CornerType {
    CornerInterior = 0,      // the triangles around the vertex form a closed fan
    CornerBoundary = 1,      // boundary vertex; the corner's leading edge is interior
    CornerIsolated = 2,      // both edges of the triangle at this corner are boundary edges
    CornerBoundaryEdge = 3,  // the leading edge is a boundary edge, the trailing edge interior
    CornerUnclassified = 4   // initial value
};
