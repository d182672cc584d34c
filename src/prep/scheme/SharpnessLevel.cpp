/*
 * Turns the sharpness tags of one mesh level into lookups for the subdivision rules, and derives
 * the next level's tags from them. The constructor filters the tags into maps that answer queries
 * by edge or vertex, and into lists that subdivided walks in a stable order. It also sums the
 * semi-sharp edges at each vertex, so childEdge can apply the decay without visiting the mesh
 * again.
 */
#include "prep/scheme/SharpnessLevel.h"

#include "prep/EdgeMap.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/MeshTriangle.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The tagged value as the rules read it: 0 for none (or NaN), at most infinite.
float usableSharpness(float s)
{
    // The negated test also catches NaN, which s <= 0 would let through.
    if (!(s > 0.0f))
        return 0.0f;
    return std::min(s, infiniteSharpness);
}

} // namespace

// Puts the smaller vertex in the high half, so both directions of an edge give the same key.
uint64_t SharpnessLevel::key(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

SharpnessLevel::SharpnessLevel(const SharpnessTags& tags, const std::vector<MeshTriangle*>& triangles,
                               size_t vertexCount)
    : creaseMethod(tags.method)
{
    std::unordered_map<uint64_t, float> tagged;
    for (const SharpEdge& e : tags.edges)
        tagged[key(e.a, e.b)] = usableSharpness(e.sharpness);
    // The last value of each vertex counts; the list keeps first appearances.
    for (const SharpCorner& c : tags.corners)
        if (c.vertex < vertexCount)
            corners[c.vertex] = usableSharpness(c.sharpness);
    // Runs after the last values are settled, so a later 0 cancels an earlier positive tag.
    for (auto it = corners.begin(); it != corners.end();)
        it = it->second > 0.0f ? std::next(it) : corners.erase(it);
    std::unordered_set<uint32_t> listed;
    for (const SharpCorner& c : tags.corners)
        if (corners.count(c.vertex) != 0 && listed.insert(c.vertex).second)
            cornerList.push_back({c.vertex, corners[c.vertex]});
    // A repeated vertex stays repeated in ruleList, in order, so reading the list again settles on
    // the same last valence.
    for (const CreaseWeightRule& r : tags.creaseWeights) {
        if (r.vertex >= vertexCount)
            continue;
        creaseWeightRules[r.vertex] = r.valence;
        ruleList.push_back(r);
    }
    for (unsigned v : tags.slitDarts)
        if (v < vertexCount && slitDarts.insert(v).second)
            slitDartList.push_back(v);
    if (tagged.empty())
        return;
    // Every interior edge is met twice, once in each direction; it is taken
    // in the triangle where it runs from the smaller vertex to the larger.
    for (const MeshTriangle* t : triangles) {
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = t->vertex[j], b = t->vertex[(j + 1) % 3];
            // Boundary edges are left out because the rules already count them as infinitely
            // sharp.
            if (!t->neighbour[j] || a > b)
                continue;
            const auto found = tagged.find(key(a, b));
            if (found == tagged.end() || found->second <= 0.0f || edges.count(found->first))
                continue;
            const float s = found->second;
            edges.emplace(found->first, s);
            edgeList.push_back({a, b, s});
            for (uint32_t v : {a, b}) {
                AroundVertex& at = around[v];
                ++at.sharpEdges;
                if (isSemiSharp(s)) {
                    ++at.semiSharpEdges;
                    at.semiSharpSum += s;
                }
            }
        }
    }
}

float SharpnessLevel::edge(uint32_t a, uint32_t b) const
{
    if (edges.empty())
        return 0.0f;
    const auto found = edges.find(key(a, b));
    return found == edges.end() ? 0.0f : found->second;
}

float SharpnessLevel::vertex(uint32_t v) const
{
    if (corners.empty())
        return 0.0f;
    const auto found = corners.find(v);
    return found == corners.end() ? 0.0f : found->second;
}

bool SharpnessLevel::touches(uint32_t v) const
{
    return around.count(v) != 0 || corners.count(v) != 0;
}

// s must be the value already summed at v, since the Chaikin rule subtracts it to get the mean of
// the others. With semi-sharp edges 3 and 1 at v, the 3 becomes 0.75 * 3 + 0.25 * 1 = 2.5, then
// 1.5.
float SharpnessLevel::childEdge(float s, uint32_t v) const
{
    const auto found = around.find(v);
    if (found == around.end())
        return decrementSharpness(s);
    return childEdgeSharpness(s, creaseMethod, found->second.semiSharpSum, found->second.semiSharpEdges);
}

// Returns -1 for no rule, which keeps a stored valence of 0 distinct.
int SharpnessLevel::creaseWeightRule(uint32_t v) const
{
    if (creaseWeightRules.empty())
        return -1;
    const auto found = creaseWeightRules.find(v);
    return found == creaseWeightRules.end() ? -1 : found->second;
}

// Parent vertices keep their indices in the result. Each half edge decays by the sums at its own
// end, so one half can stay sharp while the other turns smooth and drops out.
SharpnessTags SharpnessLevel::subdivided(const EdgeMap& edgePoints) const
{
    SharpnessTags next;
    next.method = creaseMethod;
    for (const SharpEdge& e : edgeList) {
        const int64_t found = edgePoints.find(e.a, e.b);
        if (found < 0)
            continue;
        const uint32_t middle = uint32_t(found);
        const float sa = childEdge(e.sharpness, e.a);
        const float sb = childEdge(e.sharpness, e.b);
        if (sa > 0.0f)
            next.edges.push_back({e.a, middle, sa});
        if (sb > 0.0f)
            next.edges.push_back({middle, e.b, sb});
    }
    for (const SharpCorner& c : cornerList) {
        const float s = decrementSharpness(c.sharpness);
        if (s > 0.0f)
            next.corners.push_back({c.vertex, s});
    }
    next.creaseWeights = ruleList;
    next.slitDarts = slitDartList;
    return next;
}
