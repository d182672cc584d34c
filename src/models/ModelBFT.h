#pragma once
// The subdivision surface of one mesh, computed on the GPU every frame.
//
// Load time: the coarse mesh (level 0) is kept with its vertex buffers; a
// private copy is refined once on the CPU only to learn the level-1 topology,
// from which one patch per level-1 triangle is built and uploaded as an
// unsigned-integer texture; the stencil of the GPU step 0 -> 1 is built.
//
// Each filled frame: the level-0 vertices (skinned while the animation runs)
// are captured into float textures, one GPU Loop step writes the level-1
// vertices, and one instanced draw of the level's tessellation pattern over
// all patches places every pattern vertex as the basis-function-weighted sum
// of its patch's control points. Vertex i lives in texel i (row-major) of
// every vertex texture.

#include "models/IModel.h"
#include "prep/PatchTriangle.h"

#include <vector>

class BufferObject;
class DataAsTexture;
class Model3D;
class ProgramObject;
class SkinningData;
class SubdivisionStencil;

class ModelBFT : public IModel {
public:
    ModelBFT();
    ~ModelBFT() override;
    ModelBFT(const ModelBFT&) = delete;
    ModelBFT& operator=(const ModelBFT&) = delete;

    // --- Loading: prints "File does not exist" for a missing file, the readers'
    // and the topology's messages otherwise; false on any failure.
    bool load(const char* path);
    bool prepareGpuData(const char* path);
    // The patch list as an RGBA32UI texture, 8 texels per patch; null for an
    // empty list or when it does not fit.
    static DataAsTexture* createPatchTexture(const std::vector<PatchTriangle>& patches);
    // An element buffer holding its own positions first ... count - 1.
    static BufferObject* createIdentityIndexBuffer(unsigned first, unsigned count);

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

    // The passes of one filled frame: the level-0 capture (skinned when
    // animate is set; with normals unless the step recomputes them) and the
    // GPU step 0 -> 1.
    void updateControlPoints(bool animate, bool firstStepWithoutSuSh);
    // Draws the surface at the level with the surface program of the catalogue.
    void drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness);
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

    Model3D* mesh;
    SkinningData* animation;  // owned by the AnimationRegistry
    unsigned char refineFlag;
    std::vector<PatchTriangle> patches1;
    DataAsTexture* patchTexture1;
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

    SubdivisionStencil* stencil01;  // the GPU step 0 -> 1
    int level1VertexCount;
};
