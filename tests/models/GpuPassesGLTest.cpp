// The passes of the control points against CPU references, on both routes
// (render-to-texture and compute): the captures write vertex i to texel i
// (skinned: the CPU skinning of the same bones), and the GPU Loop step equals
// the CPU step on meshes with boundaries and extraordinary vertices of
// valence 3 to 18. The two routes write the same level-1 textures on
// catalogue meshes, a creased mesh with its side surface and skinned poses.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "models/surface/ComputeStep.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/KeptSurface.h"
#include "models/ModelBFT.h"
#include "models/SkinningData.h"
#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "prep/refine/StencilRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ModelGLTestSupport;

namespace {

// Meshes of the GPU step checks: boundary corners of valence 2 and 3, open
// fans up to valence 10, interior valences 3 to 18, creases above valence 7.
std::vector<TestMesh> stepMeshes()
{
    std::vector<TestMesh> meshes = {TestMeshes::singleTriangle(), TestMeshes::grid(3, 2),
                                    TestMeshes::torus(6, 5), TestMeshes::bipyramid(3)};
    for (int k : {3, 5, 8, 13, 18})
        meshes.push_back(TestMeshes::closedDisc(k));
    for (int s : {1, 2, 9})
        meshes.push_back(TestMeshes::disc(s, false));
    meshes.push_back(TestMeshes::creasePair(9, 2));
    return meshes;
}

// The normal of refined vertex v from its ring in the normal rows: the sum of
// the cross products of consecutive ring edges, normalised.
Vec3 ringNormal(const StencilRows& rows, const std::vector<Vec3>& positions, size_t v)
{
    const float* row = rows.normalRow(v);
    const bool closed = row[0] == -1.0f;
    const int length = int(row[1]);
    const Vec3& centre = positions[v];
    Vec3 sum;
    for (int k = 0; k + 1 < length || (closed && k < length); ++k) {
        const Vec3 a = positions[size_t(row[2 + k])] - centre;
        const Vec3 b = positions[size_t(row[2 + (k + 1) % length])] - centre;
        sum += cross(a, b);
    }
    return sum.normalized();
}

ModelBFT::Options onRoute(GpuStepRoute route)
{
    ModelBFT::Options options;
    options.gpuStep = route;
    return options;
}

// The largest difference of two texture read-backs, relative to the largest
// magnitude in the first; -1 when the counts differ.
float relativeDifference(const std::vector<Vec3>& a, const std::vector<Vec3>& b)
{
    if (a.size() != b.size())
        return -1.0f;
    float largest = 0.0f, difference = 0.0f;
    for (size_t v = 0; v < a.size(); ++v) {
        largest = std::max({largest, std::fabs(a[v].x), std::fabs(a[v].y), std::fabs(a[v].z)});
        difference = std::max(difference, distance(a[v], b[v]));
    }
    return largest > 0.0f ? difference / largest : difference;
}

}  // namespace

class GpuPassesGLTest : public testing::TestWithParam<GpuStepRoute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        if (GetParam() == GpuStepRoute::compute && !ComputeStep::available())
            GTEST_SKIP() << "no compute shaders with image stores";
    }
    // The model on the route of the test; its control points take that route.
    std::unique_ptr<ModelBFT> load(const TestMesh& mesh) const
    {
        std::unique_ptr<ModelBFT> model = loadBFT(mesh, onRoute(GetParam()));
        ControlPoints* points = model ? model->getControlPoints(SurfaceSettings()) : nullptr;
        EXPECT_TRUE(points && points->getRoute() == GetParam());
        return model;
    }
};

INSTANTIATE_TEST_SUITE_P(Routes, GpuPassesGLTest, testing::Values(GpuStepRoute::passes, GpuStepRoute::compute),
                         [](const testing::TestParamInfo<GpuStepRoute>& info) {
                             return std::string(gpuStepRouteName(info.param));
                         });

