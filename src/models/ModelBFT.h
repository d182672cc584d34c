#pragma once
// The subdivision surface of one mesh, computed on the GPU every frame.
//
// Load time: the coarse mesh (level 0) is kept with its vertex buffers; a
// private copy is refined once on the CPU only to learn the level-1 topology,
// from which one patch per level-1 triangle is built and uploaded as an
// unsigned-integer texture; the stencil of the GPU step 0 -> 1 is built.
//
// When an input changed (animation time, SuSh setting, shaders): the level-0
// vertices (skinned while the animation runs) are captured into float
// textures and one GPU Loop step writes the level-1 vertices. Vertex i lives
// in texel i (row-major) of every vertex texture.
//
// The surface itself takes one of two routes:
// - evaluated (where the driver runs compute shaders): a compute shader
//   evaluates every vertex of the level-(L + 1) surface once, as the
//   basis-function-weighted sum of its owner patch's control points, into a
//   buffer kept until the control points or the level change; every draw
//   (shaded, wireframe, normals) is an instanced pattern draw whose vertex
//   program only fetches from that buffer (SurfaceLayout numbers the vertices);
// - instanced (the reference, and the route of drivers without compute
//   shaders): one instanced draw of the level's pattern over all patches
//   whose vertex program sums the weights for every pattern vertex.

#include "models/IModel.h"
#include "prep/BFTModelData.h"
#include "prep/PatchTriangle.h"
#include "prep/SurfaceLayout.h"

#include <vector>

class BufferObject;
class BufferTexture;
class ModelRows;
class DataAsTexture;
class Model3D;
class ProgramObject;
class SkinningData;
class SubdivisionStencil;

class ModelBFT : public IModel {
public:
    enum SurfaceRoute { routeEvaluated, routeInstanced };
    static constexpr int levelCount = 5;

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
    bool prepareGpuData(const char* path);
    // The patch list as an RGBA32UI texture, 8 texels per patch; null for an
    // empty list or when it does not fit.
    static DataAsTexture* createPatchTexture(const std::vector<PatchTriangle>& patches);
    // An element buffer holding its own positions first ... count - 1.
    static BufferObject* createIdentityIndexBuffer(unsigned first, unsigned count);

    // Whether the surface follows the mesh's sharpness tags (on at start).
    // The first GPU step and the levels of each setting are built when
    // first drawn and kept, so views with different settings switch without
    // rebuilding; the next draw recomputes the control points and surface.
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

    // --- The render-to-texture passes. Each returns silently when its
    // program, the frame buffer package or its data is missing.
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
    void updateControlPoints(bool animate, bool firstStepWithoutSuSh);
    // Draws the surface at the level on the active route.
    void drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness);

    // Evaluated route (ModelBFTEvaluation.cpp): brings the level's surface
    // buffer up to date with the current control points (one compute
    // dispatch when they changed since).
    // False when compute shaders, a program, a table or memory are missing.
    bool evaluateSurface(int level);
    // Draws the evaluated surface of the level with the given program (one
    // linked from the drawing files), as drawPatches does. False when the
    // level was not evaluated or something is missing.
    bool drawEvaluated(ProgramObject* program, int level, bool showNormals, int lightingModel, float smoothness,
                       bool asPoints);
    // Frees the evaluated surfaces of every level and both crease settings
    // (they are rebuilt when drawn).
    void releaseEvaluation();
    // GPU bytes of the evaluated route's buffers of this model (every level held).
    size_t getEvaluationBytes() const;
    const SurfaceLayout& getSurfaceLayout() const { return layout; }
    // Control point updates so far (each capture or GPU step counts).
    unsigned getControlPointGeneration() const { return controlPointGeneration; }
    // Draws the surface with the given program (one linked from the surface
    // program's files): as the pattern's triangle strip per patch or, with
    // asPoints, every pattern vertex once per patch in order (patch p, pattern
    // vertex r is vertex p * patternVertexCount + r) inside a transform
    // feedback of points into the buffer the caller has bound.
    // False when the program, table, pattern or a texture is missing.
    bool drawPatches(ProgramObject* program, int level, bool showNormals, int lightingModel,
                     float smoothness, bool asPoints);

    // --- Read access for tools and tests.
    const Model3D* getMesh() const { return mesh; }
    const std::vector<PatchTriangle>& getPatches() const { return patches1; }
    const SubdivisionStencil* getStencil() const { return stencil01; }
    SkinningData* getAnimation() const { return animation; }
    const DataAsTexture* getPositions0() const { return positions0; }
    const DataAsTexture* getNormals0() const { return normals0; }
    const DataAsTexture* getPositions1() const { return positions1; }
    const DataAsTexture* getNormals1() const { return normals1; }
    const DataAsTexture* getPatchTexture() const { return patchTexture1; }
    const DataAsTexture* getSeamTexture() const { return seamTexture1; }
    int getLevel0VertexCount() const;
    int getLevel1VertexCount() const;

