#pragma once
// The number of GPU triangles one view may draw per frame. The surface of a
// model at level L draws patches x 4^L triangles; a level whose count exceeds
// the budget is lowered to the highest level that fits, so a large mesh at a
// high level still leaves the program responsive.

class TriangleBudget {
public:
    // Default budget. With llvmpipe on two busy shared cores a two-view frame
    // costs about 0.7 s at 0.65 million surface triangles, 1.3 s at 1 million
    // and 2 s at 1.4 million (half of that when the machine is quiet): one
    // million keeps a frame at about a second. Raise it where the surface
    // evaluation is faster.
    static const long long defaultMaxTriangles = 1000000;

    // The level drawn when level is asked of a model that draws
    // trianglesAtLevel0 triangles at level 0: level itself when it fits,
    // else the highest lower level that fits, and 0 when none does.
    static int cappedLevel(long long trianglesAtLevel0, int level, long long maxTriangles);
};
