// The mesh opened along its UV seams: numbering of the copies, the tags each
// rule adds, and texture coordinates that do not fit the triangles.

#include "mesh/Model3D.h"
#include "prep/refine/SeamSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using Indices = std::vector<uint32_t>;

// Two triangles (0, 1, 2), (0, 2, 3) of a square; the second names other
// texture indices at vertex 0 and 2, so the diagonal 0-2 is a seam. Edge
// 1-2 carries a semi-sharp tag, vertex 3 a corner tag.
void fillSquare(Model3D& mesh)
{
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
    mesh.normals.assign(4, Vec3(0, 0, 1));
    mesh.texCoordIndices = {0, 1, 2, 3, 4, 5};
    mesh.texCoords = {0, 0, 0.5f, 0, 0.5f, 0.5f, 0.6f, 0, 0.9f, 0.4f, 0.6f, 0.4f};
    mesh.sharpness.edges = {{2, 1, 1.5f}};
    mesh.sharpness.corners = {{3, 2.0f}};
}

std::vector<std::tuple<unsigned, unsigned, float>> edgesOf(const SharpnessTags& tags)
{
    std::vector<std::tuple<unsigned, unsigned, float>> edges;
    for (const SharpEdge& e : tags.edges)
        edges.emplace_back(std::min(e.a, e.b), std::max(e.a, e.b), e.sharpness);
    std::sort(edges.begin(), edges.end());
    return edges;
}

std::vector<std::pair<unsigned, float>> cornersOf(const SharpnessTags& tags)
{
    std::vector<std::pair<unsigned, float>> corners;
    for (const SharpCorner& c : tags.corners)
        corners.emplace_back(c.vertex, c.sharpness);
    std::sort(corners.begin(), corners.end());
    return corners;
}

}  // namespace

TEST(SeamSplitTest, CopiesAreNumberedByFirstUseAndCarryTheirTexCoords)
{
    Model3D mesh;
    fillSquare(mesh);
    Indices source;
    const std::unique_ptr<Model3D> uv = SeamSplit::open(mesh, UvInterpolation::smooth, &source);
    ASSERT_TRUE(uv);
    EXPECT_EQ(uv->indices, (Indices{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(source, (Indices{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(uv->positions.size(), 6u);
    EXPECT_EQ(uv->positions[4], Vec3(0.9f, 0.4f, 0.0f));
    EXPECT_EQ(uv->normals, std::vector<Vec3>(6, Vec3(0, 0, 1)));
    // Corners sharing their texture index share the copy.
    mesh.texCoordIndices = {0, 1, 2, 0, 2, 5};
    const std::unique_ptr<Model3D> joined = SeamSplit::open(mesh, UvInterpolation::smooth, &source);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->indices, (Indices{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(source, (Indices{0, 1, 2, 3}));
}

TEST(SeamSplitTest, EachRuleTagsWhatItKeepsSharp)
{
    Model3D mesh;
    fillSquare(mesh);
    const float inf = SharpnessTags::infinite;
    struct Case {
        UvInterpolation rule;
        std::vector<std::tuple<unsigned, unsigned, float>> edges;
        std::vector<std::pair<unsigned, float>> corners;
    };
    const Case cases[] = {
        // The mesh's tags on the copies: edge 1-2 and vertex 3 (copy 5).
        {UvInterpolation::smooth, {{1, 2, 1.5f}}, {{5, 2.0f}}},
        // With the seam each triangle is a chart of its own: every copy is
        // used by one triangle, so every copy is a chart corner.
        {UvInterpolation::corners, {{1, 2, 1.5f}}, {{0, inf}, {1, inf}, {2, inf}, {3, inf}, {4, inf}, {5, inf}}},
        {UvInterpolation::linear,
         {{0, 1, inf}, {0, 2, inf}, {1, 2, inf}, {3, 4, inf}, {3, 5, inf}, {4, 5, inf}},
         {{0, inf}, {1, inf}, {2, inf}, {3, inf}, {4, inf}, {5, inf}}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Model3D> uv = SeamSplit::open(mesh, c.rule);
        ASSERT_TRUE(uv) << uvInterpolationName(c.rule);
        EXPECT_EQ(edgesOf(uv->sharpness), c.edges) << uvInterpolationName(c.rule);
        EXPECT_EQ(cornersOf(uv->sharpness), c.corners) << uvInterpolationName(c.rule);
    }
    // Without the seam, the two triangles form one chart: vertices 0 and 2
    // are used by both and stay smooth.
    mesh.texCoordIndices = {0, 1, 2, 0, 2, 5};
    const std::unique_ptr<Model3D> joined = SeamSplit::open(mesh, UvInterpolation::corners);
    ASSERT_TRUE(joined);
    EXPECT_EQ(cornersOf(joined->sharpness), (std::vector<std::pair<unsigned, float>>{{1, inf}, {3, inf}}));
}

// An octahedron whose top vertex 0 names texture index 0 in its first and
// third triangles and others in the second and fourth, so index 0 is used
// by two fans that no edge joins: one copy each, both kept in place by the
// smooth rule. The ring vertices keep one copy: the bottom joins their fans.
TEST(SeamSplitTest, AnIndexUsedByFansApartGetsOneCornerPerFan)
{
    Model3D mesh;
    mesh.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    mesh.positions = {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1)};
    mesh.normals.assign(6, Vec3(0, 0, 1));
    mesh.texCoordIndices = {0, 1, 2, 5, 2, 3, 0, 3, 4, 6, 4, 1, 7, 2, 1, 7, 3, 2, 7, 4, 3, 7, 1, 4};
    mesh.texCoords = {0.5f, 0.5f, 1, 0.5f, 0.5f, 1, 0, 0.5f, 0.5f, 0, 0.4f, 0.6f, 0.6f, 0.4f, 0.2f, 0.2f};
    Indices source;
    const std::unique_ptr<Model3D> uv = SeamSplit::open(mesh, UvInterpolation::smooth, &source);
    ASSERT_TRUE(uv);
    EXPECT_EQ(uv->indices, (Indices{0, 1, 2, 3, 2, 4, 5, 4, 6, 7, 6, 1, 8, 2, 1, 8, 4, 2, 8, 6, 4, 8, 1, 6}));
    EXPECT_EQ(source, (Indices{0, 1, 2, 0, 3, 0, 4, 0, 5}));
    EXPECT_EQ(uv->positions[5], uv->positions[0]);
    const float inf = SharpnessTags::infinite;
    EXPECT_EQ(cornersOf(uv->sharpness), (std::vector<std::pair<unsigned, float>>{{0, inf}, {5, inf}}));
}

TEST(SeamSplitTest, TexCoordsThatDoNotFitAreRefused)
{
    Model3D mesh;
    fillSquare(mesh);
    mesh.texCoordIndices = {};
    mesh.texCoords = {};
    EXPECT_EQ(SeamSplit::open(mesh, UvInterpolation::linear), nullptr);
    struct Case {
        Indices texCoordIndices;
        size_t pairs;
    };
    const Case cases[] = {{{0, 1, 2}, 6}, {{0, 1, 2, 3, 4, 6}, 6}, {{0, 1, 2, 3, 4, 5}, 5}};
    for (const Case& c : cases) {
        fillSquare(mesh);
        mesh.texCoordIndices = c.texCoordIndices;
        mesh.texCoords.resize(2 * c.pairs);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(SeamSplit::open(mesh, UvInterpolation::smooth), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Texture coordinates do not fit the triangles: the surface is drawn without them.\n");
    }
}