// A mesh with more vertices than one texture row holds, so rows wrap.
TEST_P(GpuPassesGLTest, CapturesWriteVertexIToTexelI)
{
    std::unique_ptr<ModelBFT> model = load(TestMeshes::grid(5, 4));
    ASSERT_TRUE(model);
    const Model3D& mesh = *model->getMesh();
    const size_t count = mesh.positions.size();
    ControlPoints* points = model->getControlPoints(SurfaceSettings());
    ASSERT_NE(points, nullptr);
    ASSERT_GT(count, size_t(points->getPositions0()->getWidth()));

    // Each pass starts on poisoned targets, so it is seen to write them itself.
    const float poison = 7.0f;
    fillTexture(points->getPositions0(), poison);
    fillTexture(points->getNormals0(), poison);
    points->capture(true);
    EXPECT_EQ(readTexture(points->getPositions0(), count), mesh.positions);
    EXPECT_EQ(readTexture(points->getNormals0(), count), mesh.normals);

    fillTexture(points->getPositions0(), poison);
    fillTexture(points->getNormals0(), poison);
    points->capture(false);
    EXPECT_EQ(readTexture(points->getPositions0(), count), mesh.positions);
    EXPECT_TRUE(allEqual(readTexture(points->getNormals0(), count), poison)) << "positions only";
}

TEST_P(GpuPassesGLTest, SkinnedCapturesEqualCpuSkinning)
{
    std::unique_ptr<ModelBFT> model = load(TestMeshes::closedDisc(7));
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->initAnimation());
    SkinningData* data = model->getAnimation();
    ASSERT_NE(data, nullptr);
    model->updateAnimation(0.9f);
    const Model3D& mesh = *model->getMesh();
    const size_t count = mesh.positions.size();
    const float tolerance = 1e-5f * diagonal(mesh.positions);
    ControlPoints* points = model->getControlPoints(SurfaceSettings());
    ASSERT_NE(points, nullptr);

    // Each pass starts on poisoned targets, so it is seen to write them itself,
    // and the pose is measured on what it wrote.
    const float poison = 7.0f;
    for (bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals ? "positions and normals" : "positions");
        fillTexture(points->getPositions0(), poison);
        fillTexture(points->getNormals0(), poison);
        if (withNormals)
            points->captureSkinned(model->getAnimation(), true);
        else
            points->captureSkinned(model->getAnimation(), false);
        const std::vector<Vec3> positions = readTexture(points->getPositions0(), count);
        const std::vector<Vec3> normals = readTexture(points->getNormals0(), count);
        float largest = 0.0f, moved = 0.0f;
        for (size_t v = 0; v < count; ++v) {
            const Vec3 expected = skinnedPoint(*data, v, mesh.positions[v], false);
            largest = std::max(largest, distance(positions[v], expected));
            moved = std::max(moved, distance(positions[v], mesh.positions[v]));
            if (withNormals)
                largest = std::max(largest, distance(normals[v], skinnedPoint(*data, v, mesh.normals[v], true)));
        }
        EXPECT_LE(largest, tolerance);
        EXPECT_GT(moved, 100.0f * tolerance);  // the pose is not the rest pose
        if (!withNormals) {
            EXPECT_TRUE(allEqual(normals, poison)) << "positions only";
        }
    }
}

