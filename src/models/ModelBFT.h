#pragma once
// The subdivision surface of one mesh, computed on the GPU whenever its
// inputs change and drawn every frame.
//
// Load time (SurfacePreparation): the coarse mesh is read (with its
// sharpness tags); a private copy is refined once on the CPU only to learn
// the level-1 topology, from which one patch per level-1 triangle and the
// numbering of the surface's vertices are built.
//
// When an input changed (animation time, SuSh setting, shaders), the control
// points are brought up to date (ControlPoints): the level-0 vertices
// (skinned while the animation runs) are captured into float textures and one
// GPU Loop step writes the level-1 vertices.
//
// The surface itself takes one of two routes (SurfaceRenderer.h): evaluated
// where the driver runs compute shaders, instanced otherwise. Both read the
// same patch inputs (PatchInputs) and the shared tables (SurfaceResources).

#include "models/FramePass.h"
#include "models/IModel.h"
#include "prep/GpuLayout.h"
#include "prep/PatchList.h"

#include <memory>
#include <vector>

class ControlPoints;
class DataAsTexture;
class EvaluatedSurface;
class InstancedSurface;
class Model3D;
class PatchInputs;
class ProgramObject;
class SkinningData;
class SubdivisionStencil;
class SurfaceLayout;
class SurfacePreparation;

class ModelBFT : public IModel {
public:
    enum SurfaceRoute { routeEvaluated, routeInstanced };
    static constexpr int levelCount = GpuLayout::levelCount;

    // The route asked for (evaluated unless the environment variable
    // VELTRIA_SURFACE_ROUTE is "instanced"; tests and tools may change it),
    // and the route drawing takes: evaluated only where compute shaders run.
    static SurfaceRoute getPreferredRoute();
    static void setPreferredRoute(SurfaceRoute route);
    static SurfaceRoute activeRoute();

    ModelBFT();
    ~ModelBFT() override;
    ModelBFT(const ModelBFT&) = delete;
    ModelBFT& operator=(const ModelBFT&) = delete;

    // --- Loading: prints "File does not exist" for a missing file, the readers'
    // and the topology's messages otherwise; false on any failure.
    bool load(const char* path);
    // The same for a mesh read (and perhaps given sharpness tags) elsewhere;
    // the model owns it from here on, whatever the result. name is used in
    // messages.
    bool adopt(Model3D* readMesh, const char* name);
    // The preparation and GPU data of the mesh read; path names it in messages.
    bool prepareGpuData(const char* path);

    // Whether the surface follows the mesh's sharpness tags (on at start;
    // draw and drawFrame take it from the view's settings). The first GPU
    // step and the levels of each setting are built when first drawn and
    // kept, so views with different settings switch without rebuilding; the
    // next draw recomputes the control points and the surface.
    void setCreasesEnabled(bool on);
    bool getCreasesEnabled() const { return creasesEnabled; }

    // --- IModel.
    void draw(float time, bool animate, int lightingModel, float smoothness, bool overlayPass,
              const ViewSettings* settings) override;
    const BoundingBox* getBoundingBox() const override;
    const std::vector<Vec3>* getVertices() const override;
    // Level-1 patches: 4 per coarse triangle.
    int getPatchCount(const ViewSettings* settings) const override;
    // Patches times 4^level.
    int getGpuTriangleCount(const ViewSettings* settings) const override;
    bool initAnimation() override;
    bool updateAnimation(float time) override;

