// Stencil rows of the GPU step: strides, exact rows, terminators, the
// weights at extraordinary and crease vertices, rows on shared records.

#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/refine/StencilRows.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<float> vertexRow(const StencilRows& rows, size_t r)
{
    const float* row = rows.vertexRow(r);
    return std::vector<float>(row, row + rows.vertexRowLength(r));
}

std::vector<float> normalRow(const StencilRows& rows, size_t r)
{
    const float* row = rows.normalRow(r);
    return std::vector<float>(row, row + rows.normalRowLength(r));
}

std::vector<float> all(const RowTable& table)
{
    return std::vector<float>(table.begin(), table.end());
}

StencilRows buildRows(const TestMesh& mesh)
{
    StencilRows rows;
    EXPECT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), rows));
    return rows;
}

TEST(StencilRowsTest, LoneTriangleRowsFillTheVertexPointsNormalStride)
{
    const StencilRows rows = buildRows(TestMeshes::singleTriangle());
    // Valence 2 everywhere: 4 floats per vertex point's normal row, filled
    // by its 2-vertex ring (no terminator); the edge points' 4-vertex rings
    // take rows of their own stride.
    EXPECT_EQ(rows.vertexStride, 8);
    EXPECT_EQ(rows.normalStride, 4);
    EXPECT_EQ(rows.edgeVertexStride, 8);
    EXPECT_EQ(rows.edgeNormalStride, 8);
    EXPECT_EQ(rows.edgeVertexCount, 3);
    const std::vector<float> vertexRows = {
        0.75f, 0, 0.125f, 1, 0.125f, 2, -1, 0, //
        0.75f, 1, 0.125f, 2, 0.125f, 0, -1, 0, //
        0.75f, 2, 0.125f, 0, 0.125f, 1, -1, 0, //
        0.5f, 0, 0.5f, 1, -1, 0, 0, 0,         // edge points 3, 4, 5 on edges 01, 12, 20
        0.5f, 1, 0.5f, 2, -1, 0, 0, 0,         //
        0.5f, 2, 0.5f, 0, -1, 0, 0, 0};
    const std::vector<float> normalRows = {
        -2, 2, 3, 5, //
        -2, 2, 4, 3, //
        -2, 2, 5, 4, //
        -2, 4, 1, 4, 5, 0, -1, 0, //
        -2, 4, 2, 5, 3, 1, -1, 0, //
        -2, 4, 0, 3, 4, 2, -1, 0};
    EXPECT_EQ(all(rows.vertexRows), vertexRows);
    EXPECT_EQ(all(rows.normalRows), normalRows);
}

// A vertex that no triangle uses keeps its place with rows of zeros (the
// GPU step sums nothing for it and finds no ring).
TEST(StencilRowsTest, UnusedVertexGetsRowsOfZeros)
{
    StencilRows rows;
    ASSERT_TRUE(buildStencilRows({0, 1, 2}, 4, rows));
    ASSERT_EQ(rows.vertexCount, 4);
    ASSERT_EQ(rows.edgeVertexCount, 3);
    EXPECT_EQ(vertexRow(rows, 3), std::vector<float>(8, 0.0f));
    EXPECT_EQ(normalRow(rows, 3), std::vector<float>(4, 0.0f));
    EXPECT_EQ(vertexRow(rows, 4), (std::vector<float>{0.5f, 0, 0.5f, 1, -1, 0, 0, 0}));
    EXPECT_EQ(normalRow(rows, 4), (std::vector<float>{-2, 4, 1, 5, 6, 0, -1, 0}));
}

// The edge points' strides stay at 8 floats unless an edge mask has more
// than four pairs: an interior edge between two boundary vertices that both
// take the crease weights has six (the vertex points' strides follow the
// largest valence either way).
TEST(StencilRowsTest, EdgeStridesWidenOnlyForRowsThatWouldNotFit)
{
    struct Case {
        TestMesh mesh;
        int edgeVertexStride, edgeNormalStride;
    };
    const Case cases[] = {
        {TestMeshes::singleTriangle(), 8, 8},
        {TestMeshes::torus(5, 4), 8, 8},
        {TestMeshes::disc(7, false), 8, 8},
        {TestMeshes::creasePair(7, 5), 12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh.name);
        const StencilRows rows = buildRows(c.mesh);
        EXPECT_EQ(rows.edgeVertexStride, c.edgeVertexStride);
        EXPECT_EQ(rows.edgeNormalStride, c.edgeNormalStride);
        int largestValence = 0;
        for (int k : TestMeshes::valences(c.mesh.indices, c.mesh.vertexCount()))
            largestValence = std::max(largestValence, k);
        EXPECT_EQ(rows.vertexStride, 2 * ((largestValence + 1 + 3) / 4 * 4));
        EXPECT_EQ(rows.normalStride, (largestValence + 2 + 3) / 4 * 4);
    }
}

