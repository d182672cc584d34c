#pragma once
// The path a user would pick instead of ours: OpenSubdiv refines the mesh
// uniformly with Loop's scheme to the level the GPU surface shows, builds a
// stencil table of the last level once, and every frame evaluates the
// stencils on the CPU (skinning the control points first while the animation
// runs), uploads the positions and normals with glBufferSubData and draws
// them with one glDrawElements and the same lighting.
//
// Normals: with SuSh the stencils are applied to the control normals too;
// without it every frame recomputes area-weighted normals from the refined
// positions, the CPU counterpart of our normal pass.

#include "LitTriangles.h"
#include "OsdReference.h"

#include "framework/Vec3.h"

#include <opensubdiv/version.h>

#include <vector>

class Model3D;
class SkinningData;
namespace OpenSubdiv { namespace OPENSUBDIV_VERSION { namespace Far { class StencilTable; } } }

class OsdSurface {
public:
    using Point = OsdPoint;

    OsdSurface() = default;
    ~OsdSurface();
    OsdSurface(const OsdSurface&) = delete;
    OsdSurface& operator=(const OsdSurface&) = delete;

    // Refines the mesh's topology levels times and builds the stencil table;
    // false when OpenSubdiv refuses the mesh.
    bool build(const Model3D& mesh, int levels);
    // The CPU work of one frame and the upload. skinning may be null (no
    // animation).
    void update(const SkinningData* skinning, bool suSh);
    bool draw(int lightingModel, float smoothness) const;

    size_t gpuBytes() const { return triangles.gpuBytes(); }
    size_t stencilBytes() const;
    size_t triangleCount() const { return triangles.triangleCount(); }
    // The refined vertices of the last update as evaluated on the CPU.
    const std::vector<Point>& positions() const { return refinedPositions; }
    const std::vector<Point>& normals() const { return refinedNormals; }

private:
    void recomputeNormals();

    OpenSubdiv::Far::StencilTable* stencils = nullptr;
    std::vector<Vec3> controlPositions;
    std::vector<Vec3> controlNormals;
    std::vector<Vec3> skinnedPositions;
    std::vector<Vec3> skinnedNormals;
    std::vector<Point> sourcePoints;
    std::vector<Point> refinedPositions;
    std::vector<Point> refinedNormals;
    std::vector<uint32_t> refinedIndices;
    LitTriangles triangles;
};
