#pragma once
// Helpers of the GL tests of the renderable models: test meshes written as
// OBJ files and loaded through the real readers, texture read-back, and the
// CPU references (repeated Loop refinement, the vertex of the refined mesh
// behind every pattern vertex).

#include "framework/Vec3.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DataAsTexture;
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
class Model3D;
class SkinningData;
class PatchList;

namespace ModelGLTestSupport {

// An offscreen square colour (RGBA8) and depth target, bound with its viewport
// on construction; unbound and deleted on destruction.
class OffscreenTarget {
public:
    explicit OffscreenTarget(int size);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    // Binds the target and its viewport again (the model's GPU passes return
    // to the window's framebuffer).
    void bind() const;
    bool complete() const;
    // The pixels, bottom row first, with 3 (RGB) or 4 (RGBA) bytes each.
    std::vector<unsigned char> read(int channels) const;

private:
    int size;
    unsigned framebuffer = 0;
    unsigned renderbuffers[2] = {0, 0};
};

// A surface route that runs here, with its own capture of that route's
// drawing program.
struct CaptureRoute {
    const char* name;
    std::unique_ptr<SurfaceCapture> capture;
};
// The instanced route and, where compute shaders run, the evaluated one,
// each capture initialised; empty when one cannot be.
std::vector<CaptureRoute> captureRoutes();

// A test on every route that runs here: the GL context, the table pool and
// the routes' captures, made before each test.
class CaptureRoutesTest : public testing::Test {
protected:
    void SetUp() override;
    std::vector<CaptureRoute> routes;
};

// Views of a mesh for the picture tests.
enum class Camera {
    whole,   // the whole mesh in the window
    close,   // close to the surface, a narrow view: most patches outside the window
    inside,  // from the centre of the mesh's extent
};
// A perspective view (projection and modelview) of the mesh's extent
// (centre, radius) from the direction (0.35, 0.45, 0.82).
void applyCamera(Camera camera, const Vec3& centre, float radius);
// The centre of the box of the model's mesh positions and half its diagonal.
void meshSphere(const ModelBFT& model, Vec3& centre, float& radius);

// Writes the mesh as an OBJ file in the test's temporary folder; returns its path.
std::string writeObj(const TestMesh& mesh);

// A ModelBFT loaded from the mesh's OBJ file, with the mesh's sharpness
// tags; null when loading fails.
std::unique_ptr<ModelBFT> loadBFT(const TestMesh& mesh, const ModelBFT::Options& options = ModelBFT::Options());

// The first count texels of a 2D RGB float texture, row by row.
std::vector<Vec3> readTexture(const DataAsTexture* texture, size_t count);
// Fills every texel of a vertex texture with value (one no pass writes), so a
// pass that does not run leaves it visible.
void fillTexture(const DataAsTexture* texture, float value);
bool allEqual(const std::vector<Vec3>& values, float value);

// Vertex v of the skinned data's model at p, blended on the CPU from the
// current bone matrices as the skinning programs blend it (directions
// without the translation).
Vec3 skinnedPoint(const SkinningData& data, size_t v, const Vec3& p, bool asDirection);

// A mesh as plain arrays, refined on the CPU.
struct CpuMesh {
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    SharpnessTags tags;
};
CpuMesh copyOf(const Model3D& model);
// Refines times times with Loop's weights, following the tags; false when a
// step fails.
bool refine(CpuMesh& mesh, int times);

// For the mesh refined once (level 1, whose triangle p is patch p) and then
// level more times: the refined vertex behind pattern vertex r of patch p,
// at p * rows + r, rows = pattern vertices per patch.
std::vector<uint32_t> patternVertexMap(const std::vector<uint32_t>& level1Indices,
                                       const PatchList& patches,
                                       const std::vector<uint32_t>& refinedIndices, int level);

using TestMeshes::diagonal;
float distance(const Vec3& a, const Vec3& b);

}  // namespace ModelGLTestSupport
