// The numbering of the drawn surface's vertices: every pattern vertex of every
// patch must name the same surface vertex as every other pattern vertex at the
// same point of the level-(L + 1) mesh, and no other; the numbers fill
// 0 .. count - 1; and the job of each number evaluates that very point. A
// point is identified exactly by its weights on the level-1 vertices: grid
// point (i, j) of a patch lies at ((m - j) c0 + (j - i) c1 + i c2) / m.

#include "TestMeshes.h"
#include "prep/BFTModelData.h"
#include "prep/GpuLayout.h"
#include "prep/LoopRefinement.h"
#include "prep/SurfaceLayout.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<uint32_t, int>> PointKey;  // (level-1 vertex, weight x m), sorted

PointKey keyOf(const PatchTriangle& patch, int row, int level)
{
    const int m = 1 << level;
    int i = 0;
    while (SurfaceLayout::rowOf(i + 1, i + 1, level) <= row)
        ++i;
    const int j = row - SurfaceLayout::rowOf(i, i, level) + i;
    const int weights[3] = {m - j, j - i, i};
    PointKey key;
    for (int c = 0; c < 3; ++c)
        if (weights[c] != 0)
            key.push_back({patch.controlPoints[c], weights[c]});
    std::sort(key.begin(), key.end());
    return key;
}

struct Level1 {
    PatchList patches;
    uint32_t vertexCount = 0;
};

Level1 level1Of(const TestMesh& mesh)
{
    std::vector<uint32_t> indices = mesh.indices;
    std::vector<Vec3> positions = mesh.positions, normals(mesh.positions.size(), Vec3(0.0f, 0.0f, 1.0f));
    Level1 result;
    EXPECT_TRUE(refineOnce(indices, positions, normals, true));
    EXPECT_TRUE(TriangleTopology().buildPatches(indices, result.patches));
    result.vertexCount = uint32_t(positions.size());
    return result;
}

}  // namespace

TEST(SurfaceLayoutTest, EveryPointHasOneNumberAndItsOwnJob)
{
    const TestMesh meshes[] = {TestMeshes::singleTriangle(), TestMeshes::grid(2, 2), TestMeshes::torus(4, 3),
                               TestMeshes::disc(5, false), TestMeshes::closedDisc(7), TestMeshes::creasePair(7, 5)};
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        const Level1 level1 = level1Of(mesh);
        SurfaceLayout layout;
        ASSERT_TRUE(layout.build(level1.patches, level1.vertexCount));
        for (int level = 0; level <= SurfaceLayout::maxLevel; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const int rows = (SurfaceLayout::rowOf(1 << level, 1 << level, level) + 1);
            std::map<PointKey, uint32_t> numberOf;
            std::vector<PointKey> keyOfNumber(layout.getVertexCount(level));
            std::vector<uint32_t> firstPatchOf(keyOfNumber.size());
            for (uint32_t p = 0; p < level1.patches.size(); ++p) {
                for (int r = 0; r < rows; ++r) {
                    const PointKey key = keyOf(level1.patches[p], r, level);
                    const uint32_t number = layout.uniqueVertexOf(p, r, level);
                    ASSERT_LT(number, keyOfNumber.size());
                    const auto inserted = numberOf.emplace(key, number);
                    ASSERT_EQ(inserted.first->second, number) << "one point, two numbers";
                    if (inserted.second) {
                        ASSERT_TRUE(keyOfNumber[number].empty()) << "one number, two points";
                        keyOfNumber[number] = key;
                        firstPatchOf[number] = p;
                    }
                }
            }
            EXPECT_EQ(numberOf.size(), keyOfNumber.size()) << "every number is drawn";
            const std::vector<uint32_t> jobs = layout.jobs(level);
            ASSERT_EQ(jobs.size(), keyOfNumber.size());
            for (size_t v = 0; v < jobs.size(); ++v) {
                ASSERT_NE(jobs[v], SurfaceLayout::noJob);
                const uint32_t owner = jobs[v] >> 8;
                const int row = int(jobs[v] & 255u);
                EXPECT_EQ(keyOf(level1.patches[owner], row, level), keyOfNumber[v]) << "vertex " << v;
                EXPECT_EQ(owner, firstPatchOf[v]) << "the owner is the lowest-numbered patch drawing vertex " << v;
            }
        }
    }
}

