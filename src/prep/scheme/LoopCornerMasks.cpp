// LoopMasks::faceCornerLimitMasks: the tangents of one face at a corner.

#include "prep/scheme/LoopMasks.h"

#include "prep/scheme/LoopScheme.h"
#include "prep/scheme/SharpnessLevel.h"

#include <algorithm>

namespace {

void toMask(const std::vector<double>& weights, uint32_t v, const std::vector<uint32_t>& positions,
            std::vector<WeightedVertex>& mask)
{
    mask.clear();
    if (weights[0] != 0.0)
        mask.push_back({float(weights[0]), v});
    for (size_t p = 0; p < positions.size(); ++p)
        if (weights[p + 1] != 0.0)
            mask.push_back({float(weights[p + 1]), positions[p]});
}

} // namespace

bool LoopMasks::faceCornerLimitMasks(const MeshTriangle& t, int i, LimitMasks& masks) const
{
    if (!limitMasks(t, i, masks))
        return false;
    const uint32_t v = t.vertex[i];
    const bool interior = t.cornerType[i] == CornerInterior;
    const float vertexSharpness = sharpness ? sharpness->vertex(v) : 0.0f;
    std::vector<uint32_t> ring;
    if (!fan(t, i, ring))
        return false;
    if (interior)
        std::reverse(ring.begin() + 1, ring.end());
    const int k = int(ring.size());
    // Ring positions of the infinitely sharp edges, in counter-clockwise order.
    std::vector<int> sharp;
    for (int n = 0; n < k; ++n) {
        const bool boundaryEdge = !interior && (n == 0 || n + 1 == k);
        const float s = boundaryEdge ? infiniteSharpness : sharpness ? sharpness->edge(v, ring[size_t(n)]) : 0.0f;
        if (s >= infiniteSharpness)
            sharp.push_back(n);
    }
    if (vertexSharpness < infiniteSharpness && sharp.size() < 3)
        return true;
    // The face: t runs (v, a, b) counter-clockwise, so a is ring[j] and b the next.
    const uint32_t a = t.vertex[(i + 1) % 3];
    int j = 0;
    while (j < k && ring[size_t(j)] != a)
        ++j;
    if (j == k)
        return true;
    masks.position = {{1.0f, v}};
    if (sharp.empty()) {
        const FaceCornerTangents tangents = interiorCornerFaceTangents(k, j);
        toMask(tangents.first, v, ring, masks.tangent1);
        toMask(tangents.second, v, ring, masks.tangent2);
        return true;
    }
    // The sector holding the face: from the last sharp edge at or before j
    // to the next one (round the ring; the same edge when it is the only one).
    int first = sharp.back() - (interior ? k : 0);
    for (int s : sharp)
        if (s <= j)
            first = s;
    int last = sharp.front() + k;
    for (int s : sharp)
        if (s > j) {
            last = s;
            break;
        }
    const int faces = last - first;
    std::vector<uint32_t> positions;
    for (int p = 0; p <= faces; ++p)
        positions.push_back(ring[size_t(((first + p) % k + k) % k)]);
    const int creaseValence = interior ? 0 : creaseWeightValence(t, i);
    const double farWeight = creaseValence > 0 ? double(creaseWeightFar(creaseValence)) : double(edgeEndWeight);
    const FaceCornerTangents tangents = sectorCornerFaceTangents(faces, j - first, farWeight);
    toMask(tangents.first, v, positions, masks.tangent1);
    toMask(tangents.second, v, positions, masks.tangent2);
    return true;
}
