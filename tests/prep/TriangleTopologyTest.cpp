// Adjacency, corner classes, refusals, corner order and one-ring patches.

#include "prep/refine/LoopRefinement.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Linked records of an index list, deleted with the fixture.
struct Linked {
    // Builds the records at once and keeps the verdict in ok rather than asserting, so a test can
    // study a refused mesh. The records can be there and linked even when ok is false; the pillow
    // case below relies on that.
    explicit Linked(const std::vector<uint32_t>& indices) { ok = topology.buildTopology(indices, triangles); }
    // The vector holds plain pointers owned by this object, so a Linked must not be copied: both
    // copies would delete the same records.
    ~Linked() { TriangleTopology::deleteTriangles(triangles); }
    // Record n stands for indices 3n to 3n + 2, in list order. There is no range check, so tests
    // assert ok before they index.
    MeshTriangle& operator[](size_t n) { return *triangles[n]; }

    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    bool ok = false;
};

// Compared character by character with the captured output, so the closing line break counts;
// walkMessage has none.
const char* const valenceMessage =
    "The model you processed has a valence larger than the maximum allowed valence.\n"
    "Please contact your artist!\nThe maximum allowed valence is 18!\n";
const char* const walkMessage =
    "The model has either a vertex with valence > 1000 or a double-sided triangle.\nPlease contact your artist!";

struct CornerCase {
    const char* name;
    std::vector<uint32_t> indices;
    // As the cases show, 2 means both edges at the corner lie on the boundary, 3 that only the
    // edge leaving it does, 1 any other corner at a boundary vertex and 0 an interior vertex.
    std::vector<int> types;     // per corner, triangle by triangle
    // Valence counts edges, not triangles: a boundary vertex with n triangles has n + 1, so vertex
    // 0 of the quad has 3 and a lone triangle has 2 everywhere.
    std::vector<int> valences;
};

TEST(TriangleTopologyTest, ClassifiesCornersOfOpenAndLoneTriangles)
{
    // In the quad, triangle 0 has its edges 0-1 and 1-2 on the boundary and 2-0 shared. Corner 0
    // leaves along the boundary (3), corner 1 lies between two boundary edges (2), and corner 2
    // leaves along the shared edge (1).
    const CornerCase cases[] = {
        {"lone triangle", {0, 1, 2}, {2, 2, 2}, {2, 2, 2}},
        {"quad", {0, 1, 2, 0, 2, 3}, {3, 2, 1, 1, 3, 2}, {3, 2, 3, 3, 3, 2}},
        // Vertex 0 on the boundary with three triangles; the middle one has
        // both of its edges at 0 interior.
        {"open fan", {0, 1, 2, 0, 2, 3, 0, 3, 4}, {3, 2, 1, 1, 3, 1, 1, 3, 2}, {4, 2, 3, 4, 3, 3, 4, 3, 2}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Linked mesh(c.indices);
        ASSERT_TRUE(mesh.ok);
        // n runs over all corners of the mesh, so n / 3 is the triangle and n % 3 the corner: n =
        // 4 is corner 1 of triangle 1.
        for (size_t n = 0; n < c.types.size(); ++n) {
            EXPECT_EQ(mesh[n / 3].cornerType[n % 3], c.types[n]) << "corner " << n;
            EXPECT_EQ(mesh[n / 3].valence[n % 3], c.valences[n]) << "corner " << n;
        }
    }
}

TEST(TriangleTopologyTest, LinksNeighboursAcrossSharedEdges)
{
    // Edge j runs from corner j to corner (j + 1) % 3. The shared edge is 2-0, edge 2 of the first
    // triangle, and 0-2, edge 0 of the second, hence the crossed edge numbers 0 and 2 below.
    Linked quad({0, 1, 2, 0, 2, 3});
    ASSERT_TRUE(quad.ok);
    EXPECT_EQ(quad[0].neighbour[0], nullptr);
    EXPECT_EQ(quad[0].neighbour[1], nullptr);
    EXPECT_EQ(quad[0].neighbour[2], &quad[1]);
    EXPECT_EQ(quad[0].neighbourEdge[2], 0);
    EXPECT_EQ(quad[1].neighbour[0], &quad[0]);
    EXPECT_EQ(quad[1].neighbourEdge[0], 2);
    // A boundary edge has a null neighbour and the edge number -1, so the number must not be used
    // as an index before it is checked.
    EXPECT_EQ(quad[1].neighbourEdge[1], -1);
}

TEST(TriangleTopologyTest, ClosedMeshesHaveInteriorCornersWithTheirVertexValences)
{
    const TestMesh meshes[] = {TestMeshes::torus(5, 4), TestMeshes::bipyramid(5), TestMeshes::closedDisc(11)};
    for (const TestMesh& m : meshes) {
        SCOPED_TRACE(m.name);
        Linked mesh(m.indices);
        ASSERT_TRUE(mesh.ok);
        // Counted from the index list by the test helper, independently of the records, and looked
        // up by vertex number, not by corner.
        const std::vector<int> expected = TestMeshes::valences(m.indices, m.vertexCount());
        for (MeshTriangle* t : mesh.triangles) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(t->cornerType[i], CornerInterior);
                EXPECT_EQ(t->valence[i], expected[t->vertex[i]]);
            }
        }
    }
}

