#include "prep/BFTModelData.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/TriangleTopology.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

bool BFTModelData::build(const std::string& path)
{
    patches.clear();
    level1VertexCount = 0;
    Model3D* copy = ModelLoader::instance()->createModel(path);
    if (!copy)
        return false;
    const bool ok = build(*copy);
    delete copy;
    return ok;
}

namespace {

// The Loop step for its structure only: the refined indices, the number of
// refined vertices and the refined tags; where the masks could fail they are
// checked as the refinement checks them, but applied to nothing.
class RefinedVertexCounter : public LoopStepTarget {
public:
    explicit RefinedVertexCounter(size_t vertexCount) : count(vertexCount) {}
    void vertexPoint(uint32_t, const std::vector<WeightedVertex>&) override {}
    void edgePoint(const std::vector<WeightedVertex>&) override { ++count; }
    bool needsMasks() const override { return false; }
    size_t count;
};

} // namespace

bool BFTModelData::build(const Model3D& coarse, const std::function<void()>& afterLoopStep)
{
    if (!takeLoopStep(coarse))
        return false;
    if (afterLoopStep)
        afterLoopStep();
    return buildLevel1Patches();
}

bool BFTModelData::takeLoopStep(const Model3D& coarse)
{
    coarseTriangles.reset();
    patches.clear();
    level1Across.clear();
    level1Indices.clear();
    creaseVertices.clear();
    level1Sharpness = SharpnessTags();
    sharpPatches.clear();
    level1VertexCount = 0;
    // The same refusals as refineOnce: the drawn mesh carries positions and normals.
    if (coarse.positions.empty() || coarse.normals.empty() || coarse.indices.empty())
        return false;
    if (!indicesWithinVertexCount(coarse.indices, std::min(coarse.positions.size(), coarse.normals.size())))
        return false;
    RefinedVertexCounter counter(coarse.positions.size());
    std::vector<uint32_t> refinedIndices;
    SharpnessTags refinedTags;
    std::shared_ptr<LinkedTriangles> linked = std::make_shared<LinkedTriangles>();
    if (!loopStep(coarse.indices, coarse.positions.size(), counter, refinedIndices, &coarse.sharpness,
                  &refinedTags, &linked->records))
        return false;
    coarseTriangles = linked;
    level1VertexCount = int(counter.count);
    level1Indices.swap(refinedIndices);
    level1Sharpness = std::move(refinedTags);
    return true;
}

bool BFTModelData::buildLevel1Patches()
{
    const std::shared_ptr<LinkedTriangles> coarse = std::move(coarseTriangles);
    coarseTriangles.reset();
    if (!TriangleTopology().buildPatches(level1Indices, patches, coarse ? &coarse->records : nullptr,
                                         &level1Across)) {
        level1Indices.clear();
        level1Sharpness = SharpnessTags();
        return false;
    }
    const size_t vertexCount = size_t(level1VertexCount);
    creaseVertices = findCreaseVertices(patches, vertexCount, level1Sharpness);
    sharpPatches = findSharpPatches(patches, vertexCount, level1Sharpness);
    return true;
}

std::vector<uint8_t> BFTModelData::findSharpPatches(const PatchList& patches, size_t vertexCount,
                                                    const SharpnessTags& tags)
{
    std::vector<uint8_t> sharp(patches.size(), 0);
    if (tags.empty())
        return sharp;
    std::vector<uint8_t> sharpVertex(vertexCount, 0);
    for (const SharpCorner& c : tags.corners)
        if (c.vertex < vertexCount && c.sharpness > 0.0f)
            sharpVertex[c.vertex] = 1;
    // A slit dart refines by a rule of its own, which the tables do not know.
    for (unsigned v : tags.slitDarts)
        if (v < vertexCount)
            sharpVertex[v] = 1;
    std::multimap<uint32_t, uint32_t> sharpNeighbours;
    for (const SharpEdge& e : tags.edges) {
        if (!(e.sharpness > 0.0f))
            continue;
        sharpNeighbours.emplace(e.a, e.b);
        sharpNeighbours.emplace(e.b, e.a);
    }
    // Every edge at a corner leads to a control point, so a corner with a
    // sharp edge or a sharpness of its own is all it takes. Sharp edges
    // between ring points alone leave the patch smooth: the patch's points
    // at every level depend on its corners' masks and on edge points of
    // edges at its corners only.
    for (size_t p = 0; p < patches.size(); ++p) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = patches.corner(p, i);
            if (v < vertexCount && (sharpVertex[v] || sharpNeighbours.count(v) != 0))
                sharp[p] = 1;
        }
    }
    return sharp;
}

std::vector<uint8_t> BFTModelData::findCreaseVertices(const PatchList& patches, size_t vertexCount,
                                                      const SharpnessTags& tags)
{
    std::vector<uint8_t> crease(vertexCount, 0);
    std::vector<int> own(vertexCount, 0);  // the valence whose crease weights the fan gives
    for (size_t p = 0; p < patches.size(); ++p) {
        for (int i = 0; i < 3; ++i) {
            const int k = int(patches.valence(p, i));
            if (usesCreaseWeights(int(patches.cornerType(p, i)), k)) {
                crease[patches.corner(p, i)] = creaseWeightsOwn;
                own[patches.corner(p, i)] = k;
            }
        }
    }
    for (const CreaseWeightRule& r : tags.creaseWeights)
        if (r.vertex < vertexCount && r.valence != own[r.vertex])
            crease[r.vertex] = creaseWeightsSet;
    return crease;
}

std::vector<uint32_t> BFTModelData::identityIndices(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> indices(count, 0u);
    for (uint32_t i = first; i < count; ++i)
        indices[i] = i;
    return indices;
}

