/*
 * Times the drawing of a mesh by several methods and reports the figures side by side. For one
 * mesh, runMesh times the start-up stages, loads the model and calls runLevel for each requested
 * level; that builds the competing surfaces, compares their pictures, and then sends each setting
 * through measure and printSetting. The methods draw through the same scene and take their time
 * from one running frame counter. Readable text goes to the report stream, while CSV lines go to
 * standard output. The separate path runEvaluation times the surface evaluation alone, with no
 * competitors.
 */
#include "BenchRunner.h"

#include "FloorSurface.h"
#include "GpuMemory.h"
#include "OsdGpuSurface.h"
#include "OsdSurface.h"

#include "bft/BFTPool.h"

#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/ModelBFT.h"
#include "models/SkinningData.h"
#include "models/ViewSettings.h"
#include "prep/BFTModelData.h"
#include "prep/refine/StencilRows.h"
#include "prep/SurfaceLayout.h"

#include <GL/glew.h>

#include <algorithm>
#include <functional>
#include <cstdlib>

namespace {

// Frames drawn before each timed method, so that buffers and programs are warm.
const int warmUpFrames = 2;
// Animation time advances by one 60 Hz frame per drawn frame.
const float secondsPerFrame = 1.0f / 60.0f;

// Percentage of pixels whose colour differs by more than 8 of 255 in a channel:
// shading-normal and rounding differences stay below it, a misplaced or
// missing surface does not.
double differingPercent(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // The images hold four bytes per pixel, of which the fourth is not compared. Both must have
    // the same size, since only the length of a bounds the loop, and a must hold at least one
    // pixel for the division.
    size_t differing = 0;
    for (size_t p = 0; p + 3 < a.size(); p += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // The bytes are widened to int before subtracting, so the sign survives for abs. A
            // difference of 8 still counts as equal, 9 does not.
            if (std::abs(int(a[p + c]) - int(b[p + c])) > 8) {
                ++differing;
                // One channel is enough; leaving here keeps a pixel from being counted up to three
                // times.
                break;
            }
        }
    }
    return 100.0 * double(differing) / double(a.size() / 4);
}

}  // namespace

// Takes the values by copy because it sorts them, so the caller's runs keep their order. An empty
// list, such as the variant's runs when there is no variant, gives a default Spread.
Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count has no middle element, so the two around the middle are averaged: 1, 2, 4, 9
    // gives 0.5 * (2 + 4) = 3. One slow run therefore moves high but hardly the median.
    s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    s.low = values.front();
    s.high = values.back();
    return s;
}

// Both results are three characters wide, so the columns after them line up in the report.
const char* onOff(bool value)
{
    return value ? "on " : "off";
}

// Ours culls unless --no-culling.
ViewSettings BenchRunner::surfaceSettings(int level, bool suSh) const
{
    // The one place where the command line's drawing options become ViewSettings. The timed
    // frames, the image comparison and the byte and triangle counts all take their settings from
    // here, so they describe the same drawing.
    ViewSettings settings;
    settings.culling = options.culling;
    settings.adaptive = options.adaptive;
    settings.pixelsPerEdge = options.pixelsPerEdge;
    settings.geometryKind = ViewSettings::GeometryBFT;
    settings.setLevel(level);
    // The setting is stated the other way round from the parameter, hence the negation.
    settings.firstStepWithoutSuSh = !suSh;
    settings.uvInterpolation = options.uvInterpolation;
    return settings;
}

BenchRunner::BenchRunner(const BenchOptions& opts, FILE* reportFile) : options(opts), report(reportFile)
{
}

// Without a candidate program there is nothing to prepare and the call succeeds. With one, its
// failure is the result, and hasVariant then keeps the later steps from using the variant.
bool BenchRunner::init()
{
    if (options.surfaceVariant.empty())
        return true;
    hasVariant = variant.init(options.surfaceVariant);
    return hasVariant;
}

// The column order is tied to the printf at the end of printSetting: 18 names here, 18 values
// there. A column added or moved in one has to be changed in the other.
void BenchRunner::printCsvHeader() const
{
    std::printf("mesh,level,animate,sush,ms_ours,ms_floor,ms_opensubdiv,ratio_floor,ratio_opensubdiv,"
                "gpu_triangles,ms_osd_gpu,ratio_osd_gpu,view,ms_floor_culled,ratio_floor_culled,kept_patches,"
                "adaptive,drawn_triangles\n");
}

