// veltria-bench --creases: the cost of following a mesh's sharpness tags,
// against the same mesh with the tags switched off.

#include "AngleTags.h"
#include "BenchRunner.h"

#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/ModelRows.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/ModelBFT.h"
#include "models/ViewSettings.h"
#include "prep/BFTModelData.h"
#include "prep/refine/StencilRows.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Best of three wall-clock timings of a CPU stage.
double bestOfThree(const std::function<void()>& stage)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double start = nowMs();
        stage();
        best = std::min(best, nowMs() - start);
    }
    return best;
}

} // namespace

bool BenchRunner::loadModel(const std::string& path, ModelBFT& model) const
{
    Model3D* mesh = ModelLoader::instance()->createModel(path);
    if (mesh && mesh->sharpness.empty() && (options.creases || options.limit) && options.tagAngle > 0.0f)
        mesh->sharpness = tagsByAngle(*mesh, options.tagAngle);
    return model.adopt(mesh, path.c_str());
}

// The preparation's CPU stages and the rows of the patches shaped by
// sharpness, with the tags and without.
void BenchRunner::printCreasePreparation(const Model3D& mesh, int level)
{
    BFTPool* pool = BFTPool::instance();
    BasisFunctionTable* table = pool ? pool->getTable(level) : nullptr;
    if (!table)
        return;
    Model3D smooth;
    smooth.indices = mesh.indices;
    smooth.positions = mesh.positions;
    smooth.normals = mesh.normals;
    const Model3D* inputs[2] = {&mesh, &smooth};
    double prepareMs[2], stencilMs[2], rowsMs[2];
    size_t rowBytes[2], ownPatches[2];
    for (int k = 0; k < 2; ++k) {
        BFTModelData data;
        prepareMs[k] = bestOfThree([&] {
            Model3D copy;
            inputs[k]->copyGeometryTo(copy);
            data.build(copy);
        });
        stencilMs[k] = bestOfThree([&] {
            StencilRows rows;
            buildStencilRows(inputs[k]->indices, inputs[k]->positions.size(), rows, &inputs[k]->sharpness);
        });
        ModelRows rows;
        rowsMs[k] = bestOfThree([&] { rows.build(data, level, table->maxValence); });
        rowBytes[k] = rows.byteCount();
        ownPatches[k] = rows.ownPatchCount();
    }
    std::fprintf(report,
                 "L%d preparation ms (best of 3) tagged / untagged: level-1 data %.1f / %.1f, step stencil %.1f / "
                 "%.1f, own rows %.1f / %.1f; own rows %zu / %zu patches, %zu / %zu bytes\n",
                 level, prepareMs[0], prepareMs[1], stencilMs[0], stencilMs[1], rowsMs[0], rowsMs[1], ownPatches[0],
                 ownPatches[1], rowBytes[0], rowBytes[1]);
}

// Two models of the same mesh, one following the tags and one with them
// switched off, drawn in alternating timed runs, so that both see the same
// load of a shared machine; nothing is rebuilt between runs.
bool BenchRunner::runCreases(const std::string& path)
{
    // The route as the program takes it: VELTRIA_SURFACE_ROUTE=instanced
    // times the instanced route where compute shaders run.
    ModelBFT::Options routed;
    routed.route = ModelBFT::routeNamed(std::getenv("VELTRIA_SURFACE_ROUTE"));
    ModelBFT models[2]{ModelBFT(routed), ModelBFT(routed)};
    std::fprintf(report, "\n== %s (%s route)\n", path.c_str(),
                 models[0].getActiveRoute() == ModelBFT::routeInstanced ? "instanced" : "evaluated");
    if (!loadModel(path, models[0]) || !loadModel(path, models[1]) || models[0].getPatches().empty()) {
        std::fprintf(report, "veltria-bench: cannot prepare %s\n", path.c_str());
        return false;
    }
    const Model3D& mesh = *models[0].getMesh();
    std::fprintf(report, "%zu triangles, %zu sharp edges, %zu sharp vertices (%s)\n", mesh.indices.size() / 3,
                 mesh.sharpness.edges.size(), mesh.sharpness.corners.size(),
                 mesh.sharpness.method == CreaseMethod::chaikin ? "chaikin" : "uniform");
    if (mesh.sharpness.empty()) {
        std::fprintf(report, "no sharpness tags: nothing to compare (try --tag-angle)\n");
        return true;
    }
    for (ModelBFT& model : models)
        model.initAnimation();
    if (!models[0].getAnimation())
        std::fprintf(report, "no skinning data: the animated settings draw the unskinned capture\n");
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        printCreasePreparation(mesh, level);
        ViewSettings settings[2];
        for (int k = 0; k < 2; ++k) {
            settings[k].geometryKind = ViewSettings::GeometryBFT;
            settings[k].setLevel(level);
            settings[k].firstStepWithoutSuSh = false;
            settings[k].creases = k == 0;
        }
        compareOnOff(models, settings, level, "creases");
        // The surfaces' own GPU buffers at the level, of the route drawn
        // (with creases on, the side surface of the opened mesh's too), then
        // freed for the next.
        std::fprintf(report, "L%d GPU bytes of the surfaces: creases on %zu off %zu\n", level,
                     models[0].getEvaluationBytes(), models[1].getEvaluationBytes());
        for (ModelBFT& model : models)
            model.releaseEvaluation();
    }
    return true;
}

void BenchRunner::compareOnOff(ModelBFT (&models)[2], const ViewSettings (&settings)[2], int level, const char* what)
{
    for (int animate = 0; animate < 2; ++animate) {
        std::vector<double> wall[2], process[2];
        for (int run = 0; run < options.runs; ++run) {
            for (int k = 0; k < 2; ++k) {
                double cpuMs = 0.0;
                wall[k].push_back(timeFrames([&] {
                    const float t = nextTime(models[k], animate != 0);
                    scene.drawFrame(*models[k].getBoundingBox(), [&] {
                        models[k].draw(t, animate != 0, BenchScene::lightingModel, BenchScene::smoothness, false,
                                       &settings[k]);
                    });
                }, cpuMs));
                process[k].push_back(cpuMs);
            }
        }
        const double on = medianOf(wall[0]), off = medianOf(wall[1]);
        const double onCpu = medianOf(process[0]), offCpu = medianOf(process[1]);
        std::fprintf(report,
                     "L%d %s | ms/frame %s on %.2f off %.2f, on/off %.3f | process time on %.2f off %.2f, "
                     "on/off %.3f\n",
                     level, animate ? "animated" : "still   ", what, on, off, on / off, onCpu, offCpu,
                     onCpu / offCpu);
    }
}
