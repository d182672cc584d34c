#include "SurfaceMesh.h"
#include "bft/TrianglePatternGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The same two patches with texture coordinates: a seam along the shared
// edge keeps one "vt" per distinct value (equal values share a line), and
// faces name them as v/vt/vn. Without texture coordinates the file has no
// "vt" and the v//vn faces.
TEST(SurfaceMeshTest, WritesEachDistinctTexCoordOnce)
{
    const std::vector<uint32_t> strip = {0, 1, 2};
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    const std::vector<Vec3> positions = {a, b, c, c, b, d};
    const std::vector<Vec3> normals(6, Vec3(0, 0, 1));
    // Vertex c carries (0, 1) in both patches, vertex b (1, 0) and (0.5, 0).
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1, 0, 1, 0.5f, 0, 1, 1};
    const std::string path = ::testing::TempDir() + "surface-mesh-uv.obj";

    SurfaceMesh plain;
    plain.build(positions, normals, 3, strip);
    ASSERT_TRUE(plain.writeObj(path));
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    EXPECT_EQ(fileText(path), head + "f 1//1 2//2 3//3\nf 3//3 2//2 4//4\n");

    SurfaceMesh textured;
    textured.build(positions, normals, 3, strip, &uv);
    EXPECT_EQ(textured.texCoords, (std::vector<float>{0, 0, 1, 0, 0, 1, 0.5f, 0, 1, 1}));
    EXPECT_EQ(textured.cornerTexCoords, (std::vector<uint32_t>{0, 1, 2, 2, 3, 4}));
    ASSERT_TRUE(textured.writeObj(path));
    EXPECT_EQ(fileText(path), head + "vt 0 0\nvt 1 0\nvt 0 1\nvt 0.5 0\nvt 1 1\n"
                                     "f 1/1/1 2/2/2 3/3/3\nf 3/3/3 2/4/2 4/5/4\n");
    std::remove(path.c_str());
}