// Returns false when the model cannot be prepared or a level fails, and skips the levels after a
// failed one. Missing skinning data is only reported, and the animated settings are still
// measured.
bool BenchRunner::runMesh(const std::string& path)
{
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT model;
    // Also loads the model, not just the timings. It returns nothing, so success is read from the
    // mesh and the patches below.
    measureStartUp(path, model);
    if (!model.getMesh() || model.getPatches().empty()) {
        std::fprintf(report, "veltria-bench: cannot prepare %s\n", path.c_str());
        return false;
    }
    model.initAnimation();
    if (!model.getAnimation())
        std::fprintf(report, "no skinning data: the animated settings draw the unskinned capture\n");
    // Taken before any level is drawn, so this line describes the model as loaded; printLevelBytes
    // reports the figures per level.
    const ModelGpuBytes bytes = modelGpuBytes(model, SurfaceSettings());
    std::fprintf(report,
                 "GPU bytes of the model: %zu (vertex textures %zu, seam texture %zu, step stencil %zu, "
                 "buffers %zu)\n",
                 bytes.total(), bytes.vertexTextures, bytes.patchTexture, bytes.stencilTextures, bytes.buffers);
    bool ok = true;
    for (int level = options.firstLevel; level <= options.lastLevel && ok; ++level)
        ok = runLevel(path, model, level);
    return ok;
}

// Every run of the evaluation re-evaluates: the GPU step before it counts as
// a change of the control points.
bool BenchRunner::runEvaluation(const std::string& path)
{
    // Needs the evaluated route itself: asking for it and getting another one back means it is not
    // available here, and timing the substitute would measure something else.
    std::fprintf(report, "\n== %s\n", path.c_str());
    ModelBFT model;
    if (!loadModel(path, model) || ModelBFT::availableRoute(ModelBFT::routeEvaluated) != ModelBFT::routeEvaluated) {
        std::fprintf(report, "veltria-bench: cannot prepare %s or no evaluated route\n", path.c_str());
        return false;
    }
    // The mesh's tags followed, SuSh on.
    SurfaceSettings evaluated;
    evaluated.suSh = true;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        // Starts each level without the evaluation left by the level before it.
        model.releaseEvaluation();
        std::vector<double> wall, cpu;
        // Each evaluation is a run of its own here: 5 runs of 10 frames give 52 passes, of which
        // the first 2 are warm-up and 50 are kept.
        for (int run = 0; run < options.runs * options.frames + warmUpFrames; ++run) {
            model.updateControlPoints(evaluated, false);
            // Waits until the GPU step has finished, so that its cost does not run into the
            // evaluation timed next. The glFinish after evaluateSurface makes the clock wait for
            // the evaluation itself.
            glFinish();
            const double start = nowMs(), cpuStart = processCpuMs();
            model.evaluateSurface(evaluated, level);
            glFinish();
            if (run >= warmUpFrames) {
                wall.push_back(nowMs() - start);
                cpu.push_back(processCpuMs() - cpuStart);
            }
        }
        const Spread w = spreadOf(wall), c = spreadOf(cpu);
        const double vertices = double(model.getSurfaceLayout().getVertexCount(level));
        std::fprintf(report,
                     "L%d evaluation of %.0f vertices: wall %.2f ms [%.2f-%.2f] (%.1f ns per vertex), process "
                     "%.2f ms [%.2f-%.2f]\n",
                     level, vertices, w.median, w.low, w.high, w.median * 1e6 / vertices, c.median, c.low, c.high);
    }
    return true;
}

namespace {

// Best of three wall-clock timings: on a shared machine the slower runs
// mostly measure the other processes.
double bestOfThreeMs(const std::function<void()>& stage)
{
    // Larger than any real timing, so the first pass always replaces it.
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        // Drains work queued earlier, which would otherwise be charged to this stage; the second
        // glFinish charges the stage with the GPU work it queued itself.
        glFinish();
        const double start = nowMs();
        stage();
        glFinish();
        best = std::min(best, nowMs() - start);
    }
    return best;
}

}  // namespace