TEST(TriangleTopologyTest, RefusesBrokenMeshesWithTheirMessages)
{
    // Each message is matched exactly, so a mesh refused for a different reason than the intended
    // one fails the test too.
    struct Case {
        const char* name;
        std::vector<uint32_t> indices;
        std::string message;
    };
    const Case cases[] = {
        {"valence 19", TestMeshes::closedDisc(19).indices, valenceMessage},
        {"same triangle twice", {0, 1, 2, 0, 1, 2}, "Two triangles share exactly the same 3 vertices! Contact your artist!"},
        // The same corners in another order are not caught as duplicates.
        {"double-sided triangle", {0, 1, 2, 0, 2, 1}, "Model is self-intersecting!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture must start before the records are built, as the refusal is printed during
        // construction. Only EXPECT is used until it is read, since an ASSERT would leave the test
        // with the capture still running.
        testing::internal::CaptureStdout();
        Linked mesh(c.indices);
        EXPECT_FALSE(mesh.ok);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
}

TEST(TriangleTopologyTest, NeighbourLinksThatCycleStopAfterTheStepLimit)
{
    // Corner 0 of t has an open fan whose forward walk never reaches the
    // boundary: a and b point at each other across their edges at vertex 0.
    MeshTriangle t, a, b;
    // The three triangles turn around vertex 0: edge 0 of t is 0-1, which a closes with its edge
    // 2, and edge 0 of a is 0-3, which b closes with its edge 2.
    const uint32_t tv[3] = {0, 1, 2}, av[3] = {0, 3, 1}, bv[3] = {0, 4, 3};
    for (int i = 0; i < 3; ++i) {
        t.vertex[i] = tv[i];
        a.vertex[i] = av[i];
        b.vertex[i] = bv[i];
    }
    t.neighbour[0] = &a;
    a.neighbour[0] = &b;
    // This link is false on purpose: edge 0 of b is 0-4, which a does not have. The walk goes t,
    // a, b, a, b and never meets t again, so neither the boundary nor a return to the start can
    // end it.
    b.neighbour[0] = &a;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(TriangleTopology().classifyCorner(t, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), walkMessage);
}

TEST(TriangleTopologyTest, CornerOrderRulesPickTheFirstCorner)
{
    // first is the old index of the corner expected in front. The other two follow in cyclic
    // order, because swapping them would flip the winding.
    struct Case {
        int types[3];
        int valences[3];
        int first;
    };
    // Corners of type 2 or 3 lead wherever they appear. Otherwise a run of type 1 starts the
    // order: {1, 0, 1} begins at corner 2, so that the two boundary corners come first and the
    // interior one last.
    const Case cases[] = {
        {{2, 0, 0}, {2, 6, 6}, 0}, {{1, 2, 2}, {3, 2, 2}, 1}, {{0, 0, 2}, {6, 6, 2}, 2},
        {{0, 0, 0}, {6, 6, 6}, 0}, {{0, 0, 0}, {5, 6, 6}, 0}, {{0, 0, 0}, {6, 5, 5}, 1},
        {{0, 0, 0}, {6, 6, 5}, 2}, // the valence-5 corner of a regular triangle comes first
        {{3, 1, 0}, {4, 4, 6}, 0}, {{1, 3, 0}, {4, 4, 6}, 1}, {{1, 1, 3}, {4, 4, 4}, 2},
        {{1, 0, 0}, {4, 6, 6}, 0}, {{1, 1, 0}, {4, 4, 6}, 0}, {{0, 1, 1}, {6, 4, 4}, 1},
        {{1, 0, 1}, {4, 6, 4}, 2}, {{1, 1, 1}, {4, 4, 4}, 1}, {{4, 4, 4}, {0, 0, 0}, 0},
    };
    const TriangleTopology topology;
    for (const Case& c : cases) {
        MeshTriangle t;
        for (int i = 0; i < 3; ++i) {
            // Distinct vertex numbers 10, 11 and 12 show where each corner went even when types
            // and valences are equal.
            t.vertex[i] = uint32_t(10 + i);
            t.cornerType[i] = c.types[i];
            t.valence[i] = c.valences[i];
        }
        topology.normaliseCornerOrder(t);
        SCOPED_TRACE(testing::Message() << "types " << c.types[0] << c.types[1] << c.types[2] << " valences "
                                        << c.valences[0] << "," << c.valences[1] << "," << c.valences[2]);
        for (int i = 0; i < 3; ++i) {
            // With first = 2 the new corners 0, 1, 2 come from the old 2, 0, 1. Vertex, type and
            // valence must all move by this same shift.
            const int from = (c.first + i) % 3;
            EXPECT_EQ(t.vertex[i], uint32_t(10 + from));
            EXPECT_EQ(t.cornerType[i], c.types[from]);
            EXPECT_EQ(t.valence[i], c.valences[from]);
        }
    }
}

// Every link must name the neighbour's edge with the same two vertices.
void expectConsistentLinks(const std::vector<MeshTriangle*>& triangles)
{
    for (const MeshTriangle* t : triangles) {
        for (int j = 0; j < 3; ++j) {
            const MeshTriangle* n = t->neighbour[j];
            if (!n)
                continue;
            const int e = t->neighbourEdge[j];
            // Guards the array accesses below. A failed ASSERT leaves only this helper, not the
            // test that called it.
            ASSERT_GE(e, 0);
            EXPECT_EQ(n->neighbour[e], t);
            // Compared as sets because neighbours with the same winding run along their shared
            // edge in opposite directions.
            EXPECT_EQ(std::set<uint32_t>({n->vertex[e], n->vertex[(e + 1) % 3]}),
                      std::set<uint32_t>({t->vertex[j], t->vertex[(j + 1) % 3]}));
        }
    }
}

TEST(TriangleTopologyTest, RotationKeepsEveryNeighbourLinkPointingAtTheSameEdge)
{
    Linked torus(TestMeshes::torus(4, 4).indices);
    ASSERT_TRUE(torus.ok);
    // Turning by 0, 1 and 2 in succession gives triangles different shifts, so a link is right
    // only if the edge numbers stored in the neighbours are updated along with the triangle's own.
    for (size_t n = 0; n < torus.triangles.size(); ++n)
        torus.topology.rotateCorners(torus[n], int(n % 3));
    expectConsistentLinks(torus.triangles);

    // Two triangles sharing all three edges (refused, but linked): each link
    // is updated once.
    testing::internal::CaptureStdout();
    // Edges 0, 1, 2 of the first triangle meet edges 2, 1, 0 of the second. With one neighbour
    // behind all three, finding a link by its pointer alone cannot tell the edges apart.
    Linked pillow({0, 1, 2, 0, 2, 1});
    testing::internal::GetCapturedStdout();
    pillow.topology.rotateCorners(pillow[0], 1);
    expectConsistentLinks(pillow.triangles);
}

std::vector<uint32_t> patchWords(const PatchTriangle& p)
{
    // The 32 words are 24 control points padded with zeros, three valences, the boundary offset,
    // three corner types and the number of control points in use.
    std::vector<uint32_t> words(PatchTriangle::wordCount);
    p.copyWords(words.data());
    return words;
}

TEST(TriangleTopologyTest, RegularPatchHasTwelvePointsWithFarVerticesAtWords3_6_9)
{
    const int w = 4;
    auto v = [&](int x, int y) { return TestMeshes::gridVertex(w, x, y); };
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(TestMeshes::grid(w, 4).indices, patches));
    // Two triangles for each of the 4 x 4 cells, in index order: the lower triangle of cell (x, y)
    // is patch 2 (4 y + x), so cell (1, 1) gives 10.
    ASSERT_EQ(patches.size(), 32u);
    // Lower triangle of cell (1, 1): corners (1,1), (2,1), (2,2), all regular.
    std::vector<uint32_t> expected = {v(1, 1), v(2, 1), v(2, 2),
                                      v(1, 0), v(2, 0), v(3, 1),  // around (2,1), from the far vertex of edge 0
                                      v(3, 2), v(3, 3), v(2, 3),  // around (2,2)
                                      v(1, 2), v(0, 1), v(0, 0)}; // around (1,1)
    // Zero is also a valid vertex number, so the padding can be told from real points only by the
    // count in the last word.
    expected.resize(24, 0);
    expected.insert(expected.end(), {6, 6, 6, 0, 0, 0, 0, 12});
    EXPECT_EQ(patchWords(patches[10]), expected);
}

TEST(TriangleTopologyTest, BoundaryPatchAddsTheNeighboursBeyondTheGapByTheTailWalk)
{
    const int w = 4;
    auto v = [&](int x, int y) { return TestMeshes::gridVertex(w, x, y); };
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(TestMeshes::grid(w, 4).indices, patches));
    // Lower triangle of cell (1, 0): edge 0 lies on the boundary, corner 0 is
    // a boundary-edge corner and stays first.
    std::vector<uint32_t> expected = {v(1, 0), v(2, 0), v(2, 1),
                                      v(3, 0),                   // around (2,0): tail beyond the boundary
                                      v(3, 1), v(3, 2), v(2, 2), // around (2,1)
                                      v(1, 1), v(0, 0)};         // around (1,0), up to the boundary
    expected.resize(24, 0);
    // The count is 3 corners + 1 + 3 + 2 = 9. Edge 0 has no far vertex, so the fixed places of the
    // regular patch do not hold here.
    expected.insert(expected.end(), {4, 4, 6, 0, CornerBoundaryEdge, CornerBoundary, CornerInterior, 9});
    EXPECT_EQ(patchWords(patches[2]), expected);
}