// Positions of both routes and SuSh normals equal the CPU step to float
// rounding; recomputed normals are unit vectors along the area-weighted
// normals of the CPU-refined mesh (the fan of each ring).
TEST_P(GpuPassesGLTest, FirstStepEqualsCpuStep)
{
    for (const TestMesh& testMesh : stepMeshes()) {
        SCOPED_TRACE(testMesh.name);
        std::unique_ptr<ModelBFT> model = load(testMesh);
        ASSERT_TRUE(model);
        CpuMesh refined = copyOf(*model->getMesh());
        ASSERT_TRUE(refine(refined, 1));
        const size_t count = refined.positions.size();
        ASSERT_EQ(int(count), model->getLevel1VertexCount());
        const float tolerance = 2e-6f * diagonal(refined.positions);
        ControlPoints* points = model->getControlPoints(SurfaceSettings());
        ASSERT_NE(points, nullptr);

        points->capture(true);
        points->stepSuSh();
        const std::vector<Vec3> positions = readTexture(points->getPositions1(), count);
        const std::vector<Vec3> normals = readTexture(points->getNormals1(), count);
        float positionError = 0.0f, normalError = 0.0f;
        for (size_t v = 0; v < count; ++v) {
            positionError = std::max(positionError, distance(positions[v], refined.positions[v]));
            normalError = std::max(normalError, distance(normals[v], refined.normals[v]));
        }
        EXPECT_LE(positionError, tolerance);
        EXPECT_LE(normalError, 2e-6f);

        points->capture(false);
        points->stepPositions();
        points->stepNormals();
        EXPECT_EQ(readTexture(points->getPositions1(), count), positions);
        const std::vector<Vec3> ringNormals = readTexture(points->getNormals1(), count);
        StencilRows rows;
        ASSERT_TRUE(buildStencilRows(model->getMesh()->indices, model->getMesh()->positions.size(), rows));
        float lengthError = 0.0f, angleError = 0.0f;
        for (size_t v = 0; v < count; ++v) {
            lengthError = std::max(lengthError, std::fabs(ringNormals[v].length() - 1.0f));
            angleError = std::max(angleError, distance(ringNormals[v], ringNormal(rows, refined.positions, v)));
        }
        EXPECT_LE(lengthError, 1e-6f);
        EXPECT_LE(angleError, 1e-5f);
    }
}

// Both routes sum the same terms in the same order, so their level-1
// textures agree to the bit here; another driver may contract the sums
// differently in its two stages, so a relative 1e-6 is what is held. The
// creased block has infinitely sharp edges: its side surface (vertices
// copied, skinned through their source vertex) is compared too.
TEST(GpuStepRoutesGLTest, ComputeRouteWritesWhatThePassesWrite)
{
    ASSERT_TRUE(requireGLContext());
    if (!ComputeStep::available())
        GTEST_SKIP() << "no compute shaders with image stores";
    const char* const files[] = {"content/models/cube_quad.obj", "content/models/teapot.obj",
                                 "content/models/shipquads_quad.obj", "content/creases/machined_block.obj"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<ModelBFT> models[2];
        for (GpuStepRoute route : {GpuStepRoute::passes, GpuStepRoute::compute}) {
            std::unique_ptr<ModelBFT>& model = models[int(route)];
            model.reset(new ModelBFT(onRoute(route)));
            ASSERT_TRUE(model->load(file));
            ASSERT_TRUE(model->initAnimation());
            model->updateAnimation(0.9f);
        }
        for (bool skinned : {false, true}) {
            for (bool suSh : {true, false}) {
                SCOPED_TRACE(std::string(skinned ? "skinned" : "rest") + (suSh ? ", SuSh" : ", w/o SuSh"));
                SurfaceSettings settings;
                settings.suSh = suSh;
                std::vector<Vec3> textures[2][4];
                for (int r = 0; r < 2; ++r) {
                    SurfacePoints* held = models[r]->getSurfacePoints(settings);
                    ASSERT_NE(held, nullptr);
                    held->update(skinned, models[r]->getAnimation());
                    ControlPoints* sides = held->getSidePoints();
                    const size_t count = size_t(held->getPoints().getLevel1VertexCount());
                    textures[r][0] = readTexture(held->getPoints().getPositions1(), count);
                    textures[r][1] = readTexture(held->getPoints().getNormals1(), count);
                    if (sides) {
                        const size_t sideCount = size_t(sides->getLevel1VertexCount());
                        textures[r][2] = readTexture(sides->getPositions1(), sideCount);
                        textures[r][3] = readTexture(sides->getNormals1(), sideCount);
                    }
                }
                EXPECT_EQ(textures[0][2].empty(), std::string(file).find("creases") == std::string::npos);
                for (int k = 0; k < 4; ++k) {
                    SCOPED_TRACE(k);
                    const float difference = relativeDifference(textures[0][k], textures[1][k]);
                    EXPECT_GE(difference, 0.0f) << "vertex counts differ";
                    EXPECT_LE(difference, 1e-6f);
                }
            }
        }
    }
}
