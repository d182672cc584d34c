#pragma once
// The sharpness of one level of a mesh being refined, looked up by edge and
// vertex while the Loop masks of one step are formed. Built from the tags of
// the level and its linked triangles: only interior edges of the mesh keep a
// sharpness (boundary edges are sharp by the boundary rules, and a pair that
// is no edge has no effect); values above SharpnessTags::infinite are
// clamped to it, values of 0 or less (and NaN) dropped. A pair tagged twice
// keeps its last value.

#include "mesh/SharpnessTags.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class EdgeMap;
struct MeshTriangle;

class SharpnessLevel {
public:
    SharpnessLevel(const SharpnessTags& tags, const std::vector<MeshTriangle*>& triangles, size_t vertexCount);

    bool empty() const
    {
        return edges.empty() && corners.empty() && creaseWeightRules.empty() && slitDarts.empty();
    }
    CreaseMethod method() const { return creaseMethod; }

    // Sharpness of interior edge (a, b), either order; 0 when it has none.
    float edge(uint32_t a, uint32_t b) const;
    // Sharpness of vertex v; 0 when it has none.
    float vertex(uint32_t v) const;
    // Whether v is sharp itself or ends a sharp interior edge: only such
    // vertices can take a rule other than the smooth or boundary one.
    bool touches(uint32_t v) const;
    // Sharpness of the child at end v of an edge of sharpness s.
    float childEdge(float s, uint32_t v) const;
    // The valence whose crease weights v takes by its rule
    // (SharpnessTags::creaseWeights; 0 for none), or -1 when v has no rule.
    int creaseWeightRule(uint32_t v) const;
    // Whether v is a slit dart (SharpnessTags::slitDarts).
    bool slitDart(uint32_t v) const { return !slitDarts.empty() && slitDarts.count(v) != 0; }

    // The tags of the next level, given the numbers of the step's edge
    // points: each sharp edge (a, b) with edge point e becomes (a, e) and
    // (e, b) with their child sharpness, each sharp vertex keeps its number;
    // those that turn smooth are left out. Edges keep their order. The
    // crease weight rules and slit darts are kept as they are.
    SharpnessTags subdivided(const EdgeMap& edgePoints) const;

private:
    struct AroundVertex {
        int sharpEdges = 0;
        int semiSharpEdges = 0;
        float semiSharpSum = 0.0f;
    };

    static uint64_t key(uint32_t a, uint32_t b);

    CreaseMethod creaseMethod;
    std::vector<SharpEdge> edgeList;
    std::unordered_map<uint64_t, float> edges;
    std::unordered_map<uint32_t, float> corners;
    std::vector<SharpCorner> cornerList;
    std::unordered_map<uint32_t, AroundVertex> around;
    std::vector<CreaseWeightRule> ruleList;
    std::unordered_map<uint32_t, int> creaseWeightRules;
    std::vector<unsigned> slitDartList;
    std::unordered_set<uint32_t> slitDarts;
};