TEST(TriangleTopologyTest, BoundaryOffsetCountsTrianglesFromTheTrailingEdgeToTheBoundary)
{
    // Open fan of 5 triangles around vertex 0; triangle i has vertex 0 as a
    // boundary corner with 4 - i triangles beyond its trailing edge.
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(TestMeshes::disc(5, false).indices, patches));
    // Triangle 4 is not listed: its trailing edge at vertex 0 is itself on the boundary, so
    // another of its corners leads.
    const struct {
        int triangle;
        uint32_t offset;
    } cases[] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}};
    for (const auto& c : cases) {
        const PatchTriangle& p = patches[size_t(c.triangle)];
        EXPECT_EQ(p.controlPoints[0], 0u) << "triangle " << c.triangle;
        // Triangle 0 has its leading edge on the boundary, which makes it a boundary-edge corner.
        // Its offset is then 0, not the 4 that counting would give.
        EXPECT_EQ(p.cornerType[0], uint32_t(c.triangle == 0 ? CornerBoundaryEdge : CornerBoundary));
        EXPECT_EQ(p.boundaryOffset, c.offset) << "triangle " << c.triangle;
    }
}

TEST(TriangleTopologyTest, LoneTrianglePatchHasOnlyItsCorners)
{
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(std::vector<uint32_t>{0, 1, 2}, patches));
    std::vector<uint32_t> expected = {0, 1, 2};
    expected.resize(24, 0);
    expected.insert(expected.end(), {2, 2, 2, 0, 2, 2, 2, 3});
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patchWords(patches[0]), expected);
}

