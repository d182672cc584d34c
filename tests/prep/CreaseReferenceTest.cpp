// The crease rules against OpenSubdiv's uniform Loop refinement with the
// same creases, corners and creasing method, level by level, on meshes that
// exercise every rule (TestMeshes::creasedSet); and the stencil rows of the
// GPU step against the CPU step on the same meshes.

#include "mesh/Model3D.h"
#include "prep/EdgeMap.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/StencilRows.h"
#include "prep/TestMeshes.h"

#include <opensubdiv/far/primvarRefiner.h>
#include "OsdReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using namespace OpenSubdiv;

namespace {

const int deepestLevel = 5;

// Our number of every vertex of OpenSubdiv's level n + 1, from ours of level
// n (theirs -> ours) and our level-n triangles: vertex children keep their
// parent's number, the child of edge e (numbered V + e by OpenSubdiv) is our
// edge point of the same edge, numbered by first appearance.
std::vector<uint32_t> nextNumbers(const std::vector<uint32_t>& numbers, const std::vector<uint32_t>& ourIndices,
                                  size_t ourVertexCount, const Far::TopologyLevel& theirLevel)
{
    EdgeMap edges;
    uint32_t next = uint32_t(ourVertexCount);
    for (size_t n = 0; n < ourIndices.size(); ++n) {
        const uint32_t a = ourIndices[n], b = ourIndices[n / 3 * 3 + (n + 1) % 3];
        if (edges.find(a, b) < 0)
            edges.insert(a, b, next++);
    }
    std::vector<uint32_t> out(numbers);
    for (int e = 0; e < theirLevel.GetNumEdges(); ++e) {
        const Far::ConstIndexArray ends = theirLevel.GetEdgeVertices(e);
        out.push_back(uint32_t(edges.find(numbers[size_t(ends[0])], numbers[size_t(ends[1])])));
    }
    return out;
}

std::vector<OsdPoint> referencePoints(const TestMesh& mesh, const Far::TopologyRefiner& refiner)
{
    std::vector<OsdPoint> points(size_t(refiner.GetNumVerticesTotal()));
    for (size_t v = 0; v < mesh.vertexCount(); ++v)
        points[v] = {mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z};
    OsdPoint* source = points.data();
    for (int level = 1; level <= refiner.GetMaxLevel(); ++level) {
        OsdPoint* destination = source + refiner.GetLevel(level - 1).GetNumVertices();
        Far::PrimvarRefiner(refiner).Interpolate(level, source, destination);
        source = destination;
    }
    return points;
}

TEST(CreaseReferenceTest, CpuStepAgreesWithOpenSubdivAtEveryLevel)
{
    for (const TestMesh& mesh : TestMeshes::creasedSet()) {
        SCOPED_TRACE(mesh.name);
        ASSERT_LE(TestMeshes::largestBoundaryValence(mesh), 7);
        const std::unique_ptr<Far::TopologyRefiner> refiner(
            createLoopRefiner(mesh.indices, mesh.vertexCount(), deepestLevel, &mesh.tags));
        ASSERT_TRUE(refiner);
        const std::vector<OsdPoint> theirs = referencePoints(mesh, *refiner);
        const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);

        Model3D ours;
        TestMeshes::fillModel(mesh, ours);
        std::vector<uint32_t> numbers;
        for (uint32_t v = 0; v < mesh.vertexCount(); ++v)
            numbers.push_back(v);
        size_t first = 0;
        for (int level = 1; level <= deepestLevel; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const Far::TopologyLevel& parent = refiner->GetLevel(level - 1);
            numbers = nextNumbers(numbers, ours.indices, ours.positions.size(), parent);
            first += size_t(parent.GetNumVertices());
            ASSERT_TRUE(refineOnce(&ours));
            ASSERT_EQ(numbers.size(), ours.positions.size());
            int wrong = 0;
            for (size_t v = 0; v < numbers.size() && wrong < 5; ++v) {
                const Vec3& p = ours.positions[numbers[v]];
                const OsdPoint& q = theirs[first + v];
                const float d = std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z)});
                if (!(d <= tolerance)) {
                    ++wrong;
                    ADD_FAILURE() << "vertex " << numbers[v] << " off by " << d;
                }
            }
        }
    }
}

