// The numbering of the drawn surface's vertices: every pattern vertex of every
// patch must name the same surface vertex as every other pattern vertex at the
// same point of the level-(L + 1) mesh, and no other; the numbers fill
// 0 .. count - 1; and the job of each number evaluates that very point. A
// point is identified exactly by its weights on the level-1 vertices: grid
// point (i, j) of a patch lies at ((m - j) c0 + (j - i) c1 + i c2) / m.

#include "TestMeshes.h"
#include "prep/BFTModelData.h"
#include "prep/GpuLayout.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/SurfaceLayout.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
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
    EXPECT_TRUE(refineOnce(indices, positions, normals));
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
            ASSERT_TRUE(layout.numbersLevel(level));
            const std::vector<uint32_t> jobs = layout.jobs(level);
            ASSERT_EQ(jobs.size(), keyOfNumber.size());
            const int rowBits = GpuLayout::jobRowBits(level);
            for (size_t v = 0; v < jobs.size(); ++v) {
                ASSERT_NE(jobs[v], SurfaceLayout::noJob);
                const uint32_t owner = jobs[v] >> rowBits;
                const int row = int(jobs[v] & ((1u << rowBits) - 1u));
                ASSERT_LT(owner, level1.patches.size());
                EXPECT_EQ(keyOf(level1.patches[owner], row, level), keyOfNumber[v]) << "vertex " << v;
                EXPECT_EQ(owner, firstPatchOf[v]) << "the owner is the lowest-numbered patch drawing vertex " << v;
            }
        }
    }
}

// The draw records the GPU reads, built a run at a time: the patch's corners,
// then the numbers of its edges (the surface vertex of an edge's midpoint at
// level 1 is the level-1 vertex count plus the edge's number).
TEST(SurfaceLayoutTest, DrawRecordsHoldCornersAndEdgeNumbers)
{
    const Level1 level1 = level1Of(TestMeshes::creasePair(7, 5));
    SurfaceLayout layout;
    ASSERT_TRUE(layout.build(level1.patches, level1.vertexCount));
    const uint32_t patches = layout.getPatchCount();
    ASSERT_EQ(patches, level1.patches.size());
    const std::vector<uint32_t> all = layout.drawRecords(0, patches);
    ASSERT_EQ(all.size(), size_t(patches) * SurfaceLayout::drawWordsPerPatch);
    const int midpointRows[3] = {SurfaceLayout::rowOf(0, 1, 1), SurfaceLayout::rowOf(1, 2, 1),
                                 SurfaceLayout::rowOf(1, 1, 1)};
    for (uint32_t p = 0; p < patches; ++p) {
        const uint32_t* record = &all[size_t(p) * SurfaceLayout::drawWordsPerPatch];
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(record[c], level1.patches[p].controlPoints[c]) << "patch " << p;
            EXPECT_EQ(record[3 + c], layout.uniqueVertexOf(p, midpointRows[c], 1) - level1.vertexCount)
                << "patch " << p;
        }
    }
    for (uint32_t first : {0u, 1u, patches / 2, patches - 1}) {
        const uint32_t count = std::min(5u, patches - first);
        const auto from = all.begin() + std::ptrdiff_t(first) * SurfaceLayout::drawWordsPerPatch;
        EXPECT_EQ(layout.drawRecords(first, count),
                  std::vector<uint32_t>(from, from + std::ptrdiff_t(count) * SurfaceLayout::drawWordsPerPatch))
            << "run from " << first;
    }
}

// A job keeps the owner patch above the fewest bits that hold the level's
// pattern rows, so a level numbers as many patches as the bits left name, and
// as many vertices as a signed 32-bit number counts; a level beyond either
// limit is refused alone. The last row of the last patch is never noJob.
TEST(SurfaceLayoutTest, JobWordsOfEveryLevel)
{
    const struct {
        int level, rows, rowBits;
        uint64_t patchLimit;
    } levels[] = {{0, 3, 2, 1ull << 30}, {1, 6, 3, 1ull << 29}, {2, 15, 4, 1ull << 28}, {3, 45, 6, 1ull << 26},
                  {4, 153, 8, 1ull << 24}};
    static_assert(sizeof(levels) / sizeof(levels[0]) == GpuLayout::levelCount, "every level");
    const uint64_t maxVertices = uint64_t(INT32_MAX);
    for (const auto& c : levels) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        EXPECT_EQ(GpuLayout::patternRows(c.level), c.rows);
        EXPECT_EQ(SurfaceLayout::rowOf(1 << c.level, 1 << c.level, c.level), c.rows - 1);
        EXPECT_EQ(GpuLayout::jobRowBits(c.level), c.rowBits);
        EXPECT_EQ(GpuLayout::jobPatchLimit(c.level), c.patchLimit);
        const uint32_t lastJob = uint32_t(c.patchLimit - 1) << c.rowBits | uint32_t(c.rows - 1);
        EXPECT_NE(lastJob, GpuLayout::noJob);
        EXPECT_EQ(lastJob >> c.rowBits, uint32_t(c.patchLimit - 1));
        const struct {
            uint64_t patches, vertices;
            bool numbered;
        } counts[] = {{1, 3, true},
                      {c.patchLimit, maxVertices, true},
                      {c.patchLimit + 1, 3, false},
                      {1, maxVertices + 1, false}};
        for (const auto& n : counts)
            EXPECT_EQ(SurfaceLayout::canNumber(c.level, n.patches, n.vertices), n.numbered)
                << n.patches << " patches, " << n.vertices << " vertices";
    }
    // 22.8 M patches (a closed mesh of 5.7 M triangles): levels 0 ... 3 have
    // room, level 4 has not.
    const uint64_t patches = 22806528, level1Vertices = patches / 2 + 2, edges = patches * 3 / 2;
    for (int level = 0; level <= SurfaceLayout::maxLevel; ++level) {
        const uint64_t m = 1u << level;
        const uint64_t vertices = level1Vertices + edges * (m - 1) + patches * (m - 1) * (m - 2) / 2;
        EXPECT_EQ(SurfaceLayout::canNumber(level, patches, vertices), level < 4) << "level " << level;
    }
    EXPECT_FALSE(SurfaceLayout::canNumber(-1, 1, 3));
    EXPECT_FALSE(SurfaceLayout::canNumber(GpuLayout::levelCount, 1, 3));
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
    // Levels that do not exist are neither numbered nor given jobs.
    for (int level : {-1, GpuLayout::levelCount}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(layout.numbersLevel(level));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("No level " + std::to_string(level)), std::string::npos);
        EXPECT_TRUE(layout.jobs(level).empty());
    }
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
        EXPECT_EQ(a.drawRecords(0, a.getPatchCount()), b.drawRecords(0, b.getPatchCount()));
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
