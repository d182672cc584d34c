/*
 * Takes ownership of a coarse mesh, then derives the patches and the vertex layout from it. read
 * or adopt must come before prepare, and prepare before the methods that give turns or rows, which
 * compare against the patches. Level-1 triangles are not kept but taken again from the mesh on
 * demand.
 */
#include "models/surface/SurfacePreparation.h"

#include "bft/ModelRows.h"
#include "framework/LoadProgress.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "mesh/TextHelpers.h"

#include <cstdio>
#include <utility>

SurfacePreparation::SurfacePreparation() = default;

SurfacePreparation::~SurfacePreparation()
{
    // Runs while the mesh still exists: members are destroyed after this body.
    if (mesh)
        mesh->emptyHook();
}

bool SurfacePreparation::read(const char* path)
{
    if (!fileExists(path)) {
        std::printf("File does not exist %s\n", path);
        return false;
    }
    return adopt(std::unique_ptr<Model3D>(ModelLoader::instance()->createModel(path)));
}

bool SurfacePreparation::adopt(std::unique_ptr<Model3D> readMesh, bool centre)
{
    mesh = std::move(readMesh);
    if (!mesh)
        return false;
    // Everything drawn and computed is relative to the centre of the mesh.
    if (centre)
        mesh->centreOnExtent();
    return true;
}

bool SurfacePreparation::prepare(const std::function<void()>& afterLoopStep)
{
    if (!mesh)
        return false;
    LoadProgress::report("Loop step and patches", 0.0);
    if (!data.build(*mesh, afterLoopStep))
        return false;
    LoadProgress::report("surface layout", 0.0);
    const bool built = layout.build(data.patches, uint32_t(data.level1VertexCount), &data.level1Across);
    // Swapping with an empty vector gives the memory back, which clear() need not do. The result
    // is held in built so that both lists go even when the layout fails.
    std::vector<uint32_t>().swap(data.level1Across);
    // The level-1 triangles serve only patches with rows of their own; most
    // meshes have none, so they are taken again from the mesh when needed.
    std::vector<uint32_t>().swap(data.level1Indices);
    return built;
}

std::vector<uint32_t> SurfacePreparation::takeLevel1Indices() const
{
    // A separate object takes the step, so data stays as prepare left it. One triangle per patch
    // is required: 100 patches need 300 indices.
    BFTModelData step;
    if (!mesh || !step.takeLoopStep(*mesh) || step.level1Indices.size() != 3 * data.patches.size())
        return std::vector<uint32_t>();
    // Without the move, returning a member of a local would copy the list.
    return std::move(step.level1Indices);
}

std::vector<uint8_t> SurfacePreparation::patchTurns() const
{
    const std::vector<uint32_t> level1Indices = takeLevel1Indices();
    if (level1Indices.empty())
        return std::vector<uint8_t>();
    std::vector<uint8_t> turns(data.patches.size(), 0);
    for (size_t p = 0; p < turns.size(); ++p)
        for (uint8_t k = 0; k < 3; ++k)
            if (data.patches[p].controlPoints[0] == level1Indices[3 * p + k])
                turns[p] = k;
    return turns;
}

ModelRows SurfacePreparation::buildModelRows(int level, int maxValence, bool followSharpness, bool limit,
                                             std::vector<uint32_t>& level1Indices) const
{
    ModelRows rows;
    // An empty store also means an earlier attempt failed, so it is tried again.
    if (level1Indices.empty() && ModelRows::needsLevel1Mesh(data, maxValence, followSharpness))
        level1Indices = takeLevel1Indices();
    if (!rows.build(data, level1Indices, level, maxValence, followSharpness, limit))
        std::printf("Patches without table rows are drawn flat at level %d.\n", level);
    return rows;
}
