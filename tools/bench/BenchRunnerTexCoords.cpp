// veltria-bench --texcoords: the cost of drawing the surface with its texture
// coordinates, against the same mesh read without them.

#include "BenchRunner.h"

#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/ModelBFT.h"
#include "models/ViewSettings.h"

#include <cstdio>

// Two models of the mesh, the second with its texture coordinates dropped,
// drawn in alternating timed runs under the rule of --uv-interpolation, so
// that both see the same load of a shared machine.
bool BenchRunner::runTexCoords(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT models[2];
    Model3D* meshes[2] = {ModelLoader::instance()->createModel(path), ModelLoader::instance()->createModel(path)};
    if (meshes[1]) {
        meshes[1]->texCoordIndices.clear();
        meshes[1]->texCoords.clear();
    }
    const bool textured = meshes[0] && !meshes[0]->texCoordIndices.empty();
    const bool adopted[2] = {models[0].adopt(meshes[0], path.c_str()), models[1].adopt(meshes[1], path.c_str())};
    if (!adopted[0] || !adopted[1] || models[0].getPatches().empty() || !textured) {
        std::fprintf(report, "veltria-bench: cannot prepare %s with texture coordinates\n", path.c_str());
        return false;
    }
    std::fprintf(report, "%zu triangles, %zu patches, texture coordinates %s\n",
                 models[0].getMesh()->indices.size() / 3, models[0].getPatches().size(),
                 uvInterpolationName(options.uvInterpolation));
    for (ModelBFT& model : models)
        model.initAnimation();
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        const ViewSettings settings[2] = {surfaceSettings(level, true), surfaceSettings(level, true)};
        compareOnOff(models, settings, level, "texcoords");
    }
    return true;
}
