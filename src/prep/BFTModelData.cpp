#include "prep/BFTModelData.h"
#include "prep/LoopRefinement.h"
#include "prep/TriangleTopology.h"
#include "mesh/ModelLoader.h"

bool BFTModelData::build(const std::string& path, bool loopWeights)
{
    patches.clear();
    level1VertexCount = 0;
    Model3D* copy = ModelLoader::instance()->createModel(path);
    if (!copy)
        return false;
    bool ok = refineOnce(copy, loopWeights);
    if (ok) {
        level1VertexCount = int(copy->positions.size());
        ok = TriangleTopology().buildPatches(copy, patches);
    }
    delete copy;
    return ok;
}

std::vector<uint32_t> BFTModelData::packPatches(const std::vector<PatchTriangle>& patches, int side)
{
    const size_t words = size_t(side) * size_t(side) * 4;
    if (side <= 0 || patches.size() * PatchTriangle::wordCount > words)
        return std::vector<uint32_t>();
    std::vector<uint32_t> packed(words, 0u);
    for (size_t p = 0; p < patches.size(); ++p)
        patches[p].copyWords(&packed[p * PatchTriangle::wordCount]);
    return packed;
}

std::vector<uint32_t> BFTModelData::identityIndices(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> indices(count, 0u);
    for (uint32_t i = first; i < count; ++i)
        indices[i] = i;
    return indices;
}
