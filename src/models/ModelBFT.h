#pragma once
// The subdivision surface of one mesh, computed on the GPU whenever its
// inputs change and drawn every frame.
//
// Load time (SurfacePreparation): the coarse mesh is read (with its
// sharpness tags); a private copy is refined once on the CPU only to learn
// the level-1 topology, from which one patch per level-1 triangle and the
// numbering of the surface's vertices are built.
//
// The model keeps a surface per SurfaceSettings key (creases, limit, SuSh),
// built when a draw first names it (KeptSurface): two views with different
// settings each draw their own, and a draw changes nothing another view
// draws. Each kept surface reads control points kept per crease and SuSh
// setting (SurfacePoints), brought up to date (ControlPoints) only when their
// inputs changed (animation time, shader programs): the level-0 vertices
// (skinned while the animation runs) are captured into float textures and
// one GPU Loop step writes the level-1 vertices.
//
// The surface itself takes one of two routes (SurfaceRenderer.h): evaluated
// where the driver runs compute shaders and the model's options ask for it,
// instanced otherwise. Both read the same patch inputs (PatchInputs) and the
// shared tables (SurfaceResources).

#include "models/DiffuseTexture.h"
#include "models/surface/FramePass.h"
#include "models/surface/GpuStepRoute.h"
#include "models/IModel.h"
#include "models/surface/SurfaceSettings.h"
#include "prep/GpuLayout.h"
#include "prep/PatchList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CornerFaces;
class BackgroundStencilRows;
class ControlPoints;
class KeptSurface;
class Model3D;
class ProgramObject;
class SkinningData;
class SubdivisionStencil;
class SurfaceLayout;
class SurfacePoints;
class SurfacePreparation;
class UvSource;

class ModelBFT : public IModel {
public:
    enum SurfaceRoute { routeEvaluated, routeInstanced };
    static constexpr int levelCount = GpuLayout::levelCount;

    // Fixed for the model's life.
    struct Options {
        // The route asked for; drawing takes it where it runs (availableRoute).
        SurfaceRoute route = routeEvaluated;
        // Level 0 without the limit copied from the level-1 vertices (else
        // evaluated like every other level, for comparing the two).
        bool level0FromLevel1 = true;
        // Where creases apply, the normals of each side of an infinitely
        // sharp edge from a side surface (KeptSurface.h), on both routes;
        // off: one normal per surface vertex. The same switch gives each
        // face at an infinitely sharp vertex its own normal there.
        bool sideNormals = true;
        // The route of the capture and the GPU step asked for; the control
        // points take it where it runs (ControlPoints::getRoute).
        GpuStepRoute gpuStep = GpuStepRoute::compute;
    };
    // "instanced" names the instanced route; anything else (null too) the evaluated one.
    static SurfaceRoute routeNamed(const char* name);
    // The preferred route where it runs: the evaluated route only where compute shaders run.
    static SurfaceRoute availableRoute(SurfaceRoute preferred);

    ModelBFT();
    explicit ModelBFT(const Options& options);
    ~ModelBFT() override;
    ModelBFT(const ModelBFT&) = delete;
    ModelBFT& operator=(const ModelBFT&) = delete;

    // The route this model's surfaces take.
    SurfaceRoute getActiveRoute() const { return availableRoute(options.route); }

    // --- Loading: prints "File does not exist" for a missing file, the readers'
    // and the topology's messages otherwise; false on any failure.
    bool load(const char* path);
    // The same for a mesh read (and perhaps given sharpness tags) elsewhere;
    // the model owns it from here on, whatever the result. name is used in
    // messages.
    bool adopt(Model3D* readMesh, const char* name);
    // The preparation and GPU data of the mesh read; path names it in messages.
    bool prepareGpuData(const char* path);

    // --- The surfaces kept. The surface of the settings, built when first
    // asked for and kept (with its control points) until the model goes;
    // null before a load or when it cannot be built. A mesh without tags has
    // one surface for both crease settings.
    KeptSurface* getSurface(const SurfaceSettings& settings);
    SurfacePoints* getSurfacePoints(const SurfaceSettings& settings);
    size_t getSurfaceCount() const { return surfaces.size(); }

