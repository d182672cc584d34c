// veltria-bench --side-program: what the side fetch built into the evaluated
// route's drawing program costs a surface that does not use it. The plain
// drawing program and the one built with the side fetch (bSideNormals 0, as
// every surface without sides drew before the fetch was left out of its
// program) draw the same evaluated surface in alternating runs.

#include "BenchRunner.h"

#include "models/ModelBFT.h"
#include "models/surface/SurfaceResources.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool BenchRunner::runSidePrograms(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT model;
    const SurfaceResources::Programs* programs = SurfaceResources::instance()->programs();
    if (!loadModel(path, model) || model.getPatches().empty() || !programs || !programs->sidedDrawing) {
        std::fprintf(report, "veltria-bench: cannot prepare %s or its two drawing programs\n", path.c_str());
        return false;
    }
    // The mesh drawn without its tags (no side surface), SuSh on.
    SurfaceSettings smooth;
    smooth.creases = false;
    smooth.suSh = true;
    model.initAnimation();
    ProgramObject* drawing[2] = {programs->sidedDrawing, programs->drawing};
    std::fprintf(report, "%zu patches; every patch drawn (no culling), lit as the view lights\n",
                 model.getPatches().size());
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        for (int animate = 0; animate < 2; ++animate) {
            // Whole frames: control points, evaluation when they changed, draw.
            std::vector<double> wall[2], process[2];
            for (int run = 0; run < options.runs; ++run) {
                for (int k = 0; k < 2; ++k) {
                    const int which = (run + k) % 2;
                    double cpuMs = 0.0;
                    wall[which].push_back(timeFrames([&] {
                        nextTime(model, animate != 0);
                        scene.drawFrame(*model.getBoundingBox(), [&] {
                            model.updateControlPoints(smooth, animate != 0);
                            model.evaluateSurface(smooth, level);
                            model.drawEvaluated(smooth, drawing[which], level, false, BenchScene::lightingModel,
                                                BenchScene::smoothness, false);
                        });
                    }, cpuMs));
                    process[which].push_back(cpuMs);
                }
            }
            // The draw alone, the two programs in turn within each frame, in
            // process time between glFinish calls.
            std::vector<double> surface[2];
            for (int i = 0; i < options.frames * options.runs; ++i) {
                scene.drawFrame(*model.getBoundingBox(), [&] {
                    model.evaluateSurface(smooth, level);
                    for (int k = 0; k < 2; ++k) {
                        const int which = (i + k) % 2;
                        glFinish();
                        const double start = processCpuMs();
                        model.drawEvaluated(smooth, drawing[which], level, false, BenchScene::lightingModel,
                                            BenchScene::smoothness, false);
                        glFinish();
                        surface[which].push_back(processCpuMs() - start);
                    }
                });
            }
            const double with = medianOf(wall[0]), without = medianOf(wall[1]);
            const double withCpu = medianOf(process[0]), withoutCpu = medianOf(process[1]);
            const double withDraw = medianOf(surface[0]), withoutDraw = medianOf(surface[1]);
            std::fprintf(report,
                         "L%d %s | ms/frame side fetch built in %.2f left out %.2f, in/out %.3f | process time "
                         "%.2f / %.2f, in/out %.3f | draw alone, process time %.2f / %.2f, in/out %.3f\n",
                         level, animate ? "animated" : "still   ", with, without, with / without, withCpu,
                         withoutCpu, withCpu / withoutCpu, withDraw, withoutDraw, withDraw / withoutDraw);
        }
        model.releaseEvaluation();
    }
    return true;
}
