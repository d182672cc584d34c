#include "prep/BFTModelData.h"
#include "prep/LoopRefinement.h"
#include "prep/LoopScheme.h"
#include "prep/TriangleTopology.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"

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

