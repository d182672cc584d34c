/*
 * Checks the triangle pattern built for a subdivision level: its vertices, barycentric weights and
 * the single triangle strip that joins them. Levels 0 and 1 are compared number by number, and
 * levels up to 6 by their counts. The last test walks the strip as a renderer would, for one copy
 * and for several, and proves coverage by winding, triangle count and area.
 */
#include "bft/TrianglePatternGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(TrianglePatternGeometry, LevelZeroIsTheCornerTriangle)
{
    const TrianglePatternGeometry pattern(0);
    // A vertex is three floats: its own number, then u and v. The weights below are (1 - u - v, u,
    // v), so vertex 1 at (1, 0) has (0, 1, 0).
    EXPECT_EQ(pattern.vertices, (std::vector<float>{0, 0, 0, 1, 1, 0, 2, 0, 1}));
    EXPECT_EQ(pattern.barycentrics, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(pattern.indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(TrianglePatternGeometry, LevelOneVerticesAndStrip)
{
    const TrianglePatternGeometry pattern(1);
    EXPECT_EQ(pattern.vertices, (std::vector<float>{0, 0, 0, 1, 0.5f, 0, 2, 1, 0,
                                                    3, 0, 0.5f, 4, 0.5f, 0.5f, 5, 0, 1}));
    EXPECT_EQ(pattern.barycentrics, (std::vector<float>{1, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0,
                                                        0.5f, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0, 1}));
    // The strip yields (0, 1, 3), (1, 4, 3) after the parity flip, and (3, 4, 5). The repeated 5s
    // and 1s then give degenerate triangles, which place (1, 2, 4) at the even position 8, where
    // it needs no flip.
    EXPECT_EQ(pattern.indices, (std::vector<uint32_t>{0, 1, 3, 4, 5, 5, 5, 1, 1, 2, 4}));
}

TEST(TrianglePatternGeometry, CountsPerLevel)
{
    // With m = 2^level segments per side there are (m + 1)(m + 2) / 2 vertices: level 2 has 5 * 6
    // / 2 = 15.
    const int vertices[] = {3, 6, 15, 45, 153, 561, 2145};
    const size_t indices[] = {3, 11, 33, 101, 333, 1181, 4413};
    for (int level = 0; level <= 6; ++level) {
        const TrianglePatternGeometry pattern(level);
        EXPECT_EQ(pattern.vertexCount(), vertices[level]);
        EXPECT_EQ(pattern.vertices.size(), size_t(3 * vertices[level]));
        EXPECT_EQ(pattern.indices.size(), indices[level]) << level;
    }
}

// Every strip triangle is either degenerate or counter-clockwise in (u, v)
// with the parity flip of strips applied, and the non-degenerate ones tile
// the domain of each copy: per copy, m * m triangles whose areas add up to
// the unit triangle's 1/2, all on vertices of that copy. One copy is the
// pattern's own strip; a strip of copies starts with it.
TEST(TrianglePatternGeometry, StripTrianglesAreCounterClockwiseAndTileTheDomainOfEachCopy)
{
    for (int copies : {1, 2, 5}) {
        for (int level = 0; level <= 6; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << copies << " copies");
            const TrianglePatternGeometry pattern(level);
            const std::vector<float>& v = pattern.vertices;
            const std::vector<uint32_t> idx = copies == 1 ? pattern.indices : pattern.stripOfCopies(copies);
            const uint32_t count = uint32_t(pattern.vertexCount());
            // Must hold before std::equal runs, which would otherwise read past the end of idx.
            ASSERT_GE(idx.size(), pattern.indices.size());
            EXPECT_TRUE(std::equal(pattern.indices.begin(), pattern.indices.end(), idx.begin()));
            std::vector<double> area(size_t(copies), 0.0);
            std::vector<int> triangles(size_t(copies), 0);
            for (size_t t = 0; t + 2 < idx.size(); ++t) {
                uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
                if (t % 2 == 1)
                    std::swap(b, c);
                // Joining triangles repeat an index and may touch two copies, so they are skipped
                // before the copy checks.
                if (a == b || b == c || a == c)
                    continue;
                // Copy k numbers its vertices from k * count. At level 1 count is 6, so index 13
                // is vertex 1 of copy 2.
                const uint32_t copy = a / count;
                ASSERT_LT(copy, uint32_t(copies));
                ASSERT_EQ(b / count, copy) << "strip position " << t;
                ASSERT_EQ(c / count, copy) << "strip position " << t;
                a %= count, b %= count, c %= count;
                const double ux = v[3 * b + 1] - v[3 * a + 1], uy = v[3 * b + 2] - v[3 * a + 2];
                const double wx = v[3 * c + 1] - v[3 * a + 1], wy = v[3 * c + 2] - v[3 * a + 2];
                // Twice the signed area, positive when counter-clockwise. A level 1 triangle gives
                // 0.25, so an area of 0.125, and four of them make 1/2.
                const double cross = ux * wy - uy * wx;
                ASSERT_GT(cross, 0.0) << "strip position " << t;
                area[copy] += cross / 2.0;
                ++triangles[copy];
            }
            const int m = 1 << level;
            for (int k = 0; k < copies; ++k) {
                EXPECT_EQ(triangles[size_t(k)], m * m) << "copy " << k;
                EXPECT_NEAR(area[size_t(k)], 0.5, 1e-9) << "copy " << k;
            }
        }
    }
}
