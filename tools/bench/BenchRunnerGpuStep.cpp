// veltria-bench --gpu-step: the two routes of the capture and the GPU Loop
// step (render-to-texture passes and compute passes) on the same mesh, loaded
// once per route and timed in alternating runs: the capture and step alone
// (skinned, wall clock between glFinish calls and process time), then whole
// animated frames per level (control points, evaluation, the draw of every
// patch).

#include "BenchRunner.h"

#include "PassTimer.h"
#include "models/ModelBFT.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/SurfaceResources.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Takes its own copy of the samples because it sorts them, so the caller's vector keeps its order.
double median(std::vector<double> values)
{
    // With no samples, values[0] would read past the end, so the result is 0.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values, not their mean: of 4 sorted
    // samples it picks index 2, the third smallest.
    return values[values.size() / 2];
}

// Read from a steady clock, which is never set back, so the difference of two readings is a valid
// duration; a single reading means nothing by itself.
double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every other option keeps its default, so the two models compared differ only in the route they
// ask for.
ModelBFT::Options onRoute(GpuStepRoute route)
{
    ModelBFT::Options options;
    options.gpuStep = route;
    return options;
}

}  // namespace

// Index 0 is the passes route and index 1 the compute route in models and in every sample array
// below; the printed ratios rely on that order.
bool BenchRunner::runGpuStep(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT models[2]{ModelBFT(onRoute(GpuStepRoute::passes)), ModelBFT(onRoute(GpuStepRoute::compute))};
    const SurfaceResources::Programs* programs = SurfaceResources::instance()->programs();
    for (ModelBFT& model : models) {
        if (!loadModel(path, model) || !programs) {
            std::fprintf(report, "veltria-bench: cannot prepare %s or the evaluated route\n", path.c_str());
            return false;
        }
        model.initAnimation();
    }
    // Asking for the compute route does not prove it was taken, so the control points are asked
    // which route they use. Without this check the run could time one route against itself.
    const ControlPoints* computed = models[1].getControlPoints(SurfaceSettings());
    if (!computed || computed->getRoute() != GpuStepRoute::compute) {
        std::fprintf(report, "veltria-bench: the compute route of the GPU step does not run here\n");
        return false;
    }
    std::fprintf(report, "%d level-0 and %d level-1 vertices; passes against compute, skinned\n",
                 models[0].getLevel0VertexCount(), models[0].getLevel1VertexCount());
    for (bool suSh : {true, false}) {
        SurfaceSettings settings;
        settings.suSh = suSh;
        // The capture and the step alone.
        std::vector<double> wall[2], process[2];
        for (int i = 0; i < options.frames * options.runs; ++i) {
            for (int k = 0; k < 2; ++k) {
                // The route that goes first changes with each i: 0 then 1 for i = 0, 1 then 0 for
                // i = 1, so neither always runs second.
                const int which = (i + k) % 2;
                nextTime(models[which], true);
                // Completes GL work queued earlier, nextTime's included, so that it is not charged
                // to this sample. The glFinish after the step makes the sample include the step's
                // GPU work, not just its submission.
                glFinish();
                const double start = wallMs(), cpuStart = processCpuMs();
                models[which].updateControlPoints(settings, true);
                glFinish();
                wall[which].push_back(wallMs() - start);
                process[which].push_back(processCpuMs() - cpuStart);
            }
        }
        // Ratios are compute over passes: medians of 2.00 and 1.50 ms print 0.750, so a value
        // below 1 means compute took less time.
        std::fprintf(report,
                     "SuSh %-3s capture + step | ms passes %.2f compute %.2f, compute/passes %.3f | process "
                     "time %.2f / %.2f, %.3f\n",
                     suSh ? "on" : "off", median(wall[0]), median(wall[1]), median(wall[1]) / median(wall[0]),
                     median(process[0]), median(process[1]), median(process[1]) / median(process[0]));
        // Whole animated frames, every patch drawn.
        for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
            std::vector<double> frameWall[2], frameProcess[2];
            for (int run = 0; run < options.runs; ++run) {
                for (int k = 0; k < 2; ++k) {
                    const int which = (run + k) % 2;
                    ModelBFT& model = models[which];
                    double cpuMs = 0.0;
                    // Gives one per-frame figure for a whole run, so each median here is over
                    // options.runs values, while the step alone has options.frames * options.runs
                    // samples.
                    frameWall[which].push_back(timeFrames([&] {
                        nextTime(model, true);
                        scene.drawFrame(*model.getBoundingBox(), [&] {
                            // The order matters: the evaluation works from the control points just
                            // updated, and the draw shows the evaluated surface. Both routes use
                            // the same drawing program.
                            model.updateControlPoints(settings, true);
                            model.evaluateSurface(settings, level);
                            model.drawEvaluated(settings, programs->drawing, level, false, BenchScene::lightingModel,
                                                BenchScene::smoothness, false);
                        });
                    }, cpuMs));
                    // timeFrames fills cpuMs through its reference parameter, so it can be stored
                    // only after that call.
                    frameProcess[which].push_back(cpuMs);
                }
            }
            std::fprintf(report,
                         "SuSh %-3s L%d animated | ms/frame passes %.2f compute %.2f, compute/passes %.3f | "
                         "process time %.2f / %.2f, %.3f\n",
                         suSh ? "on" : "off", level, median(frameWall[0]), median(frameWall[1]),
                         median(frameWall[1]) / median(frameWall[0]), median(frameProcess[0]),
                         median(frameProcess[1]), median(frameProcess[1]) / median(frameProcess[0]));
            // Frees what was evaluated for this level in both models before the next level, or the
            // next SuSh setting, starts.
            for (ModelBFT& model : models)
                model.releaseEvaluation();
        }
    }
    return true;
}
