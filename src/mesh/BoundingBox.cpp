/*
 * Grows a box point by point; from reset, extending by (2, -3, 4) gives min (0, -3, 0), max (2, 0,
 * 4).
 */
#include "mesh/BoundingBox.h"

#include <algorithm>

void BoundingBox::reset()
{
    min = Vec3();
    max = Vec3();
}

void BoundingBox::extend(const Vec3& p)
{
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}