TEST(TriangleTopologyTest, PatchesAcceptAValence18CornerWith24PointsAndRefuseMore)
{
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(TestMeshes::closedDisc(18).indices, patches));
    const PatchTriangle& p = patches[0]; // (centre, ring 1 vertex 0, ring 1 vertex 1)
    // Around a triangle of interior corners the sum of the valences less 6 gives the points: 18 +
    // 6 + 6 - 6 = 24, which exactly fills the array. A regular patch gives 12 the same way.
    EXPECT_EQ(p.controlPointCount, 24u);
    // Twenty-four different values show that no vertex is listed twice where the walks around
    // neighbouring corners meet.
    EXPECT_EQ(std::set<uint32_t>(p.controlPoints, p.controlPoints + 24).size(), 24u);
    EXPECT_EQ(p.controlPoints[0], 0u);
    EXPECT_EQ(p.valence[0], 18u);
    EXPECT_EQ(p.valence[1], 6u);
    EXPECT_EQ(p.valence[2], 6u);

    testing::internal::CaptureStdout();
    // patches still holds the result of the accepted mesh, so the check for an empty list also
    // shows that a refusal discards earlier contents.
    EXPECT_FALSE(TriangleTopology().buildPatches(TestMeshes::closedDisc(19).indices, patches));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), valenceMessage);
    EXPECT_TRUE(patches.empty());

    // Two adjacent corners of valence 15 each: every corner is allowed, but
    // their triangle needs 28 control points.
    testing::internal::CaptureStdout();
    // Two valences of 15 less 6 already make 24, so the third corner takes the patch past the
    // limit. The limit on single corners cannot catch this, hence a second message.
    EXPECT_FALSE(TriangleTopology().buildPatches(TestMeshes::creasePair(14, 12).indices, patches));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The model you try to process exceeds the maximum allowed valence! Contact your artist!\n"
              "The maximum valence allowed is 18!\n");
    EXPECT_TRUE(patches.empty());
}

} // namespace