TEST(SurfaceLayoutTest, CountsAndRefusals)
{
    const Level1 level1 = level1Of(TestMeshes::torus(4, 3));
    SurfaceLayout layout;
    ASSERT_TRUE(layout.build(level1.patches, level1.vertexCount));
    // A closed mesh: V - E + F = 0 at every level, F = 4^L per patch.
    for (int level = 0; level <= SurfaceLayout::maxLevel; ++level) {
        const long long faces = (long long)level1.patches.size() << (2 * level);
        const long long vertices = layout.getVertexCount(level);
        EXPECT_EQ(vertices - faces * 3 / 2 + faces, 0) << "level " << level;
    }
    // A level-1 vertex no patch holds keeps its number and evaluates to nothing.
    ASSERT_TRUE(layout.build(level1.patches, level1.vertexCount + 1));
    EXPECT_EQ(layout.jobs(2)[level1.vertexCount], SurfaceLayout::noJob);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(layout.build(level1.patches, level1.vertexCount - 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("exceeds the vertex count"), std::string::npos);
}

// The seam words name, for every corner and edge of every patch, the
// lowest-numbered patch holding that point set, the owner's own corner or
// edge, and for an edge whether the owner runs it the same way: evaluated as
// the owner evaluates it, every point along it is the same surface vertex.
TEST(SurfaceLayoutTest, SeamWordsNameTheLowestOwnerOfEveryPoint)
{
    const TestMesh meshes[] = {TestMeshes::grid(2, 2), TestMeshes::torus(4, 3), TestMeshes::disc(5, false),
                               TestMeshes::creasePair(7, 5)};
    const int level = 2;
    const int m = 1 << level;
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        const Level1 level1 = level1Of(mesh);
        SurfaceLayout layout;
        ASSERT_TRUE(layout.build(level1.patches, level1.vertexCount));
        const std::vector<uint32_t> seams = layout.seamWords();
        ASSERT_EQ(seams.size(), level1.patches.size() * size_t(SurfaceLayout::seamWordsPerPatch));
        // Grid points (i, j) of corner c and of point k (from the start) along edge e.
        const auto cornerPoint = [&](int c) {
            return c == 0 ? std::make_pair(0, 0) : c == 1 ? std::make_pair(0, m) : std::make_pair(m, m);
        };
        const auto edgePoint = [&](int e, int k) {
            return e == 0 ? std::make_pair(0, k) : e == 1 ? std::make_pair(k, m) : std::make_pair(m - k, m - k);
        };
        const auto rowAt = [&](std::pair<int, int> p) { return SurfaceLayout::rowOf(p.first, p.second, level); };
        for (uint32_t p = 0; p < level1.patches.size(); ++p) {
            const uint32_t* words = &seams[size_t(p) * SurfaceLayout::seamWordsPerPatch];
            for (int f = 0; f < 3; ++f) {
                const uint32_t corner = words[GpuLayout::featureCorner0 + f];
                const uint32_t owner = corner >> GpuLayout::seamOwnerShift;
                const int ownerCorner = int(corner & GpuLayout::seamFeatureMask);
                ASSERT_LE(owner, p);
                EXPECT_EQ(keyOf(level1.patches[owner], rowAt(cornerPoint(ownerCorner)), level),
                          keyOf(level1.patches[p], rowAt(cornerPoint(f)), level));
                for (uint32_t q = 0; q < owner; ++q)
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NE(level1.patches[q].controlPoints[c], level1.patches[p].controlPoints[f]);

                const uint32_t edge = words[GpuLayout::featureEdge0 + f];
                const uint32_t edgeOwner = edge >> GpuLayout::seamOwnerShift;
                const int ownerEdge = int(edge & GpuLayout::seamFeatureMask);
                const bool same = (edge & GpuLayout::seamSameDirection) != 0;
                ASSERT_LE(edgeOwner, p);
                for (int k = 0; k <= m; ++k)
                    EXPECT_EQ(keyOf(level1.patches[edgeOwner], rowAt(edgePoint(ownerEdge, same ? k : m - k)), level),
                              keyOf(level1.patches[p], rowAt(edgePoint(f, k)), level))
                        << "patch " << p << " edge " << f << " point " << k;
            }
        }
    }
}

// The patches across every edge, as the preparation hands them over, number
// the edges as the look-up by corners does; a list that does not match the
// corners is set aside.
TEST(SurfaceLayoutTest, NumberingThroughTheNeighboursEqualsNumberingByCorners)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    const std::vector<TestMesh> creases = TestMeshes::creaseSet();
    meshes.insert(meshes.end(), creases.begin(), creases.end());
    meshes.push_back(TestMeshes::singleTriangle());
    meshes.push_back(TestMeshes::disc(5, false));
    auto expectSame = [](const SurfaceLayout& a, const SurfaceLayout& b) {
        EXPECT_EQ(a.getEdgeCount(), b.getEdgeCount());
        EXPECT_EQ(a.getDrawRecords(), b.getDrawRecords());
        EXPECT_EQ(a.seamWords(), b.seamWords());
        for (int level = 0; level <= 2; ++level)
            EXPECT_EQ(a.jobs(level), b.jobs(level)) << "level " << level;
    };
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        const BFTModelData data = TestMeshes::prepared(mesh);
        ASSERT_EQ(data.level1Across.size(), 3 * data.patches.size());
        const uint32_t vertexCount = uint32_t(data.level1VertexCount);
        SurfaceLayout byCorners, byNeighbours;
        ASSERT_TRUE(byCorners.build(data.patches, vertexCount));
        ASSERT_TRUE(byNeighbours.build(data.patches, vertexCount, &data.level1Across));
        expectSame(byCorners, byNeighbours);

        // Every interior edge of patch 0 pointed at the wrong edge of its neighbour.
        std::vector<uint32_t> wrong = data.level1Across;
        for (int e = 0; e < 3; ++e)
            if (wrong[e] != TriangleTopology::noPatch)
                wrong[e] = wrong[e] / 4 * 4 + (wrong[e] % 4 + 1) % 3;
        for (size_t w = 3; w < wrong.size(); ++w)
            if (wrong[w] / 4 == 0 && wrong[w] != TriangleTopology::noPatch)
                wrong[w] = (wrong[w] % 4 + 1) % 3;
        SurfaceLayout fromWrong;
        ASSERT_TRUE(fromWrong.build(data.patches, vertexCount, &wrong));
        expectSame(byCorners, fromWrong);
    }
}
