#pragma once
// The exact limit of a vertex whose edges or own sharpness are still
// semi-sharp at the level the limit masks are applied to.
//
// The limit masks of LoopMasks::limitMasks assume that the rule of a vertex
// stays the same at every further level. A semi-sharp feature breaks that:
// it keeps the sharp rule for a few more levels (blending into the smooth one
// in the step where it runs out) and then turns smooth, so the surface at the
// vertex is that of the mesh refined until every semi-sharp feature at the
// vertex has decayed. Here the vertex's neighbourhood is refined that far,
// carrying weight vectors over the vertices of the level asked for, and the
// limit masks of the settled level are applied to them. Everything that moves
// the vertex and its ring in those steps lies in the triangles that touch the
// vertex or one of its neighbours (the edge points of its edges read the
// classification and, with Chaikin's method, the other semi-sharp edges at
// the neighbours), so only those are refined, step after step.
//
// After the sharpness at the vertex is 0 or infinite, its edges and its own
// sharpness stay so, and the ordinary masks are exact. Uniform sharpness
// runs out after ceil(s) steps; Chaikin's method averages the semi-sharp
// edges at the vertex, which decay alike; the steps are bounded by
// maxSteps all the same.
//
// Weights are doubles: the tangents are differences of nearby vertices'
// weight vectors, several levels deep.

#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PreciseWeightedVertex {
    double weight;
    uint32_t vertex;
};

// As LimitMasks: tangent1 x tangent2 is the limit normal, facing the front.
struct PreciseLimitMasks {
    std::vector<PreciseWeightedVertex> position;
    std::vector<PreciseWeightedVertex> tangent1;
    std::vector<PreciseWeightedVertex> tangent2;
};

class SettledLimit {
public:
    // More steps than any sharpness below SharpnessTags::infinite needs.
    static constexpr int maxSteps = 12;

    // indices: three vertices per triangle over vertexCount vertices; tags:
    // the sharpness of this level. All must outlive this object.
    SettledLimit(const std::vector<uint32_t>& indices, size_t vertexCount, const SharpnessTags& tags);

    // Whether v or an edge at v is semi-sharp, so that the limit masks of this
    // level would miss v's limit.
    bool unsettled(uint32_t v) const;

    // The limit masks of v over the vertices of this level: v's neighbourhood
    // refined until nothing semi-sharp is left at v, then
    // LoopMasks::limitMasks there. Terms of weight 0 are left out. The
    // tangents are scaled by 2 per step so their size stays that of this
    // level's; their directions are what counts. False, after the topology's
    // message, when the neighbourhood cannot be refined.
    bool limitMasks(uint32_t v, PreciseLimitMasks& masks) const;

private:
    const std::vector<uint32_t>& indices;
    const SharpnessTags& tags;
    std::vector<uint32_t> fanStart; // triangles of v: fanTriangles[fanStart[v] .. fanStart[v + 1])
    std::vector<uint32_t> fanTriangles;
    std::vector<uint32_t> tagStart; // tagged edges at v: tagEdges[tagStart[v] .. tagStart[v + 1])
    std::vector<uint32_t> tagEdges;
    std::vector<float> vertexSharpness;
};
