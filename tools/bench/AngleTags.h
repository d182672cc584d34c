#pragma once
// Sharpness tags for measuring creased meshes read without tags: every
// interior edge whose two triangles meet at more than the given angle
// (between their normals, in degrees) becomes infinitely sharp.

#include "mesh/SharpnessTags.h"

class Model3D;

SharpnessTags tagsByAngle(const Model3D& mesh, float degrees);
