#pragma once
// The control points of a surface on the GPU: the level-0 vertices (skinned
// while the animation runs) captured into float textures, and one GPU Loop
// step 0 -> 1 that writes the level-1 vertices the surface is evaluated from.
// Vertex i lives in texel i (row-major) of every vertex texture. Owns its
// buffers and textures and shares the stencil of its crease setting; needs
// the GL context.
//
// The passes run again only when their inputs changed (bringUpToDate): a
// still frame, a second view of the same surface and the wireframe pass reuse
// the control points.
//
// Each pass takes the route fixed at create (GpuStepRoute.h): compute passes
// (ComputeStep) where asked for and available, the render-to-texture passes
// otherwise. The vertex textures hold four floats a texel on the compute
// route (image stores need it), three on the other.

#include "models/surface/FramePass.h"
#include "models/surface/GpuStepRoute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BufferObject;
class ComputeStep;
class DataAsTexture;
class Model3D;
class SkinningData;
class SubdivisionStencil;

class ControlPoints {
public:
    // route: the route asked for; create takes it where it runs.
    explicit ControlPoints(GpuStepRoute route = GpuStepRoute::compute);
    ~ControlPoints();
    ControlPoints(const ControlPoints&) = delete;
    ControlPoints& operator=(const ControlPoints&) = delete;

    using StencilSource = std::function<std::shared_ptr<const SubdivisionStencil>()>;
    // The buffers of the mesh's level-0 vertices, the four vertex textures
    // and the stencil of the step to level1VertexCount vertices, asked of
    // stencil once the textures are made (so rows built on another thread
    // are waited for last). False, with a message naming name where a
    // texture cannot be made, on any failure.
    bool create(const Model3D& mesh, int level1VertexCount, const char* name, const StencilSource& stencil);
    // Vertex i of the mesh takes the skinning of vertex sourceVertex[i] of the
    // mesh the animation was bound to (a mesh whose vertices were copied);
    // its vertex number stays i. Empty: the animation's own numbering.
    void setSkinningSource(std::vector<uint32_t> sourceVertex);

    // Runs update (suSh: the step subdivides the normals) unless the control
    // points hold what it would compute already: the last update had the same
    // skinned pose (skinned with an animation, at its time) and shader
    // programs, and no pass ran since. True when the passes ran.
    bool bringUpToDate(bool skinned, SkinningData* animation, bool suSh,
                       const PassObserver& observer = PassObserver());

    // --- The passes. Each returns silently when its program or data is missing.
    // Level-0 capture: vertex i of the buffers to texel i of positions0 (and
    // normals0 withNormals), skinned by animation when it is given.
    void capture(bool withNormals);
    void captureSkinned(SkinningData* animation, bool withNormals);
    // GPU Loop step 0 -> 1: positions and subdivided normals in one pass ...
    void stepSuSh();
    // ... or positions, then normals recomputed from the level-1 positions.
    void stepPositions();
    void stepNormals();
    // The capture (skinned by animation when skinned is set, none without an
    // animation; with normals unless the step recomputes them) and the step,
    // in that order, each inside the observer's calls when one is given.
    void update(bool skinned, SkinningData* animation, bool firstStepWithoutSuSh,
                const PassObserver& observer = PassObserver());

    // Counts every capture and step: what was computed from the control
    // points is current while this is unchanged.
    unsigned getGeneration() const { return generation; }
    // The route the passes take (known after create).
    GpuStepRoute getRoute() const { return route; }
    int getLevel0VertexCount() const { return level0VertexCount; }
    int getLevel1VertexCount() const { return level1VertexCount; }
    const DataAsTexture* getPositions0() const { return positions0.get(); }
    const DataAsTexture* getNormals0() const { return normals0.get(); }
    const DataAsTexture* getPositions1() const { return positions1.get(); }
    const DataAsTexture* getNormals1() const { return normals1.get(); }
    const SubdivisionStencil* getStencil() const { return stencil.get(); }

private:
    bool createTextures(const Model3D& mesh, const char* name);
    // The skinning arrays in the mesh's numbering (skinningSource).
    const float* const* skinningArrays(const SkinningData& animation);
    void bindMeshArrays(bool withNormals) const;
    void unbindMeshArrays() const;
    void step(int programSlot, bool suSh);
    void drawStepPoints();

    GpuStepRoute route;
    std::unique_ptr<ComputeStep> computeStep;  // the compute route's own state; null on the other
    int level0VertexCount = 0;
    int level1VertexCount = 0;
    unsigned generation = 0;
    // What an update computes from, besides the mesh and the stencil.
    struct Inputs {
        bool skinned = false;
        float time = 0.0f;
        int programs = 0;
        bool operator==(const Inputs& other) const
        {
            return skinned == other.skinned && time == other.time && programs == other.programs;
        }
    };
    static Inputs inputsOf(bool skinned, const SkinningData* animation);
    // The inputs of the last update, valid while the generation it ended
    // with is the current one.
    Inputs lastInputs;
    unsigned lastUpdateGeneration = ~0u;
    std::vector<uint32_t> skinningSource;
    std::vector<float> sourcedSkinning[4];
    const float* sourcedArrays[4] = {};
    std::unique_ptr<BufferObject> positionBuffer;
    std::unique_ptr<BufferObject> normalBuffer;
    std::unique_ptr<BufferObject> identityIndices;
    std::unique_ptr<BufferObject> pointBuffer;
    std::unique_ptr<DataAsTexture> positions0;
    std::unique_ptr<DataAsTexture> normals0;
    std::unique_ptr<DataAsTexture> positions1;
    std::unique_ptr<DataAsTexture> normals1;
    std::shared_ptr<const SubdivisionStencil> stencil;
};
