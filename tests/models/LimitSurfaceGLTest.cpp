// The limit surface as each route emits it (recorded by transform feedback
// with identity matrices) against the limit of repeated refinement: at every
// level L each pattern vertex must lie at the limit position of the level-
// (L + 1) vertex behind it and carry its limit normal, OpenSubdiv's
// (Far::PrimvarRefiner::Limit) where the rules agree, ours (our refinement
// and limit masks) on meshes with boundary vertices of valence above 7.
// Copies of a shared vertex stay bit-identical, positions and normals, and
// switching the limit off gives back the level-(L + 1) surface bit for bit.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "bft/BFTPool.h"
#include "mesh/Model3D.h"
#include "models/surface/ControlPoints.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "prep/LimitReference.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ModelGLTestSupport;

namespace {

constexpr float normalDegrees = 0.01f;

struct LimitCase {
    TestMesh mesh;
    bool openSubdivReference;  // no boundary vertex of valence above 7
};

std::vector<LimitCase> limitCases()
{
    std::vector<LimitCase> cases;
    for (int k : {3, 5, 9, 16})
        cases.push_back({TestMeshes::closedDisc(k), true});
    cases.push_back({TestMeshes::torus(4, 3), true});
    cases.push_back({TestMeshes::singleTriangle(), true});
    cases.push_back({TestMeshes::grid(2, 2), true});
    cases.push_back({TestMeshes::disc(6, false), true});
    cases.push_back({TestMeshes::disc(9, false), false});
    cases.push_back({TestMeshes::creaseSet()[0], false});
    for (const TestMesh& mesh : TestMeshes::creasedSet())
        cases.push_back({mesh, TestMeshes::largestBoundaryValence(mesh) <= 7});
    return cases;
}

bool sameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

}  // namespace

class LimitSurfaceGLTest : public testing::TestWithParam<ModelBFT::SurfaceRoute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_NE(BFTPool::instance(), nullptr);
        ASSERT_TRUE(capture.init(GetParam()));
    }
    SurfaceCapture capture;
};

INSTANTIATE_TEST_SUITE_P(Routes, LimitSurfaceGLTest,
                         testing::Values(ModelBFT::routeEvaluated, ModelBFT::routeInstanced),
                         [](const testing::TestParamInfo<ModelBFT::SurfaceRoute>& info) {
                             return std::string(info.param == ModelBFT::routeEvaluated ? "Evaluated" : "Instanced");
                         });

TEST_P(LimitSurfaceGLTest, EmittedVerticesAreTheLimitOfRefinement)
{
    int checkedNormals = 0;
    // One normal per vertex (every copy of a vertex the same bits, checked
    // below): the side normals of infinitely sharp edges are
    // SideNormalsGLTest's.
    ModelBFT::Options oneNormal;
    oneNormal.sideNormals = false;
    SurfaceSettings off, limit;
    limit.limit = true;
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.mesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(c.mesh, oneNormal);
        ASSERT_TRUE(model);
        ControlPoints* points = model->getControlPoints(off);
        ASSERT_NE(points, nullptr);
        points->capture(true);
        points->stepSuSh();
        const Model3D& coarse = *model->getMesh();
        CpuMesh level1 = copyOf(coarse);
        ASSERT_TRUE(refine(level1, 1));
        for (int level = 0; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, limit, level, positions, normals));
            CpuMesh refined = level1;
            ASSERT_TRUE(refine(refined, level));
            const std::vector<uint32_t> map =
                patternVertexMap(level1.indices, model->getPatches(), refined.indices, level);
            ASSERT_EQ(map.size(), positions.size());
            const std::vector<LimitPoint> reference =
                c.openSubdivReference ? openSubdivLimit(coarse.indices, coarse.positions, coarse.sharpness, level + 1)
                                      : ourLimit(coarse.indices, coarse.positions, coarse.sharpness, level + 1);
            ASSERT_EQ(reference.size(), refined.positions.size());
            const float tolerance = 1e-6f * diagonal(refined.positions);
            float positionError = 0.0f, normalError = 0.0f;
            std::vector<int> firstCopy(refined.positions.size(), -1);
            for (size_t e = 0; e < map.size(); ++e) {
                const LimitPoint& expected = reference[map[e]];
                positionError = std::max(positionError, distance(positions[e], expected.position));
                if (expected.normalChecked) {
                    normalError = std::max(normalError, degreesBetween(normals[e], expected.normal));
                    ++checkedNormals;
                }
                int& first = firstCopy[map[e]];
                if (first < 0)
                    first = int(e);
                else
                    ASSERT_TRUE(sameBits(positions[size_t(first)], positions[e])
                                && sameBits(normals[size_t(first)], normals[e]))
                        << "pattern vertex " << e;
            }
            EXPECT_LE(positionError, tolerance);
            EXPECT_LE(normalError, normalDegrees);

            // Off again: the level-(L + 1) surface, as before the limit was drawn.
            std::vector<Vec3> offPositions, offNormals, againPositions, againNormals;
            ASSERT_TRUE(capture.capture(*model, off, level, offPositions, offNormals));
            ASSERT_TRUE(capture.capture(*model, limit, level, positions, normals));
            ASSERT_TRUE(capture.capture(*model, off, level, againPositions, againNormals));
            ASSERT_EQ(offPositions.size(), againPositions.size());
            for (size_t e = 0; e < offPositions.size(); ++e)
                ASSERT_TRUE(sameBits(offPositions[e], againPositions[e]) && sameBits(offNormals[e], againNormals[e]))
                    << "pattern vertex " << e;
        }
    }
    EXPECT_GT(checkedNormals, 100000);
}
