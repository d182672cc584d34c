#pragma once
// References of the limit surface for the tests of the limit rows and of the
// GPU limit surface: the limit position and unit normal of every vertex of a
// mesh refined `depth` times, in the vertex numbering of our refinement
// (LoopRefinement.h).

#include "framework/Vec3.h"
#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct LimitPoint {
    Vec3 position;
    Vec3 normal;               // unit
    bool normalChecked = true; // false where the reference leaves the normal open
};

// Our refinement followed by our limit masks (LoopMasks::limitMasks), both in
// double precision, so that the reference adds no rounding worth comparing.
std::vector<LimitPoint> ourLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                 const SharpnessTags& tags, int depth);

// The same per corner of every triangle of the refined mesh (in the order of
// its indices), through LoopMasks::faceCornerLimitMasks: at a corner vertex
// the normal of that triangle's side, left unchecked where the two tangents
// are parallel (a side whose sharp edges run straight on, whose leading
// term vanishes).
std::vector<LimitPoint> ourFaceCornerLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                           const SharpnessTags& tags, int depth);

// The unit normals of the triangle at corner `corner` of triangle `triangle`
// after each of `levels` of our Loop steps in double precision: the
// neighbourhood of the corner's vertex (the triangles that touch it or a
// neighbour of it) refined step by step, the child at that corner followed.
// The vertex must stay where it is (a corner); the neighbourhood is rescaled
// about it after every step, so that hundreds of steps keep their digits.
// edgeDegrees, when given, receives the angle between the triangle's two
// edges at the corner at each of those levels.
std::vector<Vec3> cornerTriangleNormals(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                        const SharpnessTags& tags, size_t triangle, int corner,
                                        const std::vector<int>& levels, std::vector<double>* edgeDegrees = nullptr);

// OpenSubdiv's Far::PrimvarRefiner::Limit after its uniform Loop refinement,
// the normal the normalised tangent 1 x tangent 2; at boundary vertices of
// four faces or more, whose cross tangent Far takes from a formula that is
// not the ring's eigenvector, Bfr's normal of the faces there instead. Where an interior vertex
// takes the crease or corner rule, OpenSubdiv's tangents describe one of its
// sectors, chosen by where its ring starts, and ours both sides: that normal
// is left unchecked (its position is checked).
std::vector<LimitPoint> openSubdivLimit(const std::vector<uint32_t>& indices, const std::vector<Vec3>& positions,
                                        const SharpnessTags& tags, int depth);

// The angle between two vectors in degrees, from its sine and cosine in
// double precision (acos alone cannot resolve angles this small).
float degreesBetween(const Vec3& a, const Vec3& b);
