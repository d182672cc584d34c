#pragma once
// The number of GPU triangles one view may draw per frame. The surface of a
// model at level L draws patches x 4^L triangles; a level whose count exceeds
// the budget is lowered to the highest level that fits, so a large mesh at a
// high level still leaves the program responsive.

class TriangleBudget {
public:
    // Default budget. With the surface evaluated once per change by a compute
    // shader, a still two-view frame on llvmpipe (two cores) costs about
    // 0.4 s at 1.4 and at 2.6 million surface triangles (guy3_quad and
    // head_quad at level 4), so four million keeps a frame below about a
    // second: every catalogue mesh fits at level 4, a 5,500-triangle mesh
    // (5.7 million at level 4) is drawn at level 3.
    static const long long defaultMaxTriangles = 4000000;

    // The level drawn when level is asked of a model that draws
    // trianglesAtLevel0 triangles at level 0: level itself when it fits,
    // else the highest lower level that fits, and 0 when none does.
    static int cappedLevel(long long trianglesAtLevel0, int level, long long maxTriangles);
};
