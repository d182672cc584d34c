#pragma once
// OpenSubdiv's face-varying refinement as the reference of our texture
// coordinates: a Loop refiner like createLoopRefiner's with one face-varying
// channel, and the values of every refined triangle corner.

#include "mesh/Model3D.h"
#include "mesh/UvInterpolation.h"

#include <opensubdiv/far/topologyRefiner.h>

#include <vector>

// The refiner over mesh's triangles, its tags and its texture coordinates as
// channel 0, under the face-varying option that matches rule, refined
// uniformly to levels (the whole last level kept when fullTopology is set, as
// LimitFaceVarying needs). Null when OpenSubdiv refuses the topology.
OpenSubdiv::Far::TopologyRefiner* createUvRefiner(const Model3D& mesh, UvInterpolation rule, int levels,
                                                  bool fullTopology = false);

// The texture coordinate of every corner of every face of the refiner's
// last level (two floats per corner, faces in order): InterpolateFaceVarying
// level by level, then LimitFaceVarying when limit is set.
std::vector<float> osdCornerTexCoords(const OpenSubdiv::Far::TopologyRefiner& refiner, const Model3D& mesh,
                                      bool limit);