    // --- IModel. draw draws the surface its settings name, its control
    // points brought up to date first (not in the overlay pass), and leaves
    // the model as it was.
    void draw(float time, bool animate, int lightingModel, float smoothness, bool overlayPass,
              const ViewSettings* settings) override;
    const BoundingBox* getBoundingBox() const override;
    const std::vector<Vec3>* getVertices() const override;
    // Level-1 patches: 4 per coarse triangle.
    int getPatchCount(const ViewSettings* settings) const override;
    // Patches times 4^level.
    int getGpuTriangleCount(const ViewSettings* settings) const override;
    // With the settings' adaptive switch on the evaluated route, the
    // triangles of the last adaptive draw as far as the GPU has finished it
    // (no wait: a count one draw behind, or the uniform count before the
    // first); else getGpuTriangleCount.
    long long getDrawnTriangleCount(const ViewSettings* settings) const override;
    // The triangles of the last adaptive draw of the settings' surface,
    // waiting for the GPU (tools and tests); -1 when none was drawn.
    long long getAdaptiveTriangleCount(const ViewSettings& settings);
    bool initAnimation() override;
    bool updateAnimation(float time) override;

    // Draws the surface of the settings at the level on the active route
    // from its control points as they are, with the mesh's image where the
    // settings' texture switch is on and the mesh has texture coordinates: on the evaluated route the
    // evaluation (when the control points changed) and the draw, each inside
    // the observer's calls when one is given.
    void drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness,
                     const PassObserver& observer = PassObserver());
    // Every pass of a frame whatever changed: the control points of the
    // settings computed (animate as in draw), then drawUniform.
    void drawFrame(bool animate, const ViewSettings* settings, int lightingModel, float smoothness,
                   const PassObserver& observer = PassObserver());

    // --- The calls below take the SurfaceSettings of the surface they work
    // on (tools and tests, which draw without a view): like draw, they ask
    // for the kept surface (or its control points) of those settings and
    // change nothing another surface shows.
    // The control points (the passes, for tests) of the settings; null before a load.
    ControlPoints* getControlPoints(const SurfaceSettings& settings);
    // The model's capture and step passes on the control points of the
    // settings (the default surface's without), on their route
    // (Options::gpuStep); each returns silently before a load. Level-0 capture: vertex i of the buffers to texel i of the
    // level-0 textures ...
    void captureControlMesh(const SurfaceSettings& settings = SurfaceSettings());
    void captureControlPositions(const SurfaceSettings& settings = SurfaceSettings());
    void captureSkinnedControlMesh(const SurfaceSettings& settings = SurfaceSettings());
    void captureSkinnedControlPositions(const SurfaceSettings& settings = SurfaceSettings());
    // ... GPU Loop step 0 -> 1: positions and subdivided normals in one pass,
    // or positions, then normals recomputed from the level-1 positions.
    void firstStepSuSh(const SurfaceSettings& settings = SurfaceSettings());
    void firstStepPositions(const SurfaceSettings& settings = SurfaceSettings());
    void firstStepNormals(const SurfaceSettings& settings = SurfaceSettings());
    // Runs the capture (skinned when animate is set; with normals unless the
    // step recomputes them) and the GPU step 0 -> 1 of the settings' control
    // points, with SuSh as the settings say.
    void updateControlPoints(const SurfaceSettings& settings, bool animate,
                             const PassObserver& observer = PassObserver());
    // --- Evaluated route: brings the level's surface buffer up to date with
    // the current control points, every vertex (one compute dispatch when
    // they changed since; a frame's culled draw evaluates only what can show). False when compute shaders, a program, a table or memory are missing.
    bool evaluateSurface(const SurfaceSettings& settings, int level);
    // Draws the evaluated surface of the level with the given program (one
    // linked from the drawing files), as drawPatches does. False when the
    // level was not evaluated or something is missing.
    bool drawEvaluated(const SurfaceSettings& settings, ProgramObject* program, int level, bool showNormals,
                       int lightingModel, float smoothness, bool asPoints);
    // --- Instanced route: draws the surface with the given program (one
    // linked from the surface program's files): as the pattern's triangle
    // strip per patch or, with asPoints, every pattern vertex once per patch
    // in order (patch p, pattern vertex r is vertex p * patternVertexCount + r)
    // inside a transform feedback of points into the buffer the caller has
    // bound. False when the program, table, pattern or a texture is missing.
    bool drawPatches(const SurfaceSettings& settings, ProgramObject* program, int level, bool showNormals,
                     int lightingModel, float smoothness, bool asPoints);
    // Patches the last culled draw of the level took, in whole batches of
    // an instance (a read-back from the GPU, for tests and tools); -1 when
    // no draw of it was culled.
    int getKeptPatchCount(const SurfaceSettings& settings, int level);

    // Frees the evaluated surfaces of every surface kept (they are rebuilt when drawn).
    void releaseEvaluation();
    // GPU bytes of the surface buffers of this model: the evaluated route's
    // own buffers and the patch inputs both routes read, every surface kept
    // (the seam texture is getSeamTexture).
    size_t getEvaluationBytes() const;
    const SurfaceLayout& getSurfaceLayout() const;

    // The texture the mesh is drawn with, for another model of the same
    // mesh to share (ModelCoarse::load).
    const DiffuseTexture& getDiffuseTexture() const { return diffuseTexture; }

    // --- Read access for tools and tests (null before a successful load).
    const Model3D* getMesh() const;
    // The mesh opened along its infinitely sharp edges, whose surface gives
    // the normals of each side; null when no edge opens or before a surface
    // with creases was built.
    const Model3D* getSideMesh() const;
    const PatchList& getPatches() const;
    // The control points and the kept surface of the settings as they are:
    // null until they were built (nothing is built here).
    const ControlPoints* findControlPoints(const SurfaceSettings& settings) const;
    const KeptSurface* findSurface(const SurfaceSettings& settings) const;
    SkinningData* getAnimation() const { return animation; }
    int getLevel0VertexCount() const;
    int getLevel1VertexCount() const;