// Times reading, preparation and the step stencil one by one, then a complete load, and works out
// the upload from the difference. The model passed in is loaded once at the end, outside the
// timings. If the file cannot be read it stays unloaded, which runMesh detects.
void BenchRunner::measureStartUp(const std::string& path, ModelBFT& model)
{
    // This copy supplies the indices and positions for the stencil timing, so it has to live until
    // that and the counts are done. The caller owns what createModel returns, hence the delete
    // here and inside the timed reading.
    Model3D* mesh = ModelLoader::instance()->createModel(path);
    if (!mesh)
        return;
    const double readMs = bestOfThreeMs([&] { delete ModelLoader::instance()->createModel(path); });
    // The objects are local to the timed stages in this function, so their destruction is part of
    // each time.
    const double buildMs = bestOfThreeMs([&] {
        BFTModelData data;
        data.build(path);
    });
    const double stencilMs = bestOfThreeMs([&] {
        StencilRows rows;
        buildStencilRows(mesh->indices, mesh->positions.size(), rows);
    });
    const double loadMs = bestOfThreeMs([&] {
        ModelBFT scratch;
        scratch.load(path.c_str());
    });
    const size_t triangles = mesh->indices.size() / 3;
    const size_t vertices = mesh->positions.size();
    delete mesh;
    loadModel(path, model);
    // load reads the file twice (the mesh, and the private copy for the
    // level-1 topology), prepares and uploads; what is left after the
    // measured CPU stages is the upload.
    const double uploadMs = std::max(0.0, loadMs - readMs - buildMs - stencilMs);
    std::fprintf(report,
                 "%zu vertices, %zu triangles; start-up %.1f ms (best of 3): reading %.1f, preparation %.1f "
                 "(level-1 topology and patches %.1f, step stencil %.1f), texture and buffer upload %.1f\n",
                 vertices, triangles, loadMs, readMs, buildMs - readMs + stencilMs, buildMs - readMs, stencilMs,
                 uploadMs);
}

// Measures one level: four settings in the whole view (still and animated, each with SuSh on and
// off), then two in the close-up with SuSh on. The competitors are built anew for each level and
// freed on return.
bool BenchRunner::runLevel(const std::string& path, ModelBFT& model, int level)
{
    double start = nowMs();
    FloorSurface floor;
    // The competitors get level + 1 where ours gets level, so level 0 of ours is set against their
    // level 1 and level 4 against their level 5.
    if (!floor.build(path, level + 1))
        return false;
    const double floorMs = nowMs() - start;
    start = nowMs();
    OsdSurface osd;
    if (!osd.build(*model.getMesh(), level + 1))
        return false;
    const double osdMs = nowMs() - start;
    start = nowMs();
    OsdGpuSurface osdGpu;
    if (!osdGpu.build(*model.getMesh(), level + 1))
        return false;
    const double osdGpuMs = nowMs() - start;
    const ViewSettings settings = surfaceSettings(level, false);
    std::fprintf(report,
                 "level %d: %d GPU triangles; floor %zu triangles, %zu GPU bytes, built in %.0f ms; "
                 "OpenSubdiv %zu triangles, %zu GPU bytes, stencil table %zu bytes, built in %.0f ms\n",
                 level, model.getGpuTriangleCount(&settings), floor.triangleCount(), floor.gpuBytes(), floorMs,
                 osd.triangleCount(), osd.gpuBytes(), osd.stencilBytes(), osdMs);
    std::fprintf(report, "OpenSubdiv GPU (GLComputeEvaluator) built in %.0f ms\n", osdGpuMs);
    // Drops evaluation buffers of the previous level before anything is drawn, so that the byte
    // count below covers this level alone.
    model.releaseEvaluation();
    // Comes before the timings, so the report shows first whether the methods draw the same
    // surface.
    compareImages(model, floor, osd, osdGpu, level);
    printLevelBytes(model, floor, osd, osdGpu, level);
    if (hasVariant)
        checkVariant(model, level);
    // A path without a slash works too: find_last_of returns npos, and npos + 1 wraps to 0, which
    // keeps the whole string.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (int animate = 0; animate < 2; ++animate) {
        for (int suSh = 1; suSh >= 0; --suSh) {
            SettingFigures figures = measure(model, floor, osd, osdGpu, level, animate != 0, suSh != 0);
            printSetting(name, figures);
        }
    }
    // The view is state of the shared scene. It is set back to whole at the end because the next
    // level expects to start there; the early returns above all happen before it changes.
    scene.setView(BenchScene::View::closeUp);
    std::fprintf(report, "close-up:\n");
    // Compared again, since the pictures and the covered share of the window change with the view.
    compareImages(model, floor, osd, osdGpu, level);
    for (int animate = 0; animate < 2; ++animate) {
        SettingFigures figures = measure(model, floor, osd, osdGpu, level, animate != 0, true);
        printSetting(name, figures);
    }
    scene.setView(BenchScene::View::whole);
    return true;
}