// ---------------------------------------------------------------------------
// Level-1 records linked from the coarse ones

namespace {

// The refinement step reports its new points to a target. Only indices and links are compared
// here, so both callbacks drop what they receive.
class NoMasks : public LoopStepTarget {
public:
    void vertexPoint(uint32_t, const std::vector<WeightedVertex>&) override {}
    void edgePoint(const std::vector<WeightedVertex>&) override {}
};

// Position of the record a link points at, -1 for the boundary.
long linkIndex(const std::vector<MeshTriangle*>& triangles, const MeshTriangle* n)
{
    // Subtracting pointers is valid only within one array, so this relies on the records of a mesh
    // lying in one block, in list order.
    return n ? long(n - triangles.front()) : -1L;
}

} // namespace

// Links, corner classes and valences alike, on meshes with boundaries, lone
// triangles, open and closed fans of every valence.
TEST(TriangleTopologyTest, RefinedRecordsLinkedFromTheCoarseOnesEqualThoseOfTheRefinedIndexList)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    const std::vector<TestMesh> creases = TestMeshes::creaseSet();
    meshes.insert(meshes.end(), creases.begin(), creases.end());
    meshes.push_back(TestMeshes::singleTriangle());
    meshes.push_back(TestMeshes::disc(5, false));
    const TriangleTopology topology;
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        NoMasks target;
        std::vector<uint32_t> refined;
        std::vector<MeshTriangle*> coarse;
        // Besides the refined indices, the step hands out the linked coarse records. The test owns
        // them from here on and deletes them at the end of the round.
        ASSERT_TRUE(loopStep(mesh.indices, mesh.positions.size(), target, refined, nullptr, nullptr, &coarse));
        std::vector<MeshTriangle*> derived;
        ASSERT_TRUE(topology.linkRefinedTriangles(coarse, refined, derived));
        // The reference: the same refined list linked from scratch, without the coarse records.
        Linked expected(refined);
        ASSERT_TRUE(expected.ok);
        ASSERT_EQ(derived.size(), expected.triangles.size());
        for (size_t n = 0; n < derived.size(); ++n) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(derived[n]->vertex[i], expected[n].vertex[i]) << n << ' ' << i;
                // The two sets of records live in different blocks, so links are compared by
                // position and not by address.
                EXPECT_EQ(linkIndex(derived, derived[n]->neighbour[i]),
                          linkIndex(expected.triangles, expected[n].neighbour[i]))
                    << n << ' ' << i;
                EXPECT_EQ(derived[n]->neighbourEdge[i], expected[n].neighbourEdge[i]) << n << ' ' << i;
                EXPECT_EQ(derived[n]->cornerType[i], expected[n].cornerType[i]) << n << ' ' << i;
                EXPECT_EQ(derived[n]->valence[i], expected[n].valence[i]) << n << ' ' << i;
            }
        }
        // The patches built either way are the same, word for word.
        PatchList fromCoarse, fromIndices;
        // Passing the coarse records lets the patches be built from their links; they must
        // therefore still exist here and are deleted only afterwards.
        ASSERT_TRUE(topology.buildPatches(refined, fromCoarse, &coarse));
        ASSERT_TRUE(topology.buildPatches(refined, fromIndices));
        ASSERT_EQ(fromCoarse.size(), fromIndices.size());
        for (size_t p = 0; p < fromCoarse.size(); ++p)
            for (int w = 0; w < PatchTriangle::wordCount; ++w)
                ASSERT_EQ(fromCoarse[p].word(w), fromIndices[p].word(w)) << p << ' ' << w;
        TriangleTopology::deleteTriangles(derived);
        TriangleTopology::deleteTriangles(coarse);
    }
}

