#include "prep/scheme/LoopMasks.h"

#include "prep/scheme/LoopScheme.h"
#include "prep/scheme/SharpnessLevel.h"

#include <algorithm>

bool LoopMasks::vertexMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    mask.clear();
    if (sharpness && sharpness->slitDart(t.vertex[i]))
        return slitDartMask(t, i, mask);
    if (sharpness && sharpness->touches(t.vertex[i]))
        return sharpVertexMask(t, i, mask);
    if (t.cornerType[i] == CornerInterior)
        return interiorMask(t, i, mask);
    return boundaryMask(t, i, mask);
}

// Interior vertex: the ring is collected turning forward around v from t
// until the fan closes, starting with the vertex after v in t.
bool LoopMasks::interiorMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    const uint32_t v = t.vertex[i];
    mask.push_back({0.0f, v});
    mask.push_back({0.0f, t.vertex[(i + 1) % 3]});
    const MeshTriangle* cur = &t;
    for (int steps = 0;; ++steps) {
        const MeshTriangle* nxt = topology.turnForward(*cur, v);
        if (nxt == &t)
            break;
        if (!nxt || steps >= TriangleTopology::maxWalkSteps) {
            topology.reportLongWalk();
            return false;
        }
        mask.push_back({0.0f, nxt->vertex[(topology.vertexIndexIn(*nxt, v) + 1) % 3]});
        cur = nxt;
    }
    const int k = int(mask.size()) - 1;
    const float beta = interiorNeighbourWeight(k);
    mask[0].weight = interiorCentreWeight(k);
    for (size_t n = 1; n < mask.size(); ++n)
        mask[n].weight = beta;
    return true;
}

// Boundary vertex: only its two boundary neighbours count, A at the end of
// the fan turning forward and B at the end turning backward. For an isolated
// corner these are the other two corners of t.
bool LoopMasks::boundaryMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    const uint32_t v = t.vertex[i];
    const MeshTriangle* first = topology.lastBeforeBoundary(t, v, true);
    const MeshTriangle* last = topology.lastBeforeBoundary(t, v, false);
    if (!first || !last)
        return false;
    const uint32_t a = first->vertex[(topology.vertexIndexIn(*first, v) + 1) % 3];
    const uint32_t b = last->vertex[(topology.vertexIndexIn(*last, v) + 2) % 3];
    mask.push_back({boundaryCentreWeight, v});
    mask.push_back({boundaryNeighbourWeight, a});
    mask.push_back({boundaryNeighbourWeight, b});
    return true;
}

// A slit dart: the smooth mask of the dart's fan of k faces, whose
// neighbour across the slit is there twice (the fan's two ends), each with
// half its weight.
bool LoopMasks::slitDartMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    std::vector<uint32_t> ring;
    if (!boundaryFan(topology, t, t.vertex[i], ring))
        return false;
    const int k = int(ring.size()) - 1;
    const float beta = interiorNeighbourWeight(k);
    mask.push_back({interiorCentreWeight(k), t.vertex[i]});
    for (int n = 0; n <= k; ++n)
        mask.push_back({n == 0 || n == k ? 0.5f * beta : beta, ring[size_t(n)]});
    return true;
}

void LoopMasks::edgeMask(const MeshTriangle& t, int j, std::vector<WeightedVertex>& mask) const
{
    mask.clear();
    const uint32_t a = t.vertex[j];
    const uint32_t b = t.vertex[(j + 1) % 3];
    const MeshTriangle* n = t.neighbour[j];
    if (!n) {
        mask.push_back({boundaryEdgeWeight, a});
        mask.push_back({boundaryEdgeWeight, b});
        return;
    }
    // A sharp edge whose two children stay sharp takes the midpoint; when
    // either child turns smooth, the midpoint and the smooth mask are blended
    // by the edge's sharpness (at 1 exactly, the midpoint alone). Chaikin's
    // method can end a child of an edge sharper than 1: the blend then
    // extrapolates past the midpoint, as OpenSubdiv's refinement does.
    const float s = sharpness ? sharpness->edge(a, b) : 0.0f;
    if (s == 1.0f || (s > 0.0f && sharpness->childEdge(s, a) > 0.0f && sharpness->childEdge(s, b) > 0.0f)) {
        mask.push_back({creaseEdgeWeight, a});
        mask.push_back({creaseEdgeWeight, b});
        return;
    }
    const uint32_t c = t.vertex[(j + 2) % 3];
    const uint32_t d = n->vertex[(topology.vertexIndexIn(*n, a) + 1) % 3];
    mask.push_back({edgeOppositeWeight, c});
    mask.push_back({edgeOppositeWeight, d});
    interiorEdgeEnds(t, j, mask);
    if (s > 0.0f)
        blendEdgeMask(s, mask);
}

