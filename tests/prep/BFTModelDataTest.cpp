// What the model preparation keeps for the rows built later: the level-1
// triangles, one per patch, and the boundary vertices of valence above 7,
// checked against a count made from the index list alone.
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

using TestMeshes::prepared;

TEST(BFTModelData, KeepsTheLevelOneTrianglesOfItsPatches)
{
    const BFTModelData data = prepared(TestMeshes::creaseStrip({6, 9}));
    ASSERT_EQ(data.level1Indices.size(), 3 * data.patches.size());
    for (size_t p = 0; p < data.patches.size(); ++p) {
        const uint32_t* corners = data.patches[p].controlPoints;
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
    EXPECT_TRUE(data.loopWeights);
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

TEST(BFTModelData, AFailedPreparationKeepsNothing)
{
    Model3D model; // no positions, normals or indices
    BFTModelData data = prepared(TestMeshes::singleTriangle());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.build(model, true));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.patches.empty());
    EXPECT_TRUE(data.level1Indices.empty());
    EXPECT_TRUE(data.creaseVertices.empty());
}
