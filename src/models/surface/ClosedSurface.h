#pragma once
// Whether a triangle mesh (and so its subdivision surface) is closed, and to
// which side its triangles' winding normals point: a closed, consistently
// wound mesh is one where every directed edge a -> b appears once and its
// twin b -> a once too; the sign of its enclosed volume then tells whether
// the winding normals point out of it.

#include "framework/Vec3.h"

#include <cstdint>
#include <vector>

namespace ClosedSurface {

// +1: closed, winding normals outward; -1: closed, inward; 0: open, not
// consistently wound, without volume, or an index outside positions.
int windingSide(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions);

}  // namespace ClosedSurface
