#pragma once
// The masks of Loop subdivision, shared by the CPU refinement step, the
// stencil rows of the GPU step and the basis function table generator, so
// that all three produce bit-identical weights. Everything is evaluated in
// single precision on purpose: the GPU and the tables work in floats.

#include "mesh/SharpnessTags.h"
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

// Sharp and semi-sharp features. An edge or vertex of sharpness s > 0 takes
// the sharp rule; a sharpness of SharpnessTags::infinite or more never
// decreases, a lower one loses 1 per level and is smooth once it reaches 0.
// Between 0 and 1 the sharp and smooth rules are blended by the fraction.
// Boundary edges count as infinitely sharp edges.
constexpr float infiniteSharpness = SharpnessTags::infinite;

inline bool isSemiSharp(float s)
{
    return s > 0.0f && s < infiniteSharpness;
}

// Sharpness of a child edge or vertex with the uniform method.
inline float decrementSharpness(float s)
{
    if (s <= 0.0f)
        return 0.0f;
    if (s >= infiniteSharpness)
        return infiniteSharpness;
    return s > 1.0f ? s - 1.0f : 0.0f;
}

// Sharpness of the child, at end vertex v, of an edge of sharpness s, where
// the semi-sharp edges at v (this one included) number semiSharpCount and
// sum to semiSharpSum. Chaikin's method first moves s a quarter of the way
// towards the mean of the other semi-sharp edges at v, so sharpness varies
// smoothly along a chain of edges.
inline float childEdgeSharpness(float s, CreaseMethod method, float semiSharpSum, int semiSharpCount)
{
    if (method == CreaseMethod::chaikin && isSemiSharp(s) && semiSharpCount > 1) {
        const float othersMean = (semiSharpSum - s) / float(semiSharpCount - 1);
        s = 0.75f * s + 0.25f * othersMean;
    }
    return decrementSharpness(s);
}

// How a vertex moves, by its own sharpness and the number of sharp edges at
// it: smooth (none) and dart (one) take the smooth mask, crease (two) the
// curve mask along its two sharp edges, corner (more, or a sharp vertex)
// stays where it is.
enum class VertexRule { smooth, dart, crease, corner };

inline VertexRule vertexRule(float vertexSharpness, int sharpEdgeCount)
{
    if (vertexSharpness > 0.0f || sharpEdgeCount > 2)
        return VertexRule::corner;
    if (sharpEdgeCount == 2)
        return VertexRule::crease;
    return sharpEdgeCount == 1 ? VertexRule::dart : VertexRule::smooth;
}

inline bool smoothMask(VertexRule rule)
{
    return rule == VertexRule::smooth || rule == VertexRule::dart;
}

// Weight of the parent's rule when a vertex's rule changes between a level
// and the next: the mean sharpness of whatever turns smooth in the step (the
// vertex and its edges), at most 1. edges parent and child sharpness of the
// vertex's n edges.
inline float transitionWeight(float vertexSharpness, float childVertexSharpness, int n, const float* parentEdges,
                              const float* childEdges)
{
    float sum = 0.0f;
    int count = 0;
    if (vertexSharpness > 0.0f && childVertexSharpness <= 0.0f) {
        sum += vertexSharpness;
        ++count;
    }
    for (int e = 0; e < n; ++e) {
        if (parentEdges[e] > 0.0f && childEdges[e] <= 0.0f) {
            sum += parentEdges[e];
            ++count;
        }
    }
    if (count == 0)
        return 0.0f;
    const float weight = sum / float(count);
    return weight > 1.0f ? 1.0f : weight;
}

// The sharp rule of an edge point: the midpoint of the edge.
constexpr float creaseEdgeWeight = 1.0f / 2.0f;
// The curve rule of a crease vertex: 3/4 of itself, 1/8 of each of the two
// neighbours along its sharp edges (the boundary mask above).
constexpr float creaseCentreWeight = 3.0f / 4.0f;
constexpr float creaseNeighbourWeight = 1.0f / 8.0f;
