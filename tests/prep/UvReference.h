#pragma once
// OpenSubdiv's face-varying refinement as the reference of the texture
// coordinates on the CPU and on the GPU: the corners of every refined face
// with their positions and texture coordinates, and their pairing with ours.

#include "framework/Vec3.h"
#include "mesh/UvInterpolation.h"

#include <opensubdiv/far/topologyRefiner.h>

#include <cstddef>
#include <memory>
#include <vector>

class Model3D;

namespace UvReference {

struct Corner {
    Vec3 position;  // of the vertex mesh, to pair the corners of both refinements
    float u, v;
};

// OpenSubdiv's corners after depth steps, faces in its order: positions by
// Interpolate, texture coordinates by InterpolateFaceVarying (with limit,
// then Limit and LimitFaceVarying). refiner receives the refiner.
std::vector<Corner> theirCorners(const Model3D& mesh, UvInterpolation rule, int depth, bool limit,
                                 std::unique_ptr<OpenSubdiv::Far::TopologyRefiner>& refiner);

// The largest difference of a texture coordinate between the corners of two
// lists of the same refined triangles, three corners each, paired by their
// positions: faces by their centroids (the two refinements number their
// children differently), corners within a face by the nearest position.
// unpaired receives the number of faces without a partner within 1e-5.
float worstDifference(const std::vector<Corner>& ours, const std::vector<Corner>& theirs, size_t& unpaired);

// Cases where our refinement differs from OpenSubdiv's by a choice of the
// scheme that the texture coordinates share with the positions: applies()
// names the cases, reason says why.
struct KnownDifference {
    bool (*applies)(UvInterpolation rule, int depth, bool limit);
    const char* reason;
};

// Semi-sharp tags of sharpness 1.5 still sharp at the level the limit is
// taken at.
extern const KnownDifference semiSharpLimit;

// When difference applies to the case, prints the figures (the reason
// before the first) and returns true: the case is not held to the tolerance.
bool reportKnown(const KnownDifference* difference, UvInterpolation rule, int depth, bool limit, float worst,
                 size_t unpaired);

}  // namespace UvReference