    // --- The render-to-texture passes (ControlPoints). Each returns silently
    // when its program, the frame buffer package or its data is missing.
    // Level-0 capture: vertex i of the buffers to texel i of positions0/normals0.
    void captureControlMesh();
    void captureControlPositions();
    void captureSkinnedControlMesh();
    void captureSkinnedControlPositions();
    // GPU Loop step 0 -> 1: positions and subdivided normals in one pass ...
    void firstStepSuSh();
    // ... or positions, then normals recomputed from the level-1 positions.
    void firstStepPositions();
    void firstStepNormals();
    // The passes that bring the control points up to date: the level-0
    // capture (skinned when animate is set; with normals unless the step
    // recomputes them) and the GPU step 0 -> 1.
    void updateControlPoints(bool animate, bool firstStepWithoutSuSh,
                             const PassObserver& observer = PassObserver());
    // Draws the surface at the level on the active route: on the evaluated
    // route the evaluation (when the control points changed) and the draw,
    // each inside the observer's calls when one is given.
    void drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness,
                     const PassObserver& observer = PassObserver());
    // Every pass of a frame whatever changed: the control points brought up
    // to date (animate as in draw), then drawUniform.
    void drawFrame(bool animate, const ViewSettings* settings, int lightingModel, float smoothness,
                   const PassObserver& observer = PassObserver());

    // Whether the surface is evaluated at its limit (every vertex at its limit
    // position, with the exact limit normal) or at level L + 1, on both
    // routes; draw takes it from the view's settings, the route calls below
    // from here.
    void setLimit(bool on);

    // --- Evaluated route: brings the level's surface buffer up to date with
    // the current control points (one compute dispatch when they changed
    // since). False when compute shaders, a program, a table or memory are missing.
    bool evaluateSurface(int level);
    // Draws the evaluated surface of the level with the given program (one
    // linked from the drawing files), as drawPatches does. False when the
    // level was not evaluated or something is missing.
    bool drawEvaluated(ProgramObject* program, int level, bool showNormals, int lightingModel, float smoothness,
                       bool asPoints);
    // Frees the evaluated surfaces of every level and both crease settings
    // (they are rebuilt when drawn).
    void releaseEvaluation();
    // GPU bytes of the surface buffers of this model: the evaluated route's
    // own buffers and the patch inputs both routes read, every level and
    // crease setting held (the seam texture is getSeamTexture).
    size_t getEvaluationBytes() const;
    const SurfaceLayout& getSurfaceLayout() const;
    // Patches the last culled draw of the level took, in whole batches of
    // an instance (a read-back from the GPU, for tests and tools); -1 when
    // no draw of it was culled.
    int getKeptPatchCount(int level) const;
    // Control point updates so far (each capture or GPU step counts).
    unsigned getControlPointGeneration() const;
    // --- Instanced route: draws the surface with the given program (one
    // linked from the surface program's files): as the pattern's triangle
    // strip per patch or, with asPoints, every pattern vertex once per patch
    // in order (patch p, pattern vertex r is vertex p * patternVertexCount + r)
    // inside a transform feedback of points into the buffer the caller has
    // bound. False when the program, table, pattern or a texture is missing.
    bool drawPatches(ProgramObject* program, int level, bool showNormals, int lightingModel,
                     float smoothness, bool asPoints);

    // --- Read access for tools and tests (null before a successful load).
    const Model3D* getMesh() const;
    const PatchList& getPatches() const;
    const SubdivisionStencil* getStencil() const;
    SkinningData* getAnimation() const { return animation; }
    const DataAsTexture* getPositions0() const;
    const DataAsTexture* getNormals0() const;
    const DataAsTexture* getPositions1() const;
    const DataAsTexture* getNormals1() const;
    const DataAsTexture* getSeamTexture() const;
    int getLevel0VertexCount() const;
    int getLevel1VertexCount() const;

private:
    // A pass run from outside draw: the next draw brings the control points
    // up to date again.
    void passRun();

    // Inputs of the control points at the last update by draw: a draw with the
    // same inputs reuses them (and the evaluated surface).
    struct ControlInputs {
        bool valid = false;
        bool animate = false;
        bool withoutSuSh = false;
        float time = 0.0f;
        int programs = 0;
        bool operator==(const ControlInputs& other) const
        {
            return valid == other.valid && animate == other.animate && withoutSuSh == other.withoutSuSh
                && time == other.time && programs == other.programs;
        }
    };
    ControlInputs currentInputs(bool animate, bool withoutSuSh) const;

    SkinningData* animation = nullptr;  // owned by the AnimationRegistry
    bool loopWeights = true;
    std::unique_ptr<SurfacePreparation> preparation;
    std::unique_ptr<ControlPoints> points;
    // The patch inputs and routes of the crease setting shown ...
    bool creasesEnabled = true;
    bool limit = false;
    std::unique_ptr<PatchInputs> inputs;
    std::unique_ptr<EvaluatedSurface> evaluated;
    std::unique_ptr<InstancedSurface> instanced;
    // ... and those of the other setting, once it was shown.
    std::unique_ptr<PatchInputs> otherInputs;
    std::unique_ptr<EvaluatedSurface> otherEvaluated;
    std::unique_ptr<InstancedSurface> otherInstanced;
    // The routes of the setting shown, over the current control points.
    // Hands the limit switch to every route held.
    void applyLimit();
    void createRoutes();
    // Frees the routes and inputs of both settings.
    void releaseRoutes();
    ControlInputs lastInputs;
};
