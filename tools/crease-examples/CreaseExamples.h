#pragma once
// The example meshes with sharpness tags: shapes that show what each kind of
// tag does to the subdivision surface.

#include "TaggedMesh.h"

class CreaseExamples {
public:
    // A block with a rectangular pocket milled into its front face, all
    // quads: the front rims of block and pocket infinitely sharp, the pocket
    // floor's rim softened (0.5), the pocket's inner corners 1.7, the
    // block's edges from front to back 2.5 and its back rim 1, with
    // infinitely sharp corners at the back where three of those edges meet.
    static TaggedMesh machinedBlock();
    // A capsule of quads with a bulge around its middle: the bulge's ring
    // infinitely sharp, a seam of sharpness 1.7 along its side that crosses
    // the ring and ends in darts, a shorter seam of 0.3 opposite it, an
    // infinitely sharp corner at the tip of the upper cap, sharpness
    // decreasing by Chaikin's rule.
    static TaggedMesh creasedCapsule();

    // True when every edge has two faces that use it in opposite directions
    // and the faces enclose a positive volume; prints what is wrong otherwise.
    static bool isClosedOutwards(const PolyMesh& mesh, const char* name);
};