// An edge whose sharpness s runs out in this step: s of the
// midpoint and 1 - s of the smooth mask (opposite vertices first, then the
// ends, each end possibly twice); the midpoint's share goes to the first
// term of each end.
void LoopMasks::blendEdgeMask(float s, std::vector<WeightedVertex>& mask) const
{
    const float smooth = 1.0f - s;
    for (WeightedVertex& term : mask)
        term.weight *= smooth;
    const uint32_t a = mask[2].vertex;
    bool aDone = false, bDone = false;
    for (size_t n = 2; n < mask.size(); ++n) {
        bool& done = mask[n].vertex == a ? aDone : bDone;
        if (!done)
            mask[n].weight += s * creaseEdgeWeight;
        done = true;
    }
}

// The neighbours of corner i of t in fan order: for an interior vertex from
// the vertex after it in t, turning forward; for a boundary vertex from the
// boundary edge reached turning forward, across the fan, to the other
// boundary edge.
bool LoopMasks::fan(const MeshTriangle& t, int i, std::vector<uint32_t>& ring) const
{
    const uint32_t v = t.vertex[i];
    ring.clear();
    if (t.cornerType[i] == CornerInterior) {
        ring.push_back(t.vertex[(i + 1) % 3]);
        const MeshTriangle* cur = &t;
        for (int steps = 0;; ++steps) {
            const MeshTriangle* nxt = topology.turnForward(*cur, v);
            if (nxt == &t)
                return true;
            if (!nxt || steps >= TriangleTopology::maxWalkSteps) {
                topology.reportLongWalk();
                return false;
            }
            ring.push_back(nxt->vertex[(topology.vertexIndexIn(*nxt, v) + 1) % 3]);
            cur = nxt;
        }
    }
    return boundaryFan(topology, t, v, ring);
}

bool boundaryFan(const TriangleTopology& topology, const MeshTriangle& t, uint32_t v,
                 std::vector<uint32_t>& ring)
{
    ring.clear();
    const MeshTriangle* cur = topology.lastBeforeBoundary(t, v, true);
    if (!cur)
        return false;
    ring.push_back(cur->vertex[(topology.vertexIndexIn(*cur, v) + 1) % 3]);
    for (int steps = 0;; ++steps) {
        const int e = (topology.vertexIndexIn(*cur, v) + 2) % 3;
        const MeshTriangle* nxt = cur->neighbour[e];
        if (!nxt)
            break;
        if (steps >= TriangleTopology::maxWalkSteps) {
            topology.reportLongWalk();
            return false;
        }
        ring.push_back(cur->vertex[e]);
        cur = nxt;
    }
    ring.push_back(cur->vertex[(topology.vertexIndexIn(*cur, v) + 2) % 3]);
    return true;
}

// Weights of a vertex (weights[0]) and its fan (weights[1 ..]) under one
// rule; edgeSharpness holds the sharpness of the edge to each fan vertex.
void LoopMasks::ruleWeights(int rule, bool interior, const std::vector<float>& edgeSharpness,
                            std::vector<float>& weights) const
{
    const int k = int(edgeSharpness.size());
    weights.assign(size_t(k) + 1, 0.0f);
    if (smoothMask(VertexRule(rule)) && interior) {
        weights[0] = interiorCentreWeight(k);
        std::fill(weights.begin() + 1, weights.end(), interiorNeighbourWeight(k));
    } else if (VertexRule(rule) == VertexRule::corner) {
        weights[0] = 1.0f;
    } else {
        int first = 0, last = k - 1;
        while (first < k && edgeSharpness[size_t(first)] <= 0.0f)
            ++first;
        while (last > 0 && edgeSharpness[size_t(last)] <= 0.0f)
            --last;
        weights[0] = creaseCentreWeight;
        weights[size_t(first) + 1] = creaseNeighbourWeight;
        weights[size_t(last) + 1] = creaseNeighbourWeight;
    }
}

