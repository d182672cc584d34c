#pragma once
// The skinning of the capture shaders done on the CPU, for the paths that
// evaluate their surface on the CPU: each vertex is moved by the blend of its
// one or two bone matrices (weights, bone numbers and counts of the
// SkinningData), its normal by the blend's upper 3 x 3 block.

#include "framework/Vec3.h"

#include <vector>

class SkinningData;

// Writes the skinned positions and normals (the latter only when normalsOut is
// not null) with the bone matrices the SkinningData holds now.
void skinVertices(const SkinningData& skinning, const std::vector<Vec3>& positions,
                  const std::vector<Vec3>& normals, std::vector<Vec3>& positionsOut,
                  std::vector<Vec3>* normalsOut);