// One still frame of each method with subdivided normals: the three must show
// the same picture, or the timings compare different work.
void BenchRunner::compareImages(ModelBFT& model, FloorSurface& floor, OsdSurface& osd, OsdGpuSurface& osdGpu,
                                int level)
{
    // SuSh is on here to match the true passed to both OpenSubdiv updates; the null skinning
    // argument gives the unanimated surface that ours draws at time 0.
    const ViewSettings settings = surfaceSettings(level, true);
    const BoundingBox& box = *model.getBoundingBox();
    std::vector<unsigned char> ours, floorImage, osdImage;
    scene.drawFrame(box, [&] {
        model.draw(0.0f, false, BenchScene::lightingModel, BenchScene::smoothness, false, &settings);
    }, &ours);
    scene.drawFrame(box, [&] { floor.draw(BenchScene::lightingModel, BenchScene::smoothness); }, &floorImage);
    osd.update(nullptr, true);
    scene.drawFrame(box, [&] { osd.draw(BenchScene::lightingModel, BenchScene::smoothness); }, &osdImage);
    std::vector<unsigned char> osdGpuImage;
    osdGpu.update(nullptr, true);
    scene.drawFrame(box, [&] { osdGpu.draw(BenchScene::lightingModel, BenchScene::smoothness); }, &osdGpuImage);
    // An all-white picture stands in for the empty window: the share of pixels that differ from it
    // is the covered area, which relies on a white background.
    const std::vector<unsigned char> blank(ours.size(), 255);
    std::fprintf(report,
                 "surface covers %.1f%% of the window; pixels differing from ours (SuSh, still): floor %.3f%%, "
                 "OpenSubdiv %.3f%%, OpenSubdiv GPU %.3f%% (its evaluation differs from the CPU stencils' by %g)\n",
                 differingPercent(ours, blank), differingPercent(ours, floorImage), differingPercent(ours, osdImage),
                 differingPercent(ours, osdGpuImage), osdGpu.compareWith(osd, true));
}

// GPU memory of each path at this level. Ours: the model (its evaluation
// buffers of this level only) and what all models share at this level.
void BenchRunner::printLevelBytes(const ModelBFT& model, const FloorSurface& floor, const OsdSurface& osd,
                                  const OsdGpuSurface& osdGpu, int level)
{
    const ModelGpuBytes bytes = modelGpuBytes(model, SurfaceSettings::of(surfaceSettings(level, true)));
    // The pool may not exist, and then nothing is shared. What it holds serves all models, but it
    // is counted in full here, so the ratio to the floor charges one model with all of it.
    const size_t shared = BFTPool::instance() ? sharedLevelGpuBytes(*BFTPool::instance(), level) : 0;
    const size_t ours = bytes.total() + shared;
    std::fprintf(report,
                 "GPU bytes at level %d: ours %zu (model %zu of which evaluation %zu, shared tables and patterns "
                 "%zu), floor %zu, OpenSubdiv CPU %zu + stencil table %zu in memory, OpenSubdiv GPU %zu + "
                 "stencil table %zu; ours/floor %.2f\n",
                 level, ours, bytes.total(), bytes.evaluation, shared, floor.gpuBytes(), osd.gpuBytes(),
                 osd.stencilBytes(), osdGpu.gpuBytes(), osdGpu.stencilBytes(), double(ours) / double(floor.gpuBytes()));
}

