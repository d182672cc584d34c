#pragma once
// OpenSubdiv's own GPU route: the Loop stencil table of the CPU path
// (uniform refinement to the level the GPU surface shows, last level only) is
// uploaded once as shader storage buffers; every frame the control points are
// uploaded (skinned on the CPU first while the animation runs) and
// Osd::GLComputeEvaluator evaluates every refined vertex into one GL vertex
// buffer, drawn with one glDrawElements and the same lighting as the others.
//
// Normals: the stencils are applied to the control normals in both settings,
// positions and normals interleaved in one dispatch. Without SuSh the CPU path
// recomputes normals from the refined positions; OpenSubdiv's GPU route has no
// such pass for uniform refinement (its viewers derive face normals while
// drawing), and a read-back or a kernel of our own would no longer measure
// OpenSubdiv. Its per-frame work is therefore the same with or without SuSh,
// and without SuSh its shading differs slightly from the CPU path's.

#include "LitTriangles.h"

#include "framework/Vec3.h"

#include <opensubdiv/version.h>

#include <vector>

class Model3D;
class OsdSurface;
class SkinningData;
namespace OpenSubdiv { namespace OPENSUBDIV_VERSION { namespace Osd {
class GLComputeEvaluator;
class GLStencilTableSSBO;
class GLVertexBuffer;
} } }

class OsdGpuSurface {
public:
    OsdGpuSurface() = default;
    ~OsdGpuSurface();
    OsdGpuSurface(const OsdGpuSurface&) = delete;
    OsdGpuSurface& operator=(const OsdGpuSurface&) = delete;

    // Refines the mesh's topology levels times, builds the stencil table and
    // its GPU copy and compiles the evaluator; false after a message when
    // OpenSubdiv refuses the mesh or the driver has no compute shaders.
    bool build(const Model3D& mesh, int levels);
    // One frame's work: skinning (skinning may be null: no animation), the
    // upload of the control points and the evaluation on the GPU. suSh does
    // not change that work (see the normals above); it is taken for the
    // interface the other paths share.
    void update(const SkinningData* skinning, bool suSh);
    bool draw(int lightingModel, float smoothness) const;

    // Reads the evaluated vertices back and returns the largest difference of
    // a coordinate from the CPU path's last update (made with the same
    // skinning), positions only or normals too; -1 when the counts differ.
    // Both evaluate the same float stencils, so the difference is rounding.
    double compareWith(const OsdSurface& cpu, bool normalsToo) const;

    // Control and refined vertex buffers and the indices.
    size_t gpuBytes() const;
    // The stencil table in its storage buffers (sizes, offsets, indices, weights).
    size_t stencilBytes() const { return tableBytes; }
    size_t triangleCount() const { return triangles.triangleCount(); }

private:
    bool createEvaluator();

    OpenSubdiv::Osd::GLStencilTableSSBO* gpuStencils = nullptr;
    OpenSubdiv::Osd::GLComputeEvaluator* evaluator = nullptr;
    OpenSubdiv::Osd::GLVertexBuffer* controlBuffer = nullptr;
    OpenSubdiv::Osd::GLVertexBuffer* refinedBuffer = nullptr;
    std::vector<Vec3> controlPositions;
    std::vector<Vec3> controlNormals;
    std::vector<Vec3> skinnedPositions;
    std::vector<Vec3> skinnedNormals;
    std::vector<float> interleaved;
    size_t tableBytes = 0;
    LitTriangles triangles;
};
