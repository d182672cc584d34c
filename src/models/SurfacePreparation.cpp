#include "models/SurfacePreparation.h"

#include "bft/ModelRows.h"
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
    mesh.reset(ModelLoader::instance()->createModel(path));
    return mesh != nullptr;
}

bool SurfacePreparation::adopt(std::unique_ptr<Model3D> readMesh)
{
    mesh = std::move(readMesh);
    return mesh != nullptr;
}

bool SurfacePreparation::prepare(bool loopWeights)
{
    if (!mesh)
        return false;
    Model3D level1;
    mesh->copyGeometryTo(level1);
    if (!data.build(level1, loopWeights))
        return false;
    return layout.build(data.patches, uint32_t(data.level1VertexCount));
}

ModelRows SurfacePreparation::buildModelRows(int level, int maxValence, bool followSharpness) const
{
    ModelRows rows;
    if (!rows.build(data, level, maxValence, followSharpness))
        std::printf("Patches without table rows are drawn flat at level %d.\n", level);
    return rows;
}