// Hands out the time of the next frame and moves the model's animation there if asked. The counter
// runs on across methods, runs and levels and is never reset here: call 0 gives 0 s, call 60 gives
// 1 s. Still frames advance it as well.
float BenchRunner::nextTime(ModelBFT& model, bool animate)
{
    const float t = float(frameNumber++) * secondsPerFrame;
    if (animate)
        model.updateAnimation(t);
    return t;
}

// Returns the mean wall-clock milliseconds per frame and stores the mean process time in cpuMs.
// Both are averages over one run; the median over several runs is formed later by spreadOf.
double BenchRunner::timeFrames(const std::function<void()>& drawFrame, double& cpuMs)
{
    // Lets first-use work happen outside the clock, and the glFinish after it keeps the warm-up's
    // GPU work out as well.
    for (int f = 0; f < warmUpFrames; ++f)
        drawFrame();
    glFinish();
    const double start = nowMs();
    const double cpuStart = processCpuMs();
    for (int f = 0; f < options.frames; ++f)
        drawFrame();
    // options.frames is at least 1 when it comes from the command line, so the division is
    // defined.
    cpuMs = (processCpuMs() - cpuStart) / options.frames;
    return (nowMs() - start) / options.frames;
}

// Builds the settings anew for every frame, so this small cost is part of our own timing.
void BenchRunner::drawOurs(ModelBFT& model, int level, bool animate, bool suSh, float t)
{
    const ViewSettings settings = surfaceSettings(level, suSh);
    scene.drawFrame(*model.getBoundingBox(), [&] {
        model.draw(t, animate, BenchScene::lightingModel, BenchScene::smoothness, false, &settings);
    });
}

