/*
 * Takes one mesh from file to patch data: read() or adopt() must succeed first, then prepare()
 * builds the patches and their layout, and buildModelRows() works on the result.
 */
#include "models/SurfacePreparation.h"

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
    if (mesh)
        mesh->emptyHook();
}

bool SurfacePreparation::read(const char* path)
{
    if (!fileExists(path)) {
        std::printf("File does not exist %s\n", path);
        return false;
    }
    // A null from the loader is caught in adopt().
    return adopt(std::unique_ptr<Model3D>(ModelLoader::instance()->createModel(path)));
}

bool SurfacePreparation::adopt(std::unique_ptr<Model3D> readMesh)
{
    // The mesh held before is dropped even when the new one is null.
    mesh = std::move(readMesh);
    if (!mesh)
        return false;
    // Everything drawn and computed is relative to the centre of the mesh.
    mesh->centreOnExtent();
    return true;
}

bool SurfacePreparation::prepare(bool loopWeights, const std::function<void()>& afterLoopStep)
{
    if (!mesh)
        return false;
    LoadProgress::report("Loop step and patches", 0.0);
    if (!data.build(*mesh, loopWeights, afterLoopStep))
        return false;
    LoadProgress::report("surface layout", 0.0);
    // Needs the patches and level 1 data that data.build() has just filled.
    const bool built = layout.build(data.patches, uint32_t(data.level1VertexCount), &data.level1Across);
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint32_t>().swap(data.level1Across);
    return built;
}

ModelRows SurfacePreparation::buildModelRows(int level, int maxValence, bool followSharpness, bool limit) const
{
    ModelRows rows;
    // A false result is only reported; the rows are returned all the same.
    if (!rows.build(data, level, maxValence, followSharpness, limit))
        std::printf("Patches without table rows are drawn flat at level %d.\n", level);
    return rows;
}
