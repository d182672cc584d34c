#include "prep/BFTModelData.h"
#include "prep/LoopRefinement.h"
#include "prep/LoopScheme.h"
#include "prep/TriangleTopology.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"

#include <algorithm>
#include <map>
#include <utility>

bool BFTModelData::build(const std::string& path, bool loopWeights)
{
    patches.clear();
    level1VertexCount = 0;
    Model3D* copy = ModelLoader::instance()->createModel(path);
    if (!copy)
        return false;
    const bool ok = build(*copy, loopWeights);
    delete copy;
    return ok;
}

bool BFTModelData::build(Model3D& coarse, bool loopWeights_, const std::function<void()>& afterLoopStep)
{
    patches.clear();
    level1Indices.clear();
    creaseVertices.clear();
    level1VertexCount = 0;
    loopWeights = loopWeights_;
    if (!refineOnce(&coarse, loopWeights))
        return false;
    level1VertexCount = int(coarse.positions.size());
    if (afterLoopStep)
        afterLoopStep();
    if (!TriangleTopology().buildPatches(&coarse, patches))
        return false;
    level1Indices = coarse.indices;
    creaseVertices = findCreaseVertices(patches, coarse.positions.size());
    return true;
}

std::vector<uint8_t> BFTModelData::findCreaseVertices(const std::vector<PatchTriangle>& patches,
                                                      size_t vertexCount)
{
    std::vector<uint8_t> crease(vertexCount, 0);
    for (const PatchTriangle& patch : patches)
        for (int i = 0; i < 3; ++i)
            if (usesCreaseWeights(int(patch.cornerType[i]), int(patch.valence[i])))
                crease[patch.controlPoints[i]] = 1;
    return crease;
}

std::vector<uint32_t> BFTModelData::identityIndices(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> indices(count, 0u);
    for (uint32_t i = first; i < count; ++i)
        indices[i] = i;
    return indices;
}

std::vector<uint32_t> BFTModelData::buildSeams(const std::vector<PatchTriangle>& patches)
{
    typedef std::pair<uint32_t, uint32_t> Edge;
    // The first (lowest-numbered) patch met for every edge and every corner vertex.
    std::map<Edge, std::pair<uint32_t, int>> edgeOwner;
    std::map<uint32_t, std::pair<uint32_t, int>> cornerOwner;
    for (uint32_t p = 0; p < patches.size(); ++p) {
        const uint32_t* c = patches[p].controlPoints;
        for (int e = 0; e < 3; ++e) {
            const Edge key(std::min(c[e], c[(e + 1) % 3]), std::max(c[e], c[(e + 1) % 3]));
            edgeOwner.emplace(key, std::make_pair(p, e));
            cornerOwner.emplace(c[e], std::make_pair(p, e));
        }
    }
    std::vector<uint32_t> seams(patches.size() * seamWordsPerPatch, 0u);
    for (size_t p = 0; p < patches.size(); ++p) {
        const uint32_t* c = patches[p].controlPoints;
        uint32_t* words = &seams[p * seamWordsPerPatch];
        for (int e = 0; e < 3; ++e) {
            const Edge key(std::min(c[e], c[(e + 1) % 3]), std::max(c[e], c[(e + 1) % 3]));
            const std::pair<uint32_t, int> owner = edgeOwner[key];
            const uint32_t ownerStart = patches[owner.first].controlPoints[owner.second];
            const uint32_t sameDirection = ownerStart == c[e] ? 4u : 0u;
            words[e] = owner.first << 3 | sameDirection | uint32_t(owner.second);
            const std::pair<uint32_t, int> corner = cornerOwner[c[e]];
            words[3 + e] = corner.first << 3 | uint32_t(corner.second);
        }
    }
    return seams;
}