// Times all methods under one setting and gathers every figure that printSetting needs. Each
// method is a lambda that draws one frame, and they all go through timeFrames in the same way.
SettingFigures BenchRunner::measure(ModelBFT& model, FloorSurface& floor, OsdSurface& osd, OsdGpuSurface& osdGpu,
                                    int level, bool animate, bool suSh)
{
    SettingFigures figures;
    figures.level = level;
    figures.animate = animate;
    figures.suSh = suSh;
    const ViewSettings settings = surfaceSettings(level, suSh);
    figures.gpuTriangles = model.getGpuTriangleCount(&settings);
    const BoundingBox& box = *model.getBoundingBox();
    // Null for still settings, and also for animated ones when the model has no skinning data; the
    // OpenSubdiv surfaces are then updated without skinning.
    SkinningData* skinning = animate ? model.getAnimation() : nullptr;

    auto ours = [&]() { drawOurs(model, level, animate, suSh, nextTime(model, animate)); };
    auto drawFloor = [&]() {
        // The floor draws the same unskinned surface in every frame, but the animation is still
        // advanced, so that its cost is in the floor's time as it is in the others'.
        nextTime(model, animate);
        scene.drawFrame(box, [&] { floor.draw(BenchScene::lightingModel, BenchScene::smoothness); });
    };
    auto drawFloorCulled = [&]() {
        nextTime(model, animate);
        scene.setBackFaceCulling(true);
        scene.drawFrame(box, [&] { floor.draw(BenchScene::lightingModel, BenchScene::smoothness); });
        // Culling is a state of the scene, so it has to be off again before the next method draws.
        scene.setBackFaceCulling(false);
    };
    // A still frame of every path only draws: OpenSubdiv evaluates once, as
    // ours does.
    bool osdEvaluated = false;
    auto drawOsd = [&]() {
        nextTime(model, animate);
        if (skinning)
            skinning->computeMatrices();
        // In still settings the first warm-up frame does the update, so the timed frames only
        // draw. The flag starts at false in every call of measure, which makes a changed suSh take
        // effect.
        if (animate || !osdEvaluated)
            osd.update(skinning, suSh);
        osdEvaluated = true;
        scene.drawFrame(box, [&] { osd.draw(BenchScene::lightingModel, BenchScene::smoothness); });
    };
    bool osdGpuEvaluated = false;
    auto drawOsdGpu = [&]() {
        nextTime(model, animate);
        if (skinning)
            skinning->computeMatrices();
        if (animate || !osdGpuEvaluated)
            osdGpu.update(skinning, suSh);
        osdGpuEvaluated = true;
        scene.drawFrame(box, [&] { osdGpu.draw(BenchScene::lightingModel, BenchScene::smoothness); });
    };
    auto candidate = [&]() {
        nextTime(model, animate);
        drawVariant(model, level, animate, suSh);
    };
    // Per path, the wall-clock and process milliseconds of every run.
    struct Runs {
        std::vector<double> wall, cpu;
        void add(const std::function<void()>& frame, BenchRunner& runner)
        {
            double cpuMs = 0.0;
            wall.push_back(runner.timeFrames(frame, cpuMs));
            cpu.push_back(cpuMs);
        }
    };
    Runs oursRuns, floorRuns, floorCulledRuns, osdRuns, osdGpuRuns, variantRuns;
    // One run of each method per round, not all runs of one method in a row: a slow spell of the
    // machine then touches all of them instead of spoiling a single one.
    for (int run = 0; run < options.runs; ++run) {
        oursRuns.add(ours, *this);
        floorRuns.add(drawFloor, *this);
        floorCulledRuns.add(drawFloorCulled, *this);
        osdRuns.add(drawOsd, *this);
        osdGpuRuns.add(drawOsdGpu, *this);
        // Without a variant its lists stay empty, and its spreads keep their default values, which
        // printSetting does not print.
        if (hasVariant)
            variantRuns.add(candidate, *this);
    }
    figures.ours = spreadOf(oursRuns.wall);
    figures.floor = spreadOf(floorRuns.wall);
    figures.floorCulled = spreadOf(floorCulledRuns.wall);
    figures.floorCulledCpu = spreadOf(floorCulledRuns.cpu);
    figures.view = scene.getView();
    figures.keptPatches = model.getKeptPatchCount(SurfaceSettings::of(settings), level);
    // Under adaptive drawing the patches have different levels, so the drawn count is asked for
    // separately. Otherwise it is the full count of the level, including patches that culling
    // leaves out.
    figures.drawnTriangles = settings.adaptive ? model.getAdaptiveTriangleCount(settings) : figures.gpuTriangles;
    figures.patches = model.getPatchCount(&settings);
    figures.osd = spreadOf(osdRuns.wall);
    figures.osdGpu = spreadOf(osdGpuRuns.wall);
    figures.osdGpuCpu = spreadOf(osdGpuRuns.cpu);
    figures.variant = spreadOf(variantRuns.wall);
    figures.oursCpu = spreadOf(oursRuns.cpu);
    figures.floorCpu = spreadOf(floorRuns.cpu);
    figures.osdCpu = spreadOf(osdRuns.cpu);
    figures.variantCpu = spreadOf(variantRuns.cpu);
    // These extra measurements come after the timed rounds, so that they cannot disturb the frame
    // times.
    measurePasses(model, osd, figures);
    figures.surfaceVertexInvocations = countSurfaceInvocations(model, level, suSh);
    if (hasVariant)
        measureVariantSurface(model, figures);
    return figures;
}

