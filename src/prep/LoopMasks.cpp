#include "prep/LoopMasks.h"

#include "prep/LoopScheme.h"

bool LoopMasks::vertexMask(const MeshTriangle& t, int i, std::vector<WeightedVertex>& mask) const
{
    mask.clear();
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
    const float beta = interiorNeighbourWeight(k, loopWeights);
    mask[0].weight = interiorCentreWeight(k, loopWeights);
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
    const uint32_t c = t.vertex[(j + 2) % 3];
    const uint32_t d = n->vertex[(topology.vertexIndexIn(*n, a) + 1) % 3];
    mask.push_back({edgeOppositeWeight, c});
    mask.push_back({edgeOppositeWeight, d});
    interiorEdgeEnds(t, j, mask);
}

// The end weights of an interior edge. A boundary end of valence above 7
// takes the crease pair (near for itself, far for the other end) instead of
// 3/8, 3/8; when both ends do, the two pairs are averaged. With one crease
// end the ends stay in edge order, as for two ordinary ends: a crease changes
// the weights, not the order of the sum, so the CPU step, the stencil rows and
// the generated tables round alike.
void LoopMasks::interiorEdgeEnds(const MeshTriangle& t, int j, std::vector<WeightedVertex>& mask) const
{
    const int jb = (j + 1) % 3;
    const uint32_t a = t.vertex[j];
    const uint32_t b = t.vertex[jb];
    const int ka = t.valence[j];
    const int kb = t.valence[jb];
    const bool creaseA = usesCreaseWeights(t.cornerType[j], ka);
    const bool creaseB = usesCreaseWeights(t.cornerType[jb], kb);
    if (creaseA && creaseB) {
        mask.push_back({0.5f * creaseWeightNear(ka, loopWeights), a});
        mask.push_back({0.5f * creaseWeightFar(ka, loopWeights), b});
        mask.push_back({0.5f * creaseWeightNear(kb, loopWeights), b});
        mask.push_back({0.5f * creaseWeightFar(kb, loopWeights), a});
    } else if (creaseA) {
        mask.push_back({creaseWeightNear(ka, loopWeights), a});
        mask.push_back({creaseWeightFar(ka, loopWeights), b});
    } else if (creaseB) {
        mask.push_back({creaseWeightFar(kb, loopWeights), a});
        mask.push_back({creaseWeightNear(kb, loopWeights), b});
    } else {
        mask.push_back({edgeEndWeight, a});
        mask.push_back({edgeEndWeight, b});
    }
}