private:
    // The key a surface of the settings is kept under.
    SurfaceSettings keyOf(const SurfaceSettings& settings) const;
    std::shared_ptr<const SubdivisionStencil> stencilFor(bool creases);
    // The opened mesh's preparation and stencil, once; false when no edge opens.
    bool prepareSides();
    // The texture coordinates under the rule, made once per rule; null when
    // the mesh has none or they cannot be prepared.
    UvSource* uvSourceFor(UvInterpolation rule);
    std::unique_ptr<SurfacePoints> createPoints(const SurfaceSettings& key);
    void releaseSurfaces();

    const Options options;
    std::string name;
    SkinningData* animation = nullptr;  // owned by the AnimationRegistry
    std::unique_ptr<SurfacePreparation> preparation;
    // The step's stencils without ([0]) and with ([1]) the sharpness tags,
    // shared by the control points of both SuSh settings.
    std::shared_ptr<const SubdivisionStencil> stencils[2];
    // The stencil rows of the first stencil, built beside the preparation.
    std::unique_ptr<BackgroundStencilRows> stencilRows;
    // The opened mesh (SideSplit) and, per of its vertices, the vertex it copies.
    bool sidesTried = false;
    std::unique_ptr<SurfacePreparation> sidePreparation;
    std::vector<uint32_t> sideSource;
    std::vector<uint8_t> sideTurns;  // EvaluatedSurface::setSides
    std::shared_ptr<const SubdivisionStencil> sideStencil;
    // The faces of the infinitely sharp vertices, built once; null without.
    bool cornersTried = false;
    std::unique_ptr<CornerFaces> cornerFaces;
    // Per UvInterpolation rule, what its texture coordinates are drawn from.
    std::unique_ptr<UvSource> uvSources[3];
    bool uvSourceTried[3] = {};
    // Kept per SurfaceSettings::controlPointKey and per key; the surfaces
    // read the points and go first.
    std::map<SurfaceSettings, std::unique_ptr<SurfacePoints>> points;
    std::map<SurfaceSettings, std::unique_ptr<KeptSurface>> surfaces;
    // The mesh's image (or the checker), drawn where the view's texture switch is on.
    DiffuseTexture diffuseTexture;
};