// Writes one setting as a block of report lines and, with --csv, as one line on standard output.
// All ratios have ours on top, so a value below 1 means ours is faster: 2 ms against 4 ms prints
// 0.50.
void BenchRunner::printSetting(const std::string& mesh, const SettingFigures& f) const
{
    const double ratioFloor = f.ours.median / f.floor.median;
    const double ratioOsd = f.ours.median / f.osd.median;
    const double ratioOsdGpu = f.ours.median / f.osdGpu.median;
    const double ratioFloorCulled = f.ours.median / f.floorCulled.median;
    const bool closeUp = f.view == BenchScene::View::closeUp;
    std::fprintf(report,
                 "L%d %s SuSh %s%s | ms/frame ours %.2f [%.2f-%.2f] floor %.2f [%.2f-%.2f] floor culled %.2f "
                 "[%.2f-%.2f] OpenSubdiv %.2f [%.2f-%.2f] OpenSubdiv GPU %.2f [%.2f-%.2f] | ours/floor %.2f "
                 "ours/floor culled %.2f ours/OSD %.2f ours/OSD GPU %.2f | %.1f M GPU tri/s | %d of %d patches "
                 "kept, %lld triangles drawn%s\n",
                 f.level, f.animate ? "animated" : "still   ", onOff(f.suSh), closeUp ? " close-up" : "",
                 f.ours.median, f.ours.low, f.ours.high, f.floor.median, f.floor.low, f.floor.high,
                 f.floorCulled.median, f.floorCulled.low, f.floorCulled.high, f.osd.median, f.osd.low, f.osd.high,
                 f.osdGpu.median, f.osdGpu.low, f.osdGpu.high, ratioFloor, ratioFloorCulled, ratioOsd, ratioOsdGpu,
                 double(f.gpuTriangles) / f.ours.median * 1e-3, f.keptPatches, f.patches, f.drawnTriangles,
                 options.adaptive ? " (adaptive)" : "");
    std::fprintf(report,
                 "      process time ms/frame ours %.2f floor %.2f floor culled %.2f OpenSubdiv %.2f OpenSubdiv GPU "
                 "%.2f | ours/floor %.2f ours/floor culled %.2f ours/OSD %.2f ours/OSD GPU %.2f\n",
                 f.oursCpu.median, f.floorCpu.median, f.floorCulledCpu.median, f.osdCpu.median, f.osdGpuCpu.median,
                 f.oursCpu.median / f.floorCpu.median, f.oursCpu.median / f.floorCulledCpu.median,
                 f.oursCpu.median / f.osdCpu.median, f.oursCpu.median / f.osdGpuCpu.median);
    std::fprintf(report,
                 "      passes ms (timer query / glFinish): capture %.2f / %.2f, GPU step %.2f / %.2f, "
                 "evaluation %.2f / %.2f, surface %.2f / %.2f (%lld vertex shader runs) | OpenSubdiv: CPU "
                 "update + upload %.2f, draw %.2f\n",
                 f.passQueryMs[0], f.passFinishMs[0], f.passQueryMs[1], f.passFinishMs[1], f.passQueryMs[2],
                 f.passFinishMs[2], f.passQueryMs[3], f.passFinishMs[3], f.surfaceVertexInvocations,
                 f.osdUpdateMs, f.osdDrawMs);
    std::fprintf(report,
                 "      passes in process time ms: capture %.2f, GPU step %.2f, evaluation %.2f, surface %.2f\n",
                 f.passProcessMs[0], f.passProcessMs[1], f.passProcessMs[2], f.passProcessMs[3]);
    if (hasVariant)
        std::fprintf(report,
                     "      variant: ms/frame %.2f [%.2f-%.2f], variant/ours %.3f; process time %.2f, "
                     "variant/ours %.3f; surface pass alone, process time: %.2f ms, catalogue program %.2f ms, "
                     "variant/catalogue %.3f\n",
                     f.variant.median, f.variant.low, f.variant.high, f.variant.median / f.ours.median,
                     f.variantCpu.median, f.variantCpu.median / f.oursCpu.median, f.variantSurfaceMs,
                     f.catalogueSurfaceMs, f.variantSurfaceMs / f.catalogueSurfaceMs);
    // Flushed after each setting, so the finished results of a long run can be read while it goes
    // on.
    std::fflush(report);
    if (options.csv) {
        // The values must keep the order of printCsvHeader. Switches are written as 0 or 1, and
        // the times are medians only, without the low and high ends.
        std::printf("%s,%d,%d,%d,%.3f,%.3f,%.3f,%.3f,%.3f,%lld,%.3f,%.3f,%s,%.3f,%.3f,%d,%d,%lld\n", mesh.c_str(),
                    f.level, f.animate ? 1 : 0, f.suSh ? 1 : 0, f.ours.median, f.floor.median, f.osd.median,
                    ratioFloor, ratioOsd, f.gpuTriangles, f.osdGpu.median, ratioOsdGpu,
                    closeUp ? "close-up" : "whole", f.floorCulled.median, ratioFloorCulled, f.keptPatches,
                    options.adaptive ? 1 : 0, f.drawnTriangles);
        std::fflush(stdout);
    }
}
