#pragma once
// The teapot from Martin Newell's public-domain bicubic patch data (32 patches,
// 306 control points; z up), tessellated and welded into one triangle mesh with
// y up.

#include "PolyMesh.h"

class NewellTeapot {
public:
    // `steps` samples per patch side; the lid knob and the bottom meet in poles of
    // 4 * steps triangles, so steps must stay at 4 or below for valence 18.
    static PolyMesh build(int steps);
};