TEST(StencilRowsTest, RegularMeshRowsFillStrides16And8)
{
    const TestMesh torus = TestMeshes::torus(5, 4);
    const StencilRows rows = buildRows(torus);
    ASSERT_EQ(rows.vertexStride, 16);
    ASSERT_EQ(rows.normalStride, 8);
    ASSERT_EQ(rows.edgeVertexStride, 8);
    ASSERT_EQ(rows.edgeNormalStride, 8);
    ASSERT_EQ(rows.rowCount(), 20 + 60);
    ASSERT_EQ(rows.vertexRows.size(), size_t(20 * 16 + 60 * 8));
    ASSERT_EQ(rows.normalRows.size(), size_t(80 * 8));
    for (size_t r = 0; r < size_t(rows.rowCount()); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const std::vector<float> v = vertexRow(rows, r);
        if (r < 20) {
            EXPECT_EQ(v[0], 0.625f);
            EXPECT_EQ(v[1], float(r));
            for (int p = 1; p < 7; ++p)
                EXPECT_EQ(v[size_t(2 * p)], 0.0625f);
            EXPECT_EQ(v[14], -1.0f);
            EXPECT_EQ(v[15], 0.0f);
        } else {
            // Four pairs fill an edge point's row exactly: no terminator.
            const std::vector<float> weights = {v[0], v[2], v[4], v[6]};
            EXPECT_EQ(weights, (std::vector<float>{0.125f, 0.125f, 0.375f, 0.375f}));
            EXPECT_EQ(v.size(), 8u);
        }
        // Six-vertex rings fill the normal row exactly: no terminator, and the
        // next row still starts with its own ring flag.
        const std::vector<float> n = normalRow(rows, r);
        EXPECT_EQ(n[0], -1.0f);
        EXPECT_EQ(n[1], 6.0f);
        EXPECT_NE(n[7], -1.0f);
    }
}

TEST(StencilRowsTest, Valence3VertexTakesLoopsWeights)
{
    const StencilRows rows = buildRows(TestMeshes::closedDisc(3));
    const std::vector<float> v = vertexRow(rows, 0);
    EXPECT_EQ(loopBeta(3), 0.1875f);
    const std::vector<float> weights = {v[0], v[2], v[4], v[6], v[8]};
    EXPECT_EQ(weights, (std::vector<float>{0.4375f, 0.1875f, 0.1875f, 0.1875f, -1.0f}));
}

// Edge numbers by first appearance, triangles in order, edges 0, 1, 2.
std::map<std::pair<uint32_t, uint32_t>, size_t> edgeNumbers(const TestMesh& mesh)
{
    std::map<std::pair<uint32_t, uint32_t>, size_t> numbers;
    for (size_t n = 0; n < mesh.indices.size(); ++n) {
        const uint32_t a = mesh.indices[n], b = mesh.indices[n / 3 * 3 + (n + 1) % 3];
        numbers.emplace(std::make_pair(std::min(a, b), std::max(a, b)), mesh.vertexCount() + numbers.size());
    }
    return numbers;
}

// Weight of vertex x in an edge row: the sum of its pairs' weights.
float weightOf(const std::vector<float>& v, uint32_t x)
{
    float sum = 0.0f;
    for (size_t p = 0; p + 1 < v.size() && v[p] != -1.0f; p += 2)
        if (v[p + 1] == float(x))
            sum += v[p];
    return sum;
}

TEST(StencilRowsTest, InteriorEdgesAtHighValenceBoundaryVerticesTakeCreaseWeights)
{
    struct Case {
        TestMesh mesh;
        uint32_t a, b; // an interior edge
        float weightA, weightB;
    };
    const float near8 = creaseWeightNear(8), far8 = creaseWeightFar(8);
    const Case cases[] = {
        // Boundary vertex 0 of valence 5 and 7: ordinary 3/8.
        {TestMeshes::disc(4, false), 0, 2, 0.375f, 0.375f},
        {TestMeshes::disc(6, false), 0, 2, 0.375f, 0.375f},
        // Valence 8 and 10: near for the boundary vertex, far for the other end.
        {TestMeshes::disc(7, false), 0, 2, near8, far8},
        {TestMeshes::disc(9, false), 0, 3, creaseWeightNear(10), creaseWeightFar(10)},
        // Both ends boundary vertices of valence 8: the two pairs averaged.
        {TestMeshes::creasePair(7, 5), 0, 4, 0.5f * near8 + 0.5f * far8, 0.5f * far8 + 0.5f * near8},
    };
    EXPECT_NEAR(near8 + far8, 0.75f, 1e-7f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh.name);
        const StencilRows rows = buildRows(c.mesh);
        const size_t r = edgeNumbers(c.mesh).at(std::make_pair(c.a, c.b));
        const std::vector<float> v = vertexRow(rows, r);
        EXPECT_FLOAT_EQ(weightOf(v, c.a), c.weightA);
        EXPECT_FLOAT_EQ(weightOf(v, c.b), c.weightB);
    }
}

