#include "bft/TrianglePatternGeometry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TrianglePatternGeometry, LevelZeroIsTheCornerTriangle)
{
    const TrianglePatternGeometry pattern(0);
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
    EXPECT_EQ(pattern.indices, (std::vector<uint32_t>{0, 1, 3, 4, 5, 5, 5, 1, 1, 2, 4}));
}

TEST(TrianglePatternGeometry, CountsPerLevel)
{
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
// the domain: their areas add up to the unit triangle's 1/2.
TEST(TrianglePatternGeometry, StripTrianglesAreCounterClockwiseAndTileTheDomain)
{
    for (int level = 0; level <= 6; ++level) {
        const TrianglePatternGeometry pattern(level);
        const std::vector<float>& v = pattern.vertices;
        const std::vector<uint32_t>& idx = pattern.indices;
        double area = 0.0;
        int triangles = 0;
        for (size_t t = 0; t + 2 < idx.size(); ++t) {
            uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
            if (t % 2 == 1)
                std::swap(b, c);
            if (a == b || b == c || a == c)
                continue;
            const double ux = v[3 * b + 1] - v[3 * a + 1], uy = v[3 * b + 2] - v[3 * a + 2];
            const double wx = v[3 * c + 1] - v[3 * a + 1], wy = v[3 * c + 2] - v[3 * a + 2];
            const double cross = ux * wy - uy * wx;
            ASSERT_GT(cross, 0.0) << "level " << level << " strip position " << t;
            area += cross / 2.0;
            ++triangles;
        }
        const int m = 1 << level;
        EXPECT_EQ(triangles, m * m) << level;
        EXPECT_NEAR(area, 0.5, 1e-9) << level;
    }
}
