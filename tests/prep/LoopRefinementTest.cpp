// The CPU Loop step: exact results on a lone triangle, counts and valences
// of refined meshes, refusals that leave the model unchanged.

#include "mesh/Model3D.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The expected values come from one triangle with no neighbours, so all three edges are boundary
// edges and only the boundary weights are exercised.
TEST(LoopRefinementTest, LoneTriangleSplitsIntoFourWithBoundaryWeights)
{
    Model3D model;
    model.indices = {0, 1, 2};
    // Powers of two keep the eighths and halves exact in float, which lets the results be compared
    // with plain equality. For vertex 0, x is 3/4 of 8 = 6, y is 1/8 of 16 = 2 and z is 1/8 of 32
    // = 4.
    model.positions = {Vec3(8, 0, 0), Vec3(0, 16, 0), Vec3(0, 0, 32)};
    model.normals = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    ASSERT_TRUE(refineOnce(&model));

    // Edge points are numbered after the three corners in the order the edges first appear: 0-1
    // gives 3, 1-2 gives 4, 2-0 gives 5. Each corner triangle starts at its old corner, the middle
    // one comes last, and all four keep the winding of the input.
    EXPECT_EQ(model.indices, (std::vector<uint32_t>{0, 3, 5, 1, 4, 3, 2, 5, 4, 3, 4, 5}));
    // Vertex points 3/4 of the vertex plus 1/8 of each other corner; edge points midpoints.
    const std::vector<Vec3> positions = {Vec3(6, 2, 4), Vec3(1, 12, 4), Vec3(1, 2, 24),
                                         Vec3(4, 8, 0), Vec3(0, 8, 16), Vec3(4, 0, 16)};
    // Normals take the same weights as positions and are not brought back to unit length.
    const std::vector<Vec3> normals = {Vec3(0.75f, 0.125f, 0.125f), Vec3(0.125f, 0.75f, 0.125f),
                                       Vec3(0.125f, 0.125f, 0.75f), Vec3(0.5f, 0.5f, 0),
                                       Vec3(0, 0.5f, 0.5f), Vec3(0.5f, 0, 0.5f)};
    EXPECT_EQ(model.positions, positions);
    EXPECT_EQ(model.normals, normals);
}

TEST(LoopRefinementTest, RefinedMeshHasVPlusEVerticesFourTimesTheTrianglesAndKeepsValences)
{
    const TestMesh meshes[] = {TestMeshes::torus(5, 4), TestMeshes::closedDisc(7), TestMeshes::bipyramid(3),
                               TestMeshes::grid(3, 2), TestMeshes::disc(8, false)};
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        Model3D model;
        TestMeshes::fillModel(mesh, model);
        ASSERT_TRUE(refineOnce(&model));

        const std::vector<int> before = TestMeshes::valences(mesh.indices, mesh.vertexCount());
        // Each edge is counted once at both of its ends, so half the valence sum is the edge
        // count. A lone triangle gives (2 + 2 + 2) / 2 = 3.
        size_t edges = 0;
        for (int k : before)
            edges += size_t(k);
        edges /= 2;
        ASSERT_EQ(model.positions.size(), mesh.vertexCount() + edges);
        EXPECT_EQ(model.normals.size(), model.positions.size());
        EXPECT_EQ(model.indices.size(), 4 * mesh.indices.size());

        const std::vector<int> after = TestMeshes::valences(model.indices, model.positions.size());
        const std::vector<bool> boundary = TestMeshes::boundaryVertices(model.indices, model.positions.size());
        for (size_t v = 0; v < after.size(); ++v) {
            // Old vertices keep their number and valence, so they compare by index. A new edge
            // point has 6 neighbours inside the mesh and 4 on the boundary.
            const int expected = v < before.size() ? before[v] : (boundary[v] ? 4 : 6);
            EXPECT_EQ(after[v], expected) << "vertex " << v;
        }
    }
}

TEST(LoopRefinementTest, RefusalsLeaveTheModelUnchanged)
{
    struct Case {
        const char* name;
        TestMesh mesh;
        bool dropNormals;
        uint32_t badIndex; // replaces index 0 when nonzero
        std::string message;
    };
    // Valence 19 and index 3 are each the first value past their limit. Missing normals are
    // refused without a message.
    const Case cases[] = {
        {"no normals", TestMeshes::singleTriangle(), true, 0, ""},
        {"valence 19", TestMeshes::closedDisc(19), false, 0,
         "The model you processed has a valence larger than the maximum allowed valence.\n"
         "Please contact your artist!\nThe maximum allowed valence is 18!\n"},
        {"index past the vertices", TestMeshes::singleTriangle(), false, 3, "Index 3 exceeds the vertex count 3!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model3D model;
        TestMeshes::fillModel(c.mesh, model);
        if (c.dropNormals)
            model.normals.clear();
        if (c.badIndex)
            model.indices[0] = c.badIndex;
        // Copied after the damage above, so the comparison is with the model exactly as refineOnce
        // received it, bad index included.
        const std::vector<uint32_t> indices = model.indices;
        const std::vector<Vec3> positions = model.positions;
        // Only one capture may be open at a time; GetCapturedStdout below closes it before the
        // next case.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(refineOnce(&model));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(model.indices, indices);
        EXPECT_EQ(model.positions, positions);
    }

    testing::internal::CaptureStdout();
    EXPECT_FALSE(refineOnce(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid Model!");
}

} // namespace