private:
    void captureSkinned(bool withNormals);
    void capture(bool withNormals);
    void gpuStep(int programSlot, bool suSh);
    void drawStepPoints();
    void controlPointsChanged();
    bool prepareInstancedInputs(int level);
    bool prepareEvaluation(int level);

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

    // One level of the evaluated route.
    struct EvaluatedLevel {
        BufferTexture* jobs = nullptr;     // per surface vertex: owner patch << 8 | row
        BufferTexture* records = nullptr;  // PatchEvaluation records
        BufferTexture* surface = nullptr;  // per surface vertex: position, normal
        BufferTexture* weights = nullptr;  // shared table and the model's own rows, when it has any
        uint32_t vertexCount = 0;
        unsigned generation = ~0u;         // control points it was evaluated from
        int programs = 0;                  // program generation it was evaluated with
        unsigned lastUse = 0;              // evaluationClock at the last evaluateSurface
    };
    // Levels kept at once: two views may show two levels; a third level
    // frees the one used longest ago.
    static constexpr int levelsKept = 2;
    unsigned evaluationClock = 0;
    void releaseLevel(EvaluatedLevel& level);
    // The instanced route's per-level inputs: PatchEvaluation records and the
    // weights they address (shared table, flat block, own rows) as textures.
    struct InstancedLevel {
        DataAsTexture* records = nullptr;
        DataAsTexture* weights = nullptr;
    };
    InstancedLevel instanced[levelCount];
    // Rows of the patches the shared table cannot express, for the level;
    // empty (after a message) when they cannot be built.
    ModelRows buildModelRows(int level, int maxValence);

    Model3D* mesh;
    SkinningData* animation;  // owned by the AnimationRegistry
    unsigned char refineFlag;
    std::vector<PatchTriangle> patches1;
    DataAsTexture* patchTexture1;  // made when the instanced route first draws
    // Per patch, which patch evaluates its shared edges and corners (two
    // RGBA32UI texels, BFTModelData::buildSeams): read by the surface program
    // so that neighbouring patches emit bit-identical shared vertices.
    DataAsTexture* seamTexture1;
    DataAsTexture* positions0;
    DataAsTexture* normals0;
    DataAsTexture* positions1;
    DataAsTexture* normals1;
    BufferObject* positionBuffer;
    BufferObject* normalBuffer;
    BufferObject* pointBuffer;
    BufferObject* identityIndices;
    static DataAsTexture* createWordTexture(const std::vector<uint32_t>& words);
    static DataAsTexture* createFloatTexture(const std::vector<float>& values);

    SubdivisionStencil* stencil01;  // the GPU step 0 -> 1
    bool creasesEnabled = true;
    // The first step and levels of the setting not shown.
    SubdivisionStencil* otherStencil = nullptr;
    InstancedLevel otherInstanced[levelCount];
    EvaluatedLevel otherEvaluated[levelCount];
    SubdivisionStencil* buildStencil() const;
    void releaseInstanced();
    int level1VertexCount;

    SurfaceLayout layout;
    // What preparation kept for building the model's own rows when a level is
    // first drawn (its patch list lives in patches1).
    BFTModelData prepared;
    BufferTexture* drawRecords;     // SurfaceLayout draw records, built with the first evaluation
    BufferTexture* level1Buffers[2];  // positions1 and normals1 copied for the evaluation
    unsigned level1Generation;        // control points the copies hold
    EvaluatedLevel evaluated[levelCount];
    unsigned controlPointGeneration;
    ControlInputs lastInputs;
};