TEST(TriangleTopologyTest, CoarseLinksThatAreNotMutualLeaveTheRefinedMeshToItsIndexList)
{
    // In turn: edge 0-1 has three users, though a link can pair only two; both triangles run 0 to
    // 1 in the same direction; all three edges lead to the same neighbour; and an edge runs from
    // vertex 0 to itself.
    const struct {
        const char* name;
        std::vector<uint32_t> indices;
    } cases[] = {
        {"edge of three triangles", {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"flipped neighbour", {0, 1, 2, 0, 1, 3}},
        {"two triangles on the same corners", {0, 1, 2, 1, 0, 2}},
        {"repeated corner", {0, 0, 1, 1, 0, 2}},
    };
    const TriangleTopology topology;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Building such records may print a refusal, which is kept out of the test output. The
        // verdict is not checked, as only the links matter here.
        testing::internal::CaptureStdout();
        Linked coarse(c.indices);
        testing::internal::GetCapturedStdout();
        // Each triangle becomes four, so this length is right and the refusal can come only from
        // the coarse links.
        const std::vector<uint32_t> refined(4 * c.indices.size(), 0u);
        std::vector<MeshTriangle*> derived;
        EXPECT_FALSE(topology.linkRefinedTriangles(coarse.triangles, refined, derived));
        EXPECT_TRUE(derived.empty());
    }
    // A refined list of the wrong length is refused too.
    Linked quad({0, 1, 2, 0, 2, 3});
    std::vector<MeshTriangle*> derived;
    // The quad is sound and has 6 indices, so its refined list needs 24. With 12 given, the length
    // alone is the reason for the refusal.
    EXPECT_FALSE(topology.linkRefinedTriangles(quad.triangles, std::vector<uint32_t>(12, 0u), derived));
}
