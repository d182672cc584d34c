#pragma once
// Polygon type of a mesh's faces. The numeric values are stored in table
// files ("typePoly="), so they must never change.
enum PolyType : unsigned char {
    PolyTypeTriangle = 0,
    PolyTypeQuad = 1,
    PolyTypeUndefined = 2
};
