#pragma once
// The control points of a surface on the GPU: the level-0 vertices (skinned
// while the animation runs) captured into float textures, and one GPU Loop
// step 0 -> 1 that writes the level-1 vertices the surface is evaluated from.
// Vertex i lives in texel i (row-major) of every vertex texture. Owns its
// buffers, textures and stencil; needs the GL context.

#include "models/FramePass.h"

#include <memory>

class BackgroundStencilRows;
class BufferObject;
class DataAsTexture;
class Model3D;
class SkinningData;
class SubdivisionStencil;

class ControlPoints {
public:
    ControlPoints();
    ~ControlPoints();
    ControlPoints(const ControlPoints&) = delete;
    ControlPoints& operator=(const ControlPoints&) = delete;

    // The buffers of the mesh's level-0 vertices, the four vertex textures
    // and the stencil of the step to level1VertexCount vertices, uploaded
    // from stencilRows (started on mesh already, following its sharpness
    // tags or not as followSharpness says: they are waited for only once the
    // textures are made). False, with a message naming name where a texture
    // cannot be made, on any failure.
    bool create(const Model3D& mesh, int level1VertexCount, const char* name,
                BackgroundStencilRows& stencilRows, bool followSharpness = true);
    // Makes the step use the stencil of the mesh with or without its
    // sharpness tags, built when first asked for and kept, so switching back
    // costs nothing; the level-1 vertices follow at the next step. False, the
    // stencil in use kept, when it cannot be built.
    bool useStencil(const Model3D& mesh, bool followSharpness);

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
    int getLevel0VertexCount() const { return level0VertexCount; }
    int getLevel1VertexCount() const { return level1VertexCount; }
    const DataAsTexture* getPositions0() const { return positions0.get(); }
    const DataAsTexture* getNormals0() const { return normals0.get(); }
    const DataAsTexture* getPositions1() const { return positions1.get(); }
    const DataAsTexture* getNormals1() const { return normals1.get(); }
    const SubdivisionStencil* getStencil() const { return stencils[followSharpness].get(); }

private:
    bool createTextures(const Model3D& mesh, const char* name);
    bool createStencil(BackgroundStencilRows& stencilRows);
    void bindMeshArrays(bool withNormals) const;
    void unbindMeshArrays() const;
    void step(int programSlot, bool suSh);
    void drawStepPoints();

    int level0VertexCount = 0;
    int level1VertexCount = 0;
    unsigned generation = 0;
    std::unique_ptr<BufferObject> positionBuffer;
    std::unique_ptr<BufferObject> normalBuffer;
    std::unique_ptr<BufferObject> identityIndices;
    std::unique_ptr<BufferObject> pointBuffer;
    std::unique_ptr<DataAsTexture> positions0;
    std::unique_ptr<DataAsTexture> normals0;
    std::unique_ptr<DataAsTexture> positions1;
    std::unique_ptr<DataAsTexture> normals1;
    // The step's stencils without ([0]) and with ([1]) the sharpness tags;
    // the one in use is stencils[followSharpness].
    std::unique_ptr<SubdivisionStencil> stencils[2];
    bool followSharpness = true;
};
