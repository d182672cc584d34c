// The render-to-texture passes of the BFT model against CPU references: the
// captures write vertex i to texel i (skinned: the CPU skinning of the same
// bones), and the GPU Loop step equals the CPU step on meshes with
// boundaries and extraordinary vertices of valence 3 to 18.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "models/surface/ControlPoints.h"
#include "models/ModelBFT.h"
#include "models/SkinningData.h"
#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "prep/refine/StencilRows.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace

class GpuPassesGLTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(requireGLContext()); }
};

// A mesh with more vertices than one texture row holds, so rows wrap.
TEST_F(GpuPassesGLTest, CapturesWriteVertexIToTexelI)
{
    std::unique_ptr<ModelBFT> model = loadBFT(TestMeshes::grid(5, 4));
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

TEST_F(GpuPassesGLTest, SkinnedCapturesEqualCpuSkinning)
{
    std::unique_ptr<ModelBFT> model = loadBFT(TestMeshes::closedDisc(7));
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
TEST_F(GpuPassesGLTest, FirstStepEqualsCpuStep)
{
    for (const TestMesh& testMesh : stepMeshes()) {
        SCOPED_TRACE(testMesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(testMesh);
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