// A vertex with sharp edges or a sharpness of its own: the rule of its sharp
// features (boundary edges counting as infinitely sharp) and, when a
// sharpness runs out in this step so that the next level's rule differs,
// the two rules blended by transitionWeight. Terms of weight 0 are left out.
bool LoopMasks::sharpVertexMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    const uint32_t v = t.vertex[i];
    const bool interior = t.cornerType[i] == CornerInterior;
    std::vector<uint32_t> ring;
    if (!fan(t, i, ring))
        return false;
    const size_t k = ring.size();
    std::vector<float> parent(k), child(k);
    int sharpEdges = 0, childSharpEdges = 0;
    for (size_t n = 0; n < k; ++n) {
        const bool boundaryEdge = !interior && (n == 0 || n + 1 == k);
        parent[n] = boundaryEdge ? infiniteSharpness : sharpness->edge(v, ring[n]);
        child[n] = sharpness->childEdge(parent[n], v);
        sharpEdges += parent[n] > 0.0f ? 1 : 0;
        childSharpEdges += child[n] > 0.0f ? 1 : 0;
    }
    const float vs = sharpness->vertex(v);
    const float childVs = decrementSharpness(vs);
    const VertexRule rule = vertexRule(vs, sharpEdges);
    const VertexRule childRule = vertexRule(childVs, childSharpEdges);
    std::vector<float> weights;
    ruleWeights(int(rule), interior, parent, weights);
    if (!smoothMask(rule) && childRule != rule) {
        std::vector<float> childWeights;
        ruleWeights(int(childRule), interior, child, childWeights);
        const float p = transitionWeight(vs, childVs, int(k), parent.data(), child.data());
        const float c = 1.0f - p;
        for (size_t n = 0; n <= k; ++n)
            weights[n] = p * weights[n] + c * childWeights[n];
    }
    mask.push_back({weights[0], v});
    for (size_t n = 0; n < k; ++n)
        if (weights[n + 1] != 0.0f)
            mask.push_back({weights[n + 1], ring[n]});
    return true;
}

int LoopMasks::creaseWeightValence(const MeshTriangle& t, int i) const
{
    const int rule = sharpness ? sharpness->creaseWeightRule(t.vertex[i]) : -1;
    if (rule >= 0)
        return rule;
    return usesCreaseWeights(t.cornerType[i], t.valence[i]) ? int(t.valence[i]) : 0;
}

// The end weights of an interior edge. A boundary end of valence above 7
// takes the crease pair (near for itself, far for the other end) instead of
// 3/8, 3/8; when both ends do, the two pairs are averaged. With one crease
// end the ends stay in edge order, as for two ordinary ends: a crease changes
// the weights, not the order of the sum, so the CPU step, the stencil rows and
// the generated tables round alike. An end whose rule is set in the tags
// takes the pair of the rule's valence, or none.
void LoopMasks::interiorEdgeEnds(const MeshTriangle& t, int j, std::vector<WeightedVertex>& mask) const
{
    const int jb = (j + 1) % 3;
    const uint32_t a = t.vertex[j];
    const uint32_t b = t.vertex[jb];
    const int ka = creaseWeightValence(t, j);
    const int kb = creaseWeightValence(t, jb);
    const bool creaseA = ka > 0;
    const bool creaseB = kb > 0;
    if (creaseA && creaseB) {
        mask.push_back({0.5f * creaseWeightNear(ka), a});
        mask.push_back({0.5f * creaseWeightFar(ka), b});
        mask.push_back({0.5f * creaseWeightNear(kb), b});
        mask.push_back({0.5f * creaseWeightFar(kb), a});
    } else if (creaseA) {
        mask.push_back({creaseWeightNear(ka), a});
        mask.push_back({creaseWeightFar(ka), b});
    } else if (creaseB) {
        mask.push_back({creaseWeightFar(kb), a});
        mask.push_back({creaseWeightNear(kb), b});
    } else {
        mask.push_back({edgeEndWeight, a});
        mask.push_back({edgeEndWeight, b});
    }
}

// The masks take the ring counter-clockwise: the fan of an interior vertex
// runs clockwise (turning forward crosses the edge to the vertex after v), so
// it is reversed, keeping its first vertex first; a boundary fan already runs
// counter-clockwise from the leading boundary edge.
bool LoopMasks::limitMasks(const MeshTriangle& t, int i, LimitMasks& masks) const
{
    masks.position.clear();
    masks.tangent1.clear();
    masks.tangent2.clear();
    std::vector<uint32_t> ring;
    if (!fan(t, i, ring))
        return false;
    const uint32_t v = t.vertex[i];
    const bool interior = t.cornerType[i] == CornerInterior;
    if (interior)
        std::reverse(ring.begin() + 1, ring.end());
    if (!interior && sharpness && sharpness->slitDart(v)) {
        slitDartLimit(v, ring, masks);
        return true;
    }
    const int k = int(ring.size());
    int sharpEdges = 0, leading = -1, trailing = -1;
    for (int n = 0; n < k; ++n) {
        const bool boundaryEdge = !interior && (n == 0 || n + 1 == k);
        const float s = boundaryEdge ? infiniteSharpness : sharpness ? sharpness->edge(v, ring[size_t(n)]) : 0.0f;
        if (s <= 0.0f)
            continue;
        ++sharpEdges;
        if (leading < 0)
            leading = n;
        else if (trailing < 0)
            trailing = n;
    }
    const float vertexSharpness = sharpness ? sharpness->vertex(v) : 0.0f;
    switch (vertexRule(vertexSharpness, sharpEdges)) {
    case VertexRule::smooth:
    case VertexRule::dart:
        smoothLimit(v, ring, masks);
        break;
    case VertexRule::crease:
        creaseLimit(t, i, ring, leading, trailing, masks);
        break;
    case VertexRule::corner:
        if (interior)
            interiorCornerLimit(v, ring, masks);
        else
            cornerLimit(v, ring, masks);
        break;
    }
    return true;
}

