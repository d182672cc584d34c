#pragma once
// The masks of Loop subdivision, shared by the CPU refinement step, the
// stencil rows of the GPU step and the basis function table generator, so
// that all three produce bit-identical weights. Everything is evaluated in
// single precision on purpose: the GPU and the tables work in floats.

#include "prep/CornerType.h"

#include <cmath>

// Loop's weights (true) or Warren's simplified ones (false), fixed at build time.
constexpr bool useLoopWeights = true;

// Interior vertex of valence k: each ring neighbour gets beta, the vertex
// itself 1 - k * beta. Loop's beta makes the limit surface C2 at regular
// vertices and tangent-continuous at extraordinary ones.
inline float loopBeta(int k)
{
    const float c = 3.0f / 8.0f + 0.25f * std::cos(2.0f * float(M_PI) / float(k));
    return (1.0f / float(k)) * (5.0f / 8.0f - c * c);
}

// Warren's cheaper approximation of the same mask.
inline float warrenBeta(int k)
{
    return k == 3 ? 3.0f / 16.0f : 3.0f / (8.0f * float(k));
}

// Weight of each ring neighbour of an interior vertex of valence k. At the
// regular valence 6 the exact 1/16 is used (the cosine formula rounds away
// from it in floats), so regular regions reproduce the box-spline masks.
inline float interiorNeighbourWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 1.0f / 16.0f;
    return loopWeights ? loopBeta(k) : warrenBeta(k);
}

// Weight of an interior vertex itself; 5/8 at valence 6.
inline float interiorCentreWeight(int k, bool loopWeights = useLoopWeights)
{
    if (k == 6)
        return 5.0f / 8.0f;
    return 1.0f - float(k) * interiorNeighbourWeight(k, loopWeights);
}

// Boundary vertex, whatever its valence: 3/4 of itself and 1/8 of each of its
// two boundary neighbours, the cubic B-spline mask along the boundary curve.
// The boundary thus refines as a curve of its own, independent of the
// interior, and two meshes sharing a boundary meet along the same curve.
constexpr float boundaryCentreWeight = 3.0f / 4.0f;
constexpr float boundaryNeighbourWeight = 1.0f / 8.0f;

// Edge point of a boundary edge: its midpoint, the B-spline's edge mask.
constexpr float boundaryEdgeWeight = 1.0f / 2.0f;

// Edge point of an interior edge: 3/8 of each end and 1/8 of each of the two
// vertices opposite the edge, the box-spline mask of regular regions.
constexpr float edgeEndWeight = 3.0f / 8.0f;
constexpr float edgeOppositeWeight = 1.0f / 8.0f;

// Edge points on an interior edge whose end takes the crease weights (see
// usesCreaseWeights) do not use 3/8, 3/8: that end gets "near" and the other
// end "far", which keeps the tangent plane at the crease well defined for any
// valence. With Warren's weights the pair is 1/2, 1/4.
inline float creaseWeightNear(int k, bool loopWeights = useLoopWeights)
{
    if (!loopWeights)
        return 0.5f;
    return 0.25f + 0.25f * std::cos(2.0f * float(M_PI) / float(k - 1));
}

inline float creaseWeightFar(int k, bool loopWeights = useLoopWeights)
{
    if (!loopWeights)
        return 0.25f;
    return 0.5f - 0.25f * std::cos(2.0f * float(M_PI) / float(k - 1));
}

// Whether a corner of the given type and valence takes the crease weights:
// a boundary corner (on the boundary with an interior leading or trailing
// edge) of valence above 7. Every user of the crease pair asks this.
inline bool usesCreaseWeights(int cornerType, int valence)
{
    return (cornerType == CornerBoundary || cornerType == CornerBoundaryEdge) && valence > 7;
}
