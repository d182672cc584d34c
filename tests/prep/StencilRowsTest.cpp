// Stencil rows of the GPU step: strides, exact rows, terminators, the
// weights at extraordinary and crease vertices.

#include "prep/LoopRefinement.h"
#include "prep/LoopScheme.h"
#include "prep/StencilRows.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<float> row(const std::vector<float>& table, int stride, size_t r)
{
    return std::vector<float>(table.begin() + long(r * size_t(stride)), table.begin() + long((r + 1) * size_t(stride)));
}

StencilRows buildRows(const TestMesh& mesh)
{
    StencilRows rows;
    EXPECT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), rows));
    return rows;
}

TEST(StencilRowsTest, LoneTriangleRowsWithAWidenedNormalStride)
{
    const StencilRows rows = buildRows(TestMeshes::singleTriangle());
    // Valence 2 everywhere would give 4 floats per normal row, too short for
    // the 4-vertex rings of the edge points.
    EXPECT_EQ(rows.vertexStride, 8);
    EXPECT_EQ(rows.normalStride, 8);
    EXPECT_EQ(rows.edgeVertexCount, 3);
    const std::vector<float> vertexRows = {
        0.75f, 0, 0.125f, 1, 0.125f, 2, -1, 0, //
        0.75f, 1, 0.125f, 2, 0.125f, 0, -1, 0, //
        0.75f, 2, 0.125f, 0, 0.125f, 1, -1, 0, //
        0.5f, 0, 0.5f, 1, -1, 0, 0, 0,         // edge points 3, 4, 5 on edges 01, 12, 20
        0.5f, 1, 0.5f, 2, -1, 0, 0, 0,         //
        0.5f, 2, 0.5f, 0, -1, 0, 0, 0};
    const std::vector<float> normalRows = {
        -2, 2, 3, 5, -1, 0, 0, 0, //
        -2, 2, 4, 3, -1, 0, 0, 0, //
        -2, 2, 5, 4, -1, 0, 0, 0, //
        -2, 4, 1, 4, 5, 0, -1, 0, //
        -2, 4, 2, 5, 3, 1, -1, 0, //
        -2, 4, 0, 3, 4, 2, -1, 0};
    EXPECT_EQ(rows.vertexRows, vertexRows);
    EXPECT_EQ(rows.normalRows, normalRows);
}

TEST(StencilRowsTest, RegularMeshRowsFillStrides16And8)
{
    const TestMesh torus = TestMeshes::torus(5, 4);
    const StencilRows rows = buildRows(torus);
    ASSERT_EQ(rows.vertexStride, 16);
    ASSERT_EQ(rows.normalStride, 8);
    ASSERT_EQ(rows.rowCount(), 20 + 60);
    for (size_t r = 0; r < size_t(rows.rowCount()); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const std::vector<float> v = row(rows.vertexRows, 16, r);
        if (r < 20) {
            EXPECT_EQ(v[0], 0.625f);
            EXPECT_EQ(v[1], float(r));
            for (int p = 1; p < 7; ++p)
                EXPECT_EQ(v[size_t(2 * p)], 0.0625f);
            EXPECT_EQ(v[14], -1.0f);
            EXPECT_EQ(v[15], 0.0f);
        } else {
            const std::vector<float> weights = {v[0], v[2], v[4], v[6], v[8]};
            EXPECT_EQ(weights, (std::vector<float>{0.125f, 0.125f, 0.375f, 0.375f, -1.0f}));
            EXPECT_EQ(std::vector<float>(v.begin() + 9, v.end()), std::vector<float>(7, 0.0f));
        }
        // Six-vertex rings fill the normal row exactly: no terminator, and the
        // next row still starts with its own ring flag.
        const std::vector<float> n = row(rows.normalRows, 8, r);
        EXPECT_EQ(n[0], -1.0f);
        EXPECT_EQ(n[1], 6.0f);
        EXPECT_NE(n[7], -1.0f);
    }
}

TEST(StencilRowsTest, Valence3VertexTakesLoopsWeights)
{
    const StencilRows rows = buildRows(TestMeshes::closedDisc(3));
    const std::vector<float> v = row(rows.vertexRows, rows.vertexStride, 0);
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
        const std::vector<float> v = row(rows.vertexRows, rows.vertexStride, r);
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
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The maximum allowed valence is 18!"), std::string::npos);
    EXPECT_NE(out.find("Index 2 exceeds the vertex count 2!"), std::string::npos);
    EXPECT_TRUE(rows.vertexRows.empty());
}

} // namespace

// Every vertex row, summed over the coarse positions, gives the CPU step's
// refined position, on meshes of every valence and every crease rule (the
// rows of large valences are written in place, those of small ones pooled
// first; both must fill the strides the valences ask for).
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
        ASSERT_TRUE(refineOnce(indices, positions, normals, true, &tags));
        ASSERT_EQ(size_t(rows.rowCount()), positions.size());
        ASSERT_EQ(rows.vertexRows.size(), positions.size() * size_t(rows.vertexStride));
        ASSERT_EQ(rows.normalRows.size(), positions.size() * size_t(rows.normalStride));
        const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
        for (size_t r = 0; r < positions.size(); ++r) {
            const float* v = &rows.vertexRows[r * size_t(rows.vertexStride)];
            Vec3 sum(0.0f, 0.0f, 0.0f);
            for (int p = 0; 2 * p < rows.vertexStride && v[2 * p] != -1.0f; ++p) {
                const size_t vertex = size_t(v[2 * p + 1]);
                ASSERT_LT(vertex, mesh.positions.size()) << "row " << r;
                sum = sum + mesh.positions[vertex] * v[2 * p];
            }
            EXPECT_NEAR(sum.x, positions[r].x, tolerance) << "row " << r;
            EXPECT_NEAR(sum.y, positions[r].y, tolerance) << "row " << r;
            EXPECT_NEAR(sum.z, positions[r].z, tolerance) << "row " << r;
            const float* n = &rows.normalRows[r * size_t(rows.normalStride)];
            ASSERT_TRUE(n[0] == -1.0f || n[0] == -2.0f) << "row " << r;
            ASSERT_LE(2.0f + n[1], float(rows.normalStride)) << "row " << r;
        }
    }
}
