#pragma once
// Measures one mesh: start-up cost, GPU memory, and for every level,
// animation off/on and SuSh on/off the frame time of our surface, of the
// draw-only floor and of OpenSubdiv's CPU stencils, each over several runs of
// a fixed number of frames taken in turn (so that the machine's load affects
// all alike), and the time of each pass of our frame. The floor is measured
// twice, the second time with GL back-face culling on; the close-up view
// (BenchScene) adds still and animated rows with subdivided normals.

#include "BenchOptions.h"
#include "BenchScene.h"
#include "PassTimer.h"
#include "VariantSurface.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class FloorSurface;
class Model3D;
class ModelBFT;
class OsdGpuSurface;
class OsdSurface;
class ViewSettings;

struct Spread {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// Median and range of values (zeros when there are none).
Spread spreadOf(std::vector<double> values);
// "on " or "off", for the aligned report lines.
const char* onOff(bool value);

struct SettingFigures {
    int level = 0;
    bool animate = false;
    bool suSh = false;
    BenchScene::View view = BenchScene::View::whole;
    // Wall-clock and process-time milliseconds per frame; floorCulled is the
    // floor with GL back-face culling on.
    Spread ours, floor, floorCulled, osd, osdGpu, variant;
    Spread oursCpu, floorCpu, floorCulledCpu, osdCpu, osdGpuCpu, variantCpu;
    // Patches our culled draw kept, of all (-1 when not culled).
    int keptPatches = -1;
    int patches = 0;
    long long gpuTriangles = 0;
    long long drawnTriangles = 0;  // what ours drew (below gpuTriangles under --adaptive or culling)
    // Our passes (capture, GPU step, surface) from timer queries and from
    // glFinish brackets; OpenSubdiv's CPU update with upload, and its draw.
    double passQueryMs[PassTimer::passCount] = {};
    double passFinishMs[PassTimer::passCount] = {};
    double passProcessMs[PassTimer::passCount] = {};
    double osdUpdateMs = 0.0;
    // Vertex shader runs of one surface pass (pipeline statistics), or -1.
    long long surfaceVertexInvocations = -1;
    double osdDrawMs = 0.0;
    // Surface pass alone in process time: candidate and catalogue program.
    double variantSurfaceMs = 0.0;
    double catalogueSurfaceMs = 0.0;
};

class BenchRunner {
public:
    // Human-readable figures go to report (stdout, or stderr with --csv).
    BenchRunner(const BenchOptions& options, FILE* report);
    // Loads the candidate surface program when one is named; false when it
    // does not compile.
    bool init();

    void printCsvHeader() const;
    // False when the mesh cannot be loaded or prepared.
    bool runMesh(const std::string& path);
    // The evaluation pass alone (--evaluation-only).
    bool runEvaluation(const std::string& path);
    // Ours with the mesh's sharpness tags followed and switched off (--creases).
    bool runCreases(const std::string& path);
    // Ours at the limit against level L + 1 (--limit).
    bool runLimit(const std::string& path);
    // Ours with the mesh's texture coordinates against the same mesh without
    // them (--texcoords).
    bool runTexCoords(const std::string& path);
    // Ours with the mesh's image against the texture switch off (--texture).
    bool runTexture(const std::string& path);
    // The evaluated draw with the side fetch built into its program and
    // left out (--side-program).
    bool runSidePrograms(const std::string& path);
    // The capture and GPU step as render-to-texture passes against compute
    // passes, alone and in animated frames (--gpu-step).
    bool runGpuStep(const std::string& path);

private:
    // Reads the mesh into model (with --creases, tagging it by --tag-angle
    // when it has no tags).
    bool loadModel(const std::string& path, ModelBFT& model) const;
    void printCreasePreparation(const Model3D& mesh, int level);
    void printLimitWeights(ModelBFT& model, int level);
    // The coarse mesh's frame with its image against without (--texture).
    void compareCoarse(const Model3D& mesh);
    // Times models[0] drawn with settings[0] ("on") against models[1] with
    // settings[1] ("off") at level, still and animated, in alternating runs,
    // and prints the medians and on/off ratios; what names the switch.
    void compareOnOff(ModelBFT (&models)[2], const ViewSettings (&settings)[2], int level, const char* what);
    void measureStartUp(const std::string& path, ModelBFT& model);
    bool runLevel(const std::string& path, ModelBFT& model, int level);
    SettingFigures measure(ModelBFT& model, FloorSurface& floor, OsdSurface& osd, OsdGpuSurface& osdGpu, int level,
                           bool animate, bool suSh);
    void measurePasses(ModelBFT& model, OsdSurface& osd, SettingFigures& figures);
    long long countSurfaceInvocations(ModelBFT& model, int level, bool suSh);
    void measureVariantSurface(ModelBFT& model, SettingFigures& figures);
    void drawVariant(ModelBFT& model, int level, bool animate, bool suSh);
    void checkVariant(ModelBFT& model, int level);
    // Draws the frames of one timed run; returns wall-clock ms per frame and
    // stores process-time ms per frame in cpuMs.
    double timeFrames(const std::function<void()>& drawFrame, double& cpuMs);
    void drawOurs(ModelBFT& model, int level, bool animate, bool suSh, float t);
    void drawOursTimed(ModelBFT& model, int level, bool animate, bool suSh);
    float nextTime(ModelBFT& model, bool animate);
    void printLevelBytes(const ModelBFT& model, const FloorSurface& floor, const OsdSurface& osd,
                         const OsdGpuSurface& osdGpu, int level);
    void compareImages(ModelBFT& model, FloorSurface& floor, OsdSurface& osd, OsdGpuSurface& osdGpu, int level);
    void printSetting(const std::string& mesh, const SettingFigures& figures) const;
    // Our view at level with SuSh on or off, culling as the options say.
    ViewSettings surfaceSettings(int level, bool suSh) const;

    const BenchOptions& options;
    FILE* report;
    BenchScene scene;
    PassTimer passTimer;
    VariantSurface variant;
    bool hasVariant = false;
    int frameNumber = 0;
};
