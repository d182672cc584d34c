#include "models/SurfacePreparation.h"

#include "bft/ModelRows.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "mesh/TextHelpers.h"

#include <cstdio>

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
    if (!mesh)
        return false;
    // Everything drawn and computed is relative to the centre of the mesh.
    mesh->centreOnExtent();
    return true;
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

ModelRows SurfacePreparation::buildModelRows(int level, int maxValence) const
{
    ModelRows rows;
    if (!rows.build(data, level, maxValence))
        std::printf("Patches without table rows are drawn flat at level %d.\n", level);
    return rows;
}
