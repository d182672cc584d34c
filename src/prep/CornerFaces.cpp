/*
 * Builds, for patch corners at vertices that are sharp for good, the weights of the two tangents
 * of the corner's own face. build takes the Loop step of the mesh again, links the level-1
 * triangles, decides which vertices qualify, and then writes one record per corner whose masks can
 * be made. Patches and level-1 triangles are matched by index, so the patches must come from this
 * same mesh.
 */
#include "prep/CornerFaces.h"

#include "prep/BFTModelData.h"
#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <map>

namespace {

// A cheap test of the coarse tags that spares an untagged mesh the Loop step and the linking.
bool hasInfiniteTag(const SharpnessTags& tags)
{
    for (const SharpCorner& c : tags.corners)
        if (c.sharpness >= infiniteSharpness)
            return true;
    for (const SharpEdge& e : tags.edges)
        if (e.sharpness >= infiniteSharpness)
            return true;
    return false;
}

// Per vertex, whether it is a corner for good: an infinite sharpness of its
// own, or three infinitely sharp or boundary edges or more.
std::vector<bool> cornersForGood(const std::vector<MeshTriangle*>& triangles, const SharpnessLevel& level,
                                 size_t vertexCount)
{
    std::vector<int> edges(vertexCount, 0);
    for (const MeshTriangle* t : triangles)
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = t->vertex[j], b = t->vertex[(j + 1) % 3];
            const bool boundary = !t->neighbour[j];
            // An interior edge is met from both of its triangles, which run it in opposite
            // directions: of (4, 9) and (9, 4) only the first counts. A boundary edge has one
            // triangle, so it counts in either direction. A boundary vertex with two boundary
            // edges thus needs one infinitely sharp edge more to reach three.
            if (boundary || (a < b && level.edge(a, b) >= infiniteSharpness)) {
                ++edges[a];
                ++edges[b];
            }
        }
    std::vector<bool> corners(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        corners[v] = edges[v] >= 3 || level.vertex(uint32_t(v)) >= infiniteSharpness;
    return corners;
}

// Per vertex, the weights of both tangents (a vertex of one mask only
// weighs 0 in the other).
std::map<uint32_t, std::pair<float, float>> bothTangents(const LimitMasks& masks)
{
    // Tangent 1 of {5: 0.5} and tangent 2 of {5: -0.5, 8: 1} give 5: (0.5, -0.5) and 8: (0, 1).
    // Repeated vertices are summed.
    std::map<uint32_t, std::pair<float, float>> terms;
    for (const WeightedVertex& w : masks.tangent1)
        terms[w.vertex].first += w.weight;
    for (const WeightedVertex& w : masks.tangent2)
        terms[w.vertex].second += w.weight;
    return terms;
}

} // namespace

bool CornerFaces::build(const Model3D& mesh, const PatchList& patches)
{
    words.clear();
    weights.clear();
    cornerCount = 0;
    if (!hasInfiniteTag(mesh.sharpness))
        return false;
    BFTModelData step;
    if (!step.takeLoopStep(mesh) || step.level1Indices.size() != 3 * patches.size())
        return false;
    LinkedTriangles linked;
    // A reference, so it shows the records once buildTopology has filled them.
    const std::vector<MeshTriangle*>& triangles = linked.records;
    if (!TriangleTopology().buildTopology(step.level1Indices, linked.records) || triangles.size() != patches.size())
        return false;
    const SharpnessLevel level(step.level1Sharpness, triangles, size_t(step.level1VertexCount));
    const LoopMasks masks(&level);
    const std::vector<bool> corners = cornersForGood(triangles, level, size_t(step.level1VertexCount));
    // Records go after the corner words, so offsets start at base and 0 stays free to mean no
    // record. With 2 patches base is 6; a first record of 3 vertices fills words 6 to 10, and the
    // next starts at word 11 with weight pair 3.
    const size_t base = 3 * patches.size();
    std::vector<uint32_t> records;
    words.assign(base, 0u);
    LimitMasks limit;
    for (size_t p = 0; p < patches.size(); ++p) {
        // Corner c of patch p is corner (c + turn) mod 3 of level-1 triangle p.
        int turn = 0;
        // For triangle (7, 8, 9) and a patch starting at 9, turn is 2, and patch corner 1 is
        // triangle corner 0, vertex 7.
        while (turn < 2 && patches[p].controlPoints[0] != step.level1Indices[3 * p + size_t(turn)])
            ++turn;
        for (int c = 0; c < 3; ++c) {
            const int i = (c + turn) % 3;
            const MeshTriangle& t = *triangles[p];
            // A corner whose masks cannot be made keeps word 0, like one that is not sharp.
            if (!corners[t.vertex[i]] || !masks.faceCornerLimitMasks(t, i, limit))
                continue;
            const std::map<uint32_t, std::pair<float, float>> terms = bothTangents(limit);
            words[3 * p + size_t(c)] = uint32_t(base + records.size());
            records.push_back(uint32_t(terms.size()));
            // Read before this record's weights are added, so it numbers the first of its own
            // pairs.
            records.push_back(uint32_t(weights.size() / 2));
            for (const auto& term : terms) {
                records.push_back(term.first);
                weights.push_back(term.second.first);
                weights.push_back(term.second.second);
            }
            ++cornerCount;
        }
    }
    // Drops the all-zero corner words, so that empty() holds when there is no record.
    if (cornerCount == 0) {
        words.clear();
        weights.clear();
        return false;
    }
    words.insert(words.end(), records.begin(), records.end());
    return true;
}
