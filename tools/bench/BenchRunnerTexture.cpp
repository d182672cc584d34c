// veltria-bench --texture: the cost of drawing the surface with the mesh's
// image against the same frame with the texture switch off. A mesh without
// texture coordinates is given planar ones per triangle corner (and shows
// the checker), so that every mesh can be measured.

#include "BenchRunner.h"

#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/DiffuseTexture.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"
#include "models/ViewSettings.h"

#include <algorithm>

namespace {

// The corner's position projected onto the xy plane, four repeats of the
// image across the mesh's extent: every corner its own value.
void givePlanarTexCoords(Model3D& mesh)
{
    const BoundingBox& box = *mesh.boundingBox;
    const float extent = std::max({box.max.x - box.min.x, box.max.y - box.min.y, 1e-6f});
    mesh.texCoords.clear();
    mesh.texCoordIndices.clear();
    for (size_t i = 0; i < mesh.indices.size(); ++i) {
        const Vec3& p = mesh.positions[mesh.indices[i]];
        mesh.texCoords.push_back(4.0f * (p.x - box.min.x) / extent);
        mesh.texCoords.push_back(4.0f * (p.y - box.min.y) / extent);
        mesh.texCoordIndices.push_back(uint32_t(i));
    }
}

}  // namespace

// Two models of the same mesh, drawn with the texture switch on and off in
// alternating timed runs, so that both see the same load of a shared machine.
bool BenchRunner::runTexture(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT models[2];
    bool planar = false;
    for (ModelBFT& model : models) {
        Model3D* mesh = ModelLoader::instance()->createModel(path);
        if (mesh && !DiffuseTexture::hasTexCoords(*mesh)) {
            givePlanarTexCoords(*mesh);
            planar = true;
        }
        if (!mesh || !model.adopt(mesh, path.c_str())) {
            std::fprintf(report, "veltria-bench: cannot prepare %s\n", path.c_str());
            return false;
        }
        model.initAnimation();
    }
    std::fprintf(report, "%zu triangles, %zu patches; texture coordinates %s\n",
                 models[0].getMesh()->indices.size() / 3, models[0].getPatches().size(),
                 planar ? "planar per corner (made here), the checker" : "of the file, its image or the checker");
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        ViewSettings settings[2];
        for (int k = 0; k < 2; ++k) {
            settings[k].geometryKind = ViewSettings::GeometryBFT;
            settings[k].setLevel(level);
            settings[k].culling = options.culling;
            settings[k].texture = k == 0;
        }
        compareOnOff(models, settings, level, "texture");
    }
    compareCoarse(*models[0].getMesh());
    return true;
}

// The coarse mesh of the same frame, still, with the texture switch on and
// off in alternating runs.
void BenchRunner::compareCoarse(const Model3D& mesh)
{
    ModelCoarse coarse;
    if (!coarse.load(mesh))
        return;
    ViewSettings settings[2];
    std::vector<double> wall[2], process[2];
    for (int run = 0; run < options.runs; ++run)
        for (int k = 0; k < 2; ++k) {
            settings[k].geometryKind = ViewSettings::GeometryCoarse;
            settings[k].texture = k == 0;
            double cpuMs = 0.0;
            wall[k].push_back(timeFrames([&] {
                scene.drawFrame(*coarse.getBoundingBox(), [&] {
                    coarse.draw(0.0f, false, BenchScene::lightingModel, BenchScene::smoothness, false, &settings[k]);
                });
            }, cpuMs));
            process[k].push_back(cpuMs);
        }
    const double on = spreadOf(wall[0]).median, off = spreadOf(wall[1]).median;
    const double onCpu = spreadOf(process[0]).median, offCpu = spreadOf(process[1]).median;
    std::fprintf(report,
                 "coarse still | ms/frame texture on %.2f off %.2f, on/off %.3f | process time on %.2f off %.2f, "
                 "on/off %.3f\n",
                 on, off, on / off, onCpu, offCpu, onCpu / offCpu);
}
