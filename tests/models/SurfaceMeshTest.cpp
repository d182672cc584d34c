#include "SurfaceMesh.h"
#include "bft/TrianglePatternGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SurfaceMeshTest, StripTrianglesDropJoinsAndKeepWinding)
{
    // The level-1 pattern: (u, v) of vertices 0 ... 5 are (0,0) (.5,0) (1,0) (0,.5) (.5,.5) (0,1).
    const std::vector<uint32_t> strip = {0, 1, 3, 4, 5, 5, 5, 1, 1, 2, 4};
    EXPECT_EQ(SurfaceMesh::stripTriangles(strip),
              (std::vector<uint32_t>{0, 1, 3, 3, 1, 4, 3, 4, 5, 1, 2, 4}));
    for (int level = 0; level <= 4; ++level) {
        const TrianglePatternGeometry pattern(level);
        EXPECT_EQ(SurfaceMesh::stripTriangles(pattern.indices).size(), size_t(3) << (2 * level)) << level;
    }
}

// Two level-0 patches sharing an edge: the shared vertices weld only where
// their positions are equal bit for bit.
TEST(SurfaceMeshTest, WeldsBitEqualPositionsOnly)
{
    const std::vector<uint32_t> strip = {0, 1, 2};
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    const std::vector<Vec3> normals(6, Vec3(0, 0, 2));

    SurfaceMesh welded;
    welded.build({a, b, c, c, b, d}, normals, 3, strip);
    EXPECT_EQ(welded.emittedVertices, 6u);
    EXPECT_EQ(welded.positions.size(), 4u);
    EXPECT_EQ(welded.triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(welded.openEdges, 4u);
    EXPECT_EQ(welded.normals[0], Vec3(0, 0, 1));

    // One last-bit difference leaves the shared edge open on both sides.
    const Vec3 nearlyB(std::nextafter(1.0f, 2.0f), 0, 0);
    SurfaceMesh cracked;
    cracked.build({a, b, c, c, nearlyB, d}, normals, 3, strip);
    EXPECT_EQ(cracked.positions.size(), 5u);
    EXPECT_EQ(cracked.openEdges, 6u);
}
