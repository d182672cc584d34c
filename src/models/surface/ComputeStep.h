#pragma once
// The compute route of the control points (GpuStepRoute::compute): the
// level-0 capture, plain or skinned, and the GPU Loop step 0 -> 1, each as one
// compute dispatch of one invocation per vertex that stores its result into
// the vertex textures ControlPoints owns, with the sums of the
// render-to-texture passes in the same order. The textures must hold four
// floats a texel (RGBA32F: image stores take no three-float format); readers
// fetch .xyz as before. After each pass a memory barrier makes the stores
// visible to texel fetches, image loads and texture reads-back.
//
// Each pass returns false, doing nothing, when its program (ShaderPool) is
// missing. Needs the GL context.

#include <cstddef>
#include <memory>

class BufferObject;
class DataAsTexture;
class SkinningData;
class SubdivisionStencil;

class ComputeStep {
public:
    ComputeStep();
    ~ComputeStep();
    ComputeStep(const ComputeStep&) = delete;
    ComputeStep& operator=(const ComputeStep&) = delete;

    // Whether the programs of the route are built (the driver runs them).
    static bool available();

    // Vertex i of the buffers (three floats a vertex) to texel i of positions0
    // and, where normals0 is given, of normals0.
    bool capture(const BufferObject& positions, const BufferObject& normals, int vertexCount,
                 const DataAsTexture& positions0, const DataAsTexture* normals0);
    // The same, skinned: vertex i blended from the bone matrices of the
    // animation with skinning arrays[0 .. 3] (weights and bones, four floats a
    // vertex; bone count and vertex number, one float), stored in the texel
    // of its vertex number. The arrays are uploaded on the first call and
    // kept: they do not change with time.
    bool captureSkinned(const BufferObject& positions, const BufferObject& normals, int vertexCount,
                        const SkinningData& animation, const float* const* arrays,
                        const DataAsTexture& positions0, const DataAsTexture* normals0);
    // Level-1 positions (and, where normals1 is given, normals subdivided with
    // the same weights from normals0) by the stencil rows.
    bool step(const SubdivisionStencil& stencil, const DataAsTexture& positions0, const DataAsTexture* normals0,
              const DataAsTexture& positions1, const DataAsTexture* normals1);
    // Level-1 normals from the level-1 positions, by the rings of the normal stencil.
    bool stepNormals(const SubdivisionStencil& stencil, const DataAsTexture& positions1,
                     const DataAsTexture& normals1);

    // GPU bytes of the skinning inputs uploaded.
    size_t getBytes() const;

private:
    bool uploadSkinning(int vertexCount, const float* const* arrays);

    std::unique_ptr<BufferObject> skinning;
};
