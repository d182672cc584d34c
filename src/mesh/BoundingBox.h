#pragma once
#include "framework/Vec3.h"

// Axis-aligned extent of a set of points. Both corners start at the origin,
// so the box always contains the origin as well as every extended point.
class BoundingBox {
public:
    Vec3 min;
    Vec3 max;

    // Both corners back to the origin.
    void reset();
    // Lowers min and raises max per component so that p lies inside.
    void extend(const Vec3& p);
};
