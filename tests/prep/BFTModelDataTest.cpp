// What the model preparation keeps for the rows built later: the level-1
// triangles, one per patch, and the boundary vertices of valence above 7,
// checked against a count made from the index list alone.
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

using TestMeshes::prepared;

TEST(BFTModelData, KeepsTheLevelOneTrianglesOfItsPatches)
{
    const BFTModelData data = prepared(TestMeshes::creaseStrip({6, 9}));
    ASSERT_EQ(data.level1Indices.size(), 3 * data.patches.size());
    for (size_t p = 0; p < data.patches.size(); ++p) {
        const uint32_t* corners = data.patches.points(p);
        const uint32_t* triangle = &data.level1Indices[3 * p];
        // The patch lists the triangle's corners, rotated.
        int rotation = 0;
        while (rotation < 3 && triangle[rotation] != corners[0])
            ++rotation;
        ASSERT_LT(rotation, 3) << p;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(corners[i], triangle[(rotation + i) % 3]) << p;
    }
    EXPECT_EQ(data.creaseVertices.size(), size_t(data.level1VertexCount));
}

TEST(BFTModelData, CreaseVerticesAreTheBoundaryVerticesAboveValenceSeven)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    const std::vector<TestMesh> creases = TestMeshes::creaseSet();
    meshes.insert(meshes.end(), creases.begin(), creases.end());
    int flagged = 0;
    for (const TestMesh& mesh : meshes) {
        const BFTModelData data = prepared(mesh);
        const size_t count = size_t(data.level1VertexCount);
        const std::vector<int> valence = TestMeshes::valences(data.level1Indices, count);
        const std::vector<bool> boundary = TestMeshes::boundaryVertices(data.level1Indices, count);
        for (size_t v = 0; v < count; ++v) {
            EXPECT_EQ(data.creaseVertices[v] != 0, boundary[v] && valence[v] > 7) << mesh.name << " vertex " << v;
            flagged += data.creaseVertices[v];
        }
    }
    // The creases of the open discs, the crease pairs and the crease set.
    EXPECT_GE(flagged, 20);
}

// A rule in the tags (SharpnessTags::creaseWeights) that differs from what
// the vertex's fan gives marks it apart, whichever way it differs; one that
// agrees changes nothing. Vertex 0 of the open disc is a boundary vertex of
// valence 10, vertex 11 (ring 2) one of a single triangle.
TEST(BFTModelData, CreaseWeightRulesThatDifferFromTheFanAreMarked)
{
    struct Case {
        CreaseWeightRule rule;
        uint8_t expected0, expected11;
    };
    const uint8_t own = BFTModelData::creaseWeightsOwn, set = BFTModelData::creaseWeightsSet;
    const Case cases[] = {
        {{0, 10}, own, 0},  // the fan's own decision
        {{0, 0}, set, 0},   // no crease weights where the fan takes them
        {{0, 12}, set, 0},  // those of another valence
        {{11, 10}, own, set},
        {{11, 0}, own, 0},
    };
    for (const Case& c : cases) {
        TestMesh mesh = TestMeshes::disc(9, false);
        mesh.tags.creaseWeights = {c.rule};
        const BFTModelData data = prepared(mesh);
        ASSERT_GT(data.creaseVertices.size(), 11u);
        EXPECT_EQ(data.creaseVertices[0], c.expected0) << "rule at " << c.rule.vertex << ": " << c.rule.valence;
        EXPECT_EQ(data.creaseVertices[11], c.expected11) << "rule at " << c.rule.vertex << ": " << c.rule.valence;
    }
}

// A slit dart (SharpnessTags::slitDarts) refines by a rule the tables do not
// know: exactly the patches with a corner there are sharp.
TEST(BFTModelData, PatchesAtASlitDartAreSharp)
{
    TestMesh mesh = TestMeshes::disc(6, false);
    mesh.tags.slitDarts = {0};
    const BFTModelData data = prepared(mesh);
    ASSERT_EQ(data.sharpPatches.size(), data.patches.size());
    int sharp = 0;
    for (size_t p = 0; p < data.patches.size(); ++p) {
        const bool atDart = data.patches.corner(p, 0) == 0 || data.patches.corner(p, 1) == 0
                            || data.patches.corner(p, 2) == 0;
        EXPECT_EQ(data.sharpPatches[p] != 0, atDart) << "patch " << p;
        sharp += data.sharpPatches[p];
    }
    EXPECT_EQ(sharp, 6);
}

TEST(BFTModelData, AFailedPreparationKeepsNothing)
{
    Model3D model; // no positions, normals or indices
    BFTModelData data = prepared(TestMeshes::singleTriangle());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.build(model));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.patches.empty());
    EXPECT_TRUE(data.level1Indices.empty());
    EXPECT_TRUE(data.creaseVertices.empty());
}

// The structure of the Loop step (which skips the masks where they cannot
// fail) gives the level-1 triangles, vertex count and tags of the CPU step,
// and accepts and refuses the same meshes, flipped and non-manifold ones too.
TEST(BFTModelData, LevelOneStructureEqualsTheCpuStep)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    for (const std::vector<TestMesh>& more : {TestMeshes::creaseSet(), TestMeshes::creasedSet()})
        meshes.insert(meshes.end(), more.begin(), more.end());
    const struct {
        const char* name;
        std::vector<uint32_t> indices;
    } odd[] = {
        {"flipped neighbour", {0, 1, 2, 0, 1, 3}},
        {"edge of three triangles", {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"two fans meeting at a vertex", {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 6}},
    };
    for (const auto& o : odd) {
        TestMesh mesh;
        mesh.name = o.name;
        mesh.indices = o.indices;
        for (uint32_t v = 0; v < 7; ++v)
            mesh.positions.push_back(Vec3(float(v % 3), float(v / 3), float(v % 2)));
        meshes.push_back(mesh);
    }
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        Model3D model;
        TestMeshes::fillModel(mesh, model);
        Model3D refined;
        TestMeshes::fillModel(mesh, refined);
        BFTModelData data;
        testing::internal::CaptureStdout();
        const bool stepped = data.takeLoopStep(model);
        const bool expected = refineOnce(&refined);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(stepped, expected);
        if (!expected)
            continue;
        EXPECT_EQ(data.level1Indices, refined.indices);
        EXPECT_EQ(size_t(data.level1VertexCount), refined.positions.size());
        ASSERT_EQ(data.level1Sharpness.edges.size(), refined.sharpness.edges.size());
        for (size_t e = 0; e < refined.sharpness.edges.size(); ++e) {
            EXPECT_EQ(data.level1Sharpness.edges[e].a, refined.sharpness.edges[e].a);
            EXPECT_EQ(data.level1Sharpness.edges[e].b, refined.sharpness.edges[e].b);
            EXPECT_EQ(data.level1Sharpness.edges[e].sharpness, refined.sharpness.edges[e].sharpness);
        }
        EXPECT_EQ(data.level1Sharpness.corners.size(), refined.sharpness.corners.size());
    }
}
