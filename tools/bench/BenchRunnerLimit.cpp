// veltria-bench --limit: the cost of drawing the surface at its limit
// against the same frame at level L + 1, and the size and build time of the
// limit weights.

#include "BenchRunner.h"

#include "bft/ModelRows.h"
#include "gpu/BufferTexture.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceResources.h"
#include "models/ViewSettings.h"
#include "prep/BFTModelData.h"

#include <vector>

// The shared limit table of the level (computed and uploaded here if no
// frame has asked for it yet) and the model's own limit rows beside its
// level-(L + 1) rows.
void BenchRunner::printLimitWeights(ModelBFT& model, int level)
{
    SurfaceResources& resources = *SurfaceResources::instance();
    const SurfaceResources::SharedLevel* shared = resources.level(level);
    const BufferTexture* table = resources.limitTable(level);
    if (!shared || !table)
        return;
    BFTModelData data;
    Model3D copy;
    model.getMesh()->copyGeometryTo(copy);
    data.build(copy);
    ModelRows rows[2];
    double rowsMs[2];
    for (int limit = 0; limit < 2; ++limit) {
        const double start = nowMs();
        rows[limit].build(data, level, shared->maxValence, true, limit != 0);
        rowsMs[limit] = nowMs() - start;
    }
    std::fprintf(report,
                 "L%d limit table: %zu bytes (level L + 1: %zu), computed and uploaded in %.1f ms; own rows limit / "
                 "L + 1: %zu / %zu patches, %zu / %zu bytes, built in %.1f / %.1f ms\n",
                 level, table->getBytes(), shared->table->getBytes(), 1000.0 * resources.getLimitTableSeconds(),
                 rows[1].ownPatchCount(), rows[0].ownPatchCount(), rows[1].byteCount(), rows[0].byteCount(),
                 rowsMs[1], rowsMs[0]);
}

// Two models of the same mesh, one at the limit and one at level L + 1,
// drawn in alternating timed runs, so that both see the same load of a
// shared machine; nothing is rebuilt between runs.
bool BenchRunner::runLimit(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT models[2];
    if (!loadModel(path, models[0]) || !loadModel(path, models[1]) || models[0].getPatches().empty()) {
        std::fprintf(report, "veltria-bench: cannot prepare %s\n", path.c_str());
        return false;
    }
    std::fprintf(report, "%zu triangles, %zu patches\n", models[0].getMesh()->indices.size() / 3,
                 models[0].getPatches().size());
    for (ModelBFT& model : models)
        model.initAnimation();
    if (!models[0].getAnimation())
        std::fprintf(report, "no skinning data: the animated settings draw the unskinned capture\n");
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        printLimitWeights(models[0], level);
        ViewSettings settings[2];
        for (int k = 0; k < 2; ++k) {
            settings[k].geometryKind = ViewSettings::GeometryBFT;
            settings[k].setLevel(level);
            settings[k].firstStepWithoutSuSh = false;
            settings[k].limit = k == 0;
        }
        compareOnOff(models, settings, level, "limit");
    }
    return true;
}