void LoopMasks::smoothLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const
{
    const int k = int(ring.size());
    const float w = limitNeighbourWeight(k);
    masks.position.push_back({limitCentreWeight(k), v});
    for (int n = 0; n < k; ++n) {
        masks.position.push_back({w, ring[size_t(n)]});
        masks.tangent1.push_back({smoothTangentWeight(k, n, false), ring[size_t(n)]});
        masks.tangent2.push_back({smoothTangentWeight(k, n, true), ring[size_t(n)]});
    }
}

// A slit dart: the smooth limit of the dart's fan, ring[0] .. ring[k - 1]
// counter-clockwise, ring[k] the copy of ring[0] across the slit; the two
// share ring[0]'s weights.
void LoopMasks::slitDartLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const
{
    const int k = int(ring.size()) - 1;
    const float w = limitNeighbourWeight(k);
    masks.position.push_back({limitCentreWeight(k), v});
    for (int n = 0; n <= k; ++n) {
        const float share = n == 0 || n == k ? 0.5f : 1.0f;
        const int p = n % k;
        masks.position.push_back({share * w, ring[size_t(n)]});
        masks.tangent1.push_back({share * smoothTangentWeight(k, p, false), ring[size_t(n)]});
        masks.tangent2.push_back({share * smoothTangentWeight(k, p, true), ring[size_t(n)]});
    }
}

// Crease from the leading edge (ring[leading]) to the trailing one; the
// sector between them, counter-clockwise, holds the faces tangent 2 points
// into. Each sector's cross tangent is the exact one of its face count
// (sectorCrossTangentMask); a boundary vertex whose interior edges take the
// crease weights takes the one of that rule (for a vertex whose rule is set
// in the tags, the pair of the rule's valence over its own faces).
void LoopMasks::creaseLimit(const MeshTriangle& t, int i, const std::vector<uint32_t>& ring, int leading,
                            int trailing, LimitMasks& masks) const
{
    const uint32_t v = t.vertex[i];
    const uint32_t a = ring[size_t(leading)], b = ring[size_t(trailing)];
    masks.position = {{creaseLimitCentreWeight, v}, {creaseLimitNeighbourWeight, a}, {creaseLimitNeighbourWeight, b}};
    masks.tangent1 = {{creaseTangentWeight, a}, {-creaseTangentWeight, b}};
    const int interiorCount = trailing - leading - 1;
    const bool boundarySector = leading == 0 && trailing + 1 == int(ring.size());
    const int creaseValence = boundarySector ? creaseWeightValence(t, i) : 0;
    const CrossTangentMask cross = creaseValence > 0 ? sectorCrossTangentMask(interiorCount + 1,
                                                                              creaseWeightNear(creaseValence),
                                                                              creaseWeightFar(creaseValence))
                                                     : sectorCrossTangentMask(interiorCount + 1);
    masks.tangent2 = {{cross.centre, v}, {cross.ends, a}, {cross.ends, b}};
    for (int n = 1; n <= interiorCount; ++n)
        masks.tangent2.push_back({cross.interior[size_t(n - 1)], ring[size_t(leading + n)]});
    if (t.cornerType[i] != CornerInterior)
        return;
    // An interior crease has a sector on either side; the tangent of the
    // other sector (from the trailing edge round to the leading one) is
    // subtracted, so that the normal is that of both sides alike, whichever
    // edge the ring starts at.
    const int k = int(ring.size());
    const int otherCount = k - 2 - interiorCount;
    const CrossTangentMask other = sectorCrossTangentMask(otherCount + 1);
    masks.tangent2.push_back({-other.centre, v});
    masks.tangent2.push_back({-other.ends, a});
    masks.tangent2.push_back({-other.ends, b});
    for (int n = 1; n <= otherCount; ++n)
        masks.tangent2.push_back({-other.interior[size_t(n - 1)], ring[size_t((trailing + n) % k)]});
}

// An interior corner stays where it is; its normal is that of the smooth
// tangents, which do not depend on where the ring starts.
void LoopMasks::interiorCornerLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks) const
{
    smoothLimit(v, ring, masks);
    masks.position = {{1.0f, v}};
}

// A boundary corner: its first two edges from the leading boundary edge.
void LoopMasks::cornerLimit(uint32_t v, const std::vector<uint32_t>& ring, LimitMasks& masks)
{
    const uint32_t a = ring[0], b = ring[1];
    masks.position = {{1.0f, v}};
    masks.tangent1 = {{-cornerTangentWeight, v}, {cornerTangentWeight, a}};
    masks.tangent2 = {{-cornerTangentWeight, v}, {cornerTangentWeight, b}};
}