// Tags of a mesh refined once name the refined vertices: a sharp edge
// becomes its two halves, a sharp vertex keeps its number, and what runs out
// is dropped.
TEST(CreaseReferenceTest, TagsFollowTheRefinedMesh)
{
    struct Case {
        const char* name;
        CreaseMethod method;
        float sharpness;
        size_t halves;
        float halfSharpness;
    };
    const Case cases[] = {
        {"infinite stays", CreaseMethod::uniform, SharpnessTags::infinite, 2, SharpnessTags::infinite},
        {"2.5 loses one", CreaseMethod::uniform, 2.5f, 2, 1.5f},
        {"1 runs out", CreaseMethod::uniform, 1.0f, 0, 0.0f},
        {"0.3 runs out", CreaseMethod::chaikin, 0.3f, 0, 0.0f},
        {"chaikin alone as uniform", CreaseMethod::chaikin, 1.7f, 2, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh mesh = TestMeshes::torus(6, 5);
        mesh.tags.method = c.method;
        mesh.tags.edges.push_back({0, 1, c.sharpness});
        mesh.tags.corners.push_back({7, c.sharpness});
        Model3D model;
        TestMeshes::fillModel(mesh, model);
        ASSERT_TRUE(refineOnce(&model));
        EXPECT_EQ(model.sharpness.method, c.method);
        ASSERT_EQ(model.sharpness.edges.size(), c.halves);
        for (const SharpEdge& e : model.sharpness.edges) {
            EXPECT_TRUE(e.a < 2 || e.b < 2) << e.a << " " << e.b;
            EXPECT_GE(std::max(e.a, e.b), uint32_t(mesh.vertexCount()));
            EXPECT_FLOAT_EQ(e.sharpness, c.halfSharpness);
        }
        ASSERT_EQ(model.sharpness.corners.size(), c.halves / 2);
        if (c.halves > 0) {
            EXPECT_EQ(model.sharpness.corners[0].vertex, 7u);
            EXPECT_FLOAT_EQ(model.sharpness.corners[0].sharpness, c.halfSharpness);
        }
    }
}

// Tags that name no interior edge of the mesh, a vertex beyond it, or a
// sharpness that is not positive leave the surface as it is without them.
TEST(CreaseReferenceTest, TagsOutsideTheMeshChangeNothing)
{
    const float nan = std::nanf("");
    const TestMesh plain = TestMeshes::grid(3, 3);
    TestMesh tagged = plain;
    tagged.tags.edges = {{0, 6, 2.0f}, {0, 1, SharpnessTags::infinite}, {0, 99, 1.0f}, {5, 6, -1.0f}, {5, 6, nan}};
    tagged.tags.corners = {{99, 2.0f}, {5, 0.0f}, {6, nan}};
    Model3D a, b;
    TestMeshes::fillModel(plain, a);
    TestMeshes::fillModel(tagged, b);
    ASSERT_TRUE(refineOnce(&a));
    ASSERT_TRUE(refineOnce(&b));
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_TRUE(b.sharpness.empty());
}

TEST(CreaseReferenceTest, StencilRowsReproduceTheCpuStepExactly)
{
    std::vector<TestMesh> meshes = TestMeshes::creasedSet();
    for (const TestMesh& mesh : TestMeshes::creasedWithCreaseWeights())
        meshes.push_back(mesh);
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        Model3D model;
        TestMeshes::fillModel(mesh, model);
        const std::vector<Vec3> input = model.positions;
        StencilRows rows;
        ASSERT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), rows, &mesh.tags));
        ASSERT_TRUE(refineOnce(&model));
        ASSERT_EQ(size_t(rows.rowCount()), model.positions.size());
        for (size_t r = 0; r < model.positions.size(); ++r) {
            const float* row = rows.vertexRow(r);
            Vec3 sum;
            for (int p = 0; p + 1 < rows.vertexRowLength(r) && row[p] != -1.0f; p += 2)
                sum += input[size_t(row[p + 1])] * row[p];
            EXPECT_EQ(sum, model.positions[r]) << "vertex " << r;
        }
    }
}

} // namespace