TEST(StencilRowsTest, RefusesMeshesTheTopologyRefusesAndIndicesPastTheVertices)
{
    StencilRows rows;
    testing::internal::CaptureStdout();
    const TestMesh valence19 = TestMeshes::closedDisc(19);
    EXPECT_FALSE(buildStencilRows(valence19.indices, valence19.vertexCount(), rows));
    EXPECT_FALSE(buildStencilRows({0, 1, 2}, 2, rows));
    // Vertex numbers travel as floats, exact below 2^24: refused before any row is made.
    EXPECT_FALSE(buildStencilRows({0, 1, 2}, (size_t(1) << 24) + 1, rows));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The maximum allowed valence is 18!"), std::string::npos);
    EXPECT_NE(out.find("Index 2 exceeds the vertex count 2!"), std::string::npos);
    EXPECT_NE(out.find("Too many vertices for the GPU step: 16777217, at most 16777216!"), std::string::npos);
    EXPECT_TRUE(rows.vertexRows.empty());
}

} // namespace

// Every vertex row, summed over the coarse positions, gives the CPU step's
// refined position, on meshes of every valence and every crease rule (the
// rows are written in place, or pooled first where a row outgrows its
// stride, as on the crease pairs; both must fill the strides they report).
TEST(StencilRowsTest, VertexRowsReproduceTheCpuStepOnEveryTestMesh)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    for (const std::vector<TestMesh>& more : {TestMeshes::creaseSet(), TestMeshes::creasedSet()})
        meshes.insert(meshes.end(), more.begin(), more.end());
    meshes.push_back(TestMeshes::singleTriangle());
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        StencilRows rows;
        ASSERT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), rows, &mesh.tags));
        std::vector<uint32_t> indices = mesh.indices;
        std::vector<Vec3> positions = mesh.positions, normals(mesh.positions.size(), Vec3(0.0f, 0.0f, 1.0f));
        SharpnessTags tags = mesh.tags;
        ASSERT_TRUE(refineOnce(indices, positions, normals, &tags));
        ASSERT_EQ(size_t(rows.rowCount()), positions.size());
        const size_t v0 = size_t(rows.vertexCount), e = size_t(rows.edgeVertexCount);
        ASSERT_EQ(v0, mesh.vertexCount());
        ASSERT_EQ(rows.vertexRows.size(), v0 * size_t(rows.vertexStride) + e * size_t(rows.edgeVertexStride));
        ASSERT_EQ(rows.normalRows.size(), v0 * size_t(rows.normalStride) + e * size_t(rows.edgeNormalStride));
        const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
        for (size_t r = 0; r < positions.size(); ++r) {
            const float* v = rows.vertexRow(r);
            Vec3 sum(0.0f, 0.0f, 0.0f);
            for (int p = 0; 2 * p < rows.vertexRowLength(r) && v[2 * p] != -1.0f; ++p) {
                const size_t vertex = size_t(v[2 * p + 1]);
                ASSERT_LT(vertex, mesh.positions.size()) << "row " << r;
                sum = sum + mesh.positions[vertex] * v[2 * p];
            }
            EXPECT_NEAR(sum.x, positions[r].x, tolerance) << "row " << r;
            EXPECT_NEAR(sum.y, positions[r].y, tolerance) << "row " << r;
            EXPECT_NEAR(sum.z, positions[r].z, tolerance) << "row " << r;
            const float* n = rows.normalRow(r);
            ASSERT_TRUE(n[0] == -1.0f || n[0] == -2.0f) << "row " << r;
            ASSERT_LE(2.0f + n[1], float(rows.normalRowLength(r))) << "row " << r;
        }
    }
}

// The stencil thread builds the rows on the Loop step's linked triangles
// while the patches are linked from the same records on the loading thread:
// the records handed over must give the rows of the mesh's own topology, and
// the patch step must leave them as they were (it only reads them).
TEST(StencilRowsTest, RowsOnTheLoopStepsTrianglesMatchRowsOfTheMeshAlone)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    for (const TestMesh& mesh : TestMeshes::creasedSet())
        meshes.push_back(mesh);
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        Model3D model;
        TestMeshes::fillModel(mesh, model);
        StencilRows own;
        ASSERT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), own, &mesh.tags));
        BFTModelData data;
        ASSERT_TRUE(data.takeLoopStep(model));
        const std::shared_ptr<const std::vector<MeshTriangle*>> linked = data.getCoarseTriangles();
        ASSERT_TRUE(linked);
        ASSERT_TRUE(data.buildLevel1Patches());
        EXPECT_FALSE(data.getCoarseTriangles());
        StencilRows shared;
        ASSERT_TRUE(buildStencilRows(*linked, mesh.vertexCount(), shared, &mesh.tags));
        EXPECT_EQ(all(shared.vertexRows), all(own.vertexRows));
        EXPECT_EQ(all(shared.normalRows), all(own.normalRows));
        EXPECT_EQ(shared.edgeVertexCount, own.edgeVertexCount);
        EXPECT_EQ(shared.vertexStride, own.vertexStride);
        EXPECT_EQ(shared.edgeVertexStride, own.edgeVertexStride);
    }
}
