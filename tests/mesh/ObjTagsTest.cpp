/*
 * Checks how an OBJ reader turns "t" lines into sharp edges, sharp corners and a crease method,
 * numbered by mesh vertex instead of file vertex. The fixture writes a text to a file, loads it
 * into its one ModelObj and hands back the printed messages, while the tests read the outcome from
 * the fixture's fields. Most tests join tag lines to the same octahedron and compare tags as
 * tuples and messages as whole strings. Loads within a test share the model, so a load must also
 * replace the tags left by the one before.
 */
#include "MeshTestFiles.h"

#include "mesh/ModelObj.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// An octahedron whose faces use the "v" lines out of order, so the mesh's
// vertex numbers differ from the file's: file vertex 0, 2, 4, 1, 3, 5 becomes
// mesh vertex 0, 1, 2, 3, 4, 5. Opposite vertices (0 and 1, 2 and 3, 4 and 5)
// share no edge. File vertex 6 is used by no face. Fifteen lines.
const char* const octahedron =
    "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\nv 5 5 5\n"
    "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n";

using Edge = std::tuple<unsigned, unsigned, float>;
using Corner = std::tuple<unsigned, float>;

// Tuples compare member by member and gtest can print them, so a failed comparison shows the
// vertex numbers and the sharpness. The order of the edges is kept and thus checked too.
std::vector<Edge> edgesOf(const SharpnessTags& tags)
{
    std::vector<Edge> edges;
    for (const SharpEdge& e : tags.edges)
        edges.emplace_back(e.a, e.b, e.sharpness);
    return edges;
}

// Keeps the order of the corners, so the expected lists must name them in the order the model
// stores them.
std::vector<Corner> cornersOf(const SharpnessTags& tags)
{
    std::vector<Corner> corners;
    for (const SharpCorner& c : tags.corners)
        corners.emplace_back(c.vertex, c.sharpness);
    return corners;
}

}  // namespace

class ObjTags : public MeshFileTest {
protected:
    // Loads text as an OBJ file and returns what the reader printed.
    std::string load(const std::string& text)
    {
        // The path is stored before the load because the lambda below reads it, and because the
        // tests build the expected messages from it.
        path = writeFile("tags.obj", text);
        return printedBy([&] { loaded = model.load(path); });
    }

    // gtest makes a new fixture for each TEST_F, so tags can only carry over between loads inside
    // one test.
    ModelObj model;
    std::string path;
    // Set inside load(), whose own return value is already taken by the printed text.
    bool loaded = false;
};

TEST_F(ObjTags, TagsAreReadInMeshVertexNumbers)
{
    struct Case {
        const char* tags;
        std::vector<Edge> edges;
        std::vector<Corner> corners;
    };
    // Tags count vertices from 0, unlike the "f" lines, which count from 1. In "t crease 2/1/0 1 3
    // 12" the counts announce two integers, one float and no string; file vertices 1 and 3 are
    // mesh vertices 3 and 4, which gives Edge{3, 4, 12}. The smaller mesh vertex comes first
    // whichever way round the tag names the pair, so "2 0" and "0 2" both give the edge 0, 1.
    const Case cases[] = {
        {"t crease 2/1/0 0 2 2.5\n", {Edge{0, 1, 2.5f}}, {}},
        {"t crease 2/1/0 2 0 0.3\n", {Edge{0, 1, 0.3f}}, {}},
        {"t crease 4/1/0 0 2 2 4 1\n", {Edge{0, 1, 1.0f}, Edge{1, 2, 1.0f}}, {}},         // pairs share s
        {"t crease 4/2/0 0 2 2 4 1 1.7\n", {Edge{0, 1, 1.0f}, Edge{1, 2, 1.7f}}, {}},     // one s per pair
        {"t crease 2/1/0 1 3 12\n", {Edge{3, 4, 12.0f}}, {}},                            // infinitely sharp
        {"t crease 2/1/0 0 2 1\nt crease 2/1/0 2 0 3\n", {Edge{0, 1, 3.0f}}, {}},       // the later tag wins
        {"t crease 2/1/0 0 2 1\nt crease 2/1/0 0 2 0\n", {}, {}},                        // sharpness 0 marks nothing
        {"t corner 1/1/0 5 10\n", {}, {Corner{5, 10.0f}}},
        {"t corner 2/1/0 1 3 0.5\n", {}, {Corner{3, 0.5f}, Corner{4, 0.5f}}},
        {"t corner 2/2/0 1 3 0.5 2\n", {}, {Corner{3, 0.5f}, Corner{4, 2.0f}}},
        {"t  crease\t2/1/0  0   4  1  \n", {Edge{0, 2, 1.0f}}, {}},                     // spaces and tabs
        {"t crease 2/1/0 0 2 1\r\nt corner 1/1/0 0 2\r\n", {Edge{0, 1, 1.0f}}, {Corner{0, 2.0f}}},
    };
    for (const Case& c : cases) {
        // An accepted tag prints nothing, so a stray message fails the case even if the tags come
        // out right.
        EXPECT_EQ(load(std::string(octahedron) + c.tags), "") << c.tags;
        ASSERT_TRUE(loaded) << c.tags;
        EXPECT_EQ(edgesOf(model.sharpness), c.edges) << c.tags;
        EXPECT_EQ(cornersOf(model.sharpness), c.corners) << c.tags;
        EXPECT_EQ(model.sharpness.method, CreaseMethod::uniform) << c.tags;
    }
}

TEST_F(ObjTags, TagsMayComeBeforeTheVerticesTheyName)
{
    EXPECT_EQ(load(std::string("t crease 2/1/0 0 2 1\nt corner 1/1/0 5 2\n") + octahedron), "");
    EXPECT_EQ(edgesOf(model.sharpness), (std::vector<Edge>{Edge{0, 1, 1.0f}}));
    EXPECT_EQ(cornersOf(model.sharpness), (std::vector<Corner>{Corner{5, 2.0f}}));
}

TEST_F(ObjTags, CreaseMethod)
{
    // The last method named wins. The normal row starts from chaikin to show that normal sets
    // uniform, since a tag that was merely ignored would leave chaikin in place.
    const std::pair<const char*, CreaseMethod> cases[] = {
        {"", CreaseMethod::uniform},
        {"t creasemethod 0/0/1 chaikin\n", CreaseMethod::chaikin},
        {"t creasemethod 0/0/1 chaikin\nt creasemethod 0/0/1 uniform\n", CreaseMethod::uniform},
        {"t creasemethod 0/0/1 chaikin\nt creasemethod 0/0/1 normal\n", CreaseMethod::uniform},
    };
    for (const auto& c : cases) {
        // The printed text is dropped here: only the resulting method is compared.
        load(std::string(octahedron) + "t crease 2/1/0 0 2 1\n" + c.first);
        EXPECT_EQ(model.sharpness.method, c.second) << c.first;
    }
}

// A position welded into two vertices (corners with different normals) or
// two positions welded into one vertex: a tag marks every copy.
TEST_F(ObjTags, TagsMarkEveryCopyOfAPosition)
{
    // The first face makes mesh vertices 0, 1, 2 from file vertices 0, 1, 2. The second has
    // another normal, so file vertices 1, 3, 2 become new mesh vertices 3, 4, 5. File edge 1-2
    // therefore exists twice, as 1-2 and as 3-5, and file vertex 1 is both mesh vertex 1 and 3.
    const std::string split = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0.5\nvn 0 0 1\nvn 0 -0.4 0.9\n"
                              "f 1//1 2//1 3//1\nf 2//2 4//2 3//2\n"
                              "t crease 2/1/0 1 2 4\nt corner 1/1/0 1 10\n";
    EXPECT_EQ(load(split), "");
    EXPECT_EQ(edgesOf(model.sharpness), (std::vector<Edge>{Edge{1, 2, 4.0f}, Edge{3, 5, 4.0f}}));
    EXPECT_EQ(cornersOf(model.sharpness), (std::vector<Corner>{Corner{1, 10.0f}, Corner{3, 10.0f}}));

    // "v" line 3 repeats line 1, and the second face names it.
    const std::string repeated = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 0\nv 0 -1 0\n"
                                 "f 1 2 3\nf 4 5 2\nt crease 2/1/0 3 1 2\nt crease 2/1/0 4 3 1\n";
    // File vertex 3 lies where file vertex 0 does and shares mesh vertex 0, while file vertex 4
    // becomes mesh vertex 3. So the pair "3 1" marks edge 0-1, and "4 3" marks edge 0-3.
    EXPECT_EQ(load(repeated), "");
    EXPECT_EQ(edgesOf(model.sharpness), (std::vector<Edge>{Edge{0, 1, 2.0f}, Edge{0, 3, 1.0f}}));
}

TEST_F(ObjTags, BadTagsAreSkippedWithTheirLine)
{
    struct Case {
        const char* tag;
        const char* reason;
    };
    // Each row breaks one rule and gives the exact reason. File vertices 0 and 1 are opposite
    // corners, so they exist but share no edge. The vertex with twenty digits is reported as the
    // largest long long, to which it saturates. The count 4294967298 is 2^32 + 2 and would pass
    // for 2 if it were cut to 32 bits.
    const Case cases[] = {
        {"t crease 2/1/0 0 7 1", "vertex 7 is outside the 7 vertices of the file"},
        {"t crease 2/1/0 -1 2 1", "vertex -1 is outside the 7 vertices of the file"},
        {"t crease 2/1/0 0 99999999999999999999 1", "vertex 9223372036854775807 is outside the 7 vertices of the file"},
        {"t corner 1/1/0 7 1", "vertex 7 is outside the 7 vertices of the file"},
        {"t corner 1/1/0 6 1", "vertex 6 is used by no face"},
        {"t crease 2/1/0 0 1 1", "vertices 0 and 1 are not an edge of the mesh"},
        {"t crease 2/1/0 3 3 1", "vertices 3 and 3 are not an edge of the mesh"},
        {"t crease 2/1/0 0 6 1", "vertices 0 and 6 are not an edge of the mesh"},
        {"t crease 4/1/0 0 2 0 1 1", "vertices 0 and 1 are not an edge of the mesh"},  // one bad pair skips all
        {"t crease 2/1/0 0 2 -1", "sharpness -1 is negative"},
        {"t corner 1/1/0 0 -0.5", "sharpness -0.5 is negative"},
        {"t crease 2/1/0 0 2 nan", "sharpness nan is not a finite number"},
        {"t crease 2/1/0 0 2 inf", "sharpness inf is not a finite number"},
        {"t crease 2/1/0 0 2 1e39", "sharpness 1e39 is not a finite number"},
        {"t crease 2/1/0 0 2 soft", "sharpness 'soft' is not a number"},
        {"t crease 2/1/0 0 x 1", "vertex 'x' is not an integer"},
        {"t crease 2/1/0 0 2.5 1", "vertex '2.5' is not an integer"},
        {"t crease 2/1/0 0 2 1 7", "counts 2/1/0 do not match the 4 values"},
        {"t crease 2/1/0 0 2", "the line is cut short: counts 2/1/0 need 3 values, it has 2"},
        {"t crease 2/1/0", "the line is cut short: counts 2/1/0 need 3 values, it has 0"},
        {"t crease", "the line is cut short before the counts"},
        {"t ", "the line is cut short before the tag name"},
        {"t crease 2/1 0 2 1", "counts '2/1' are not of the form integers/floats/strings"},
        {"t crease a/b/c 0 2 1", "counts 'a/b/c' are not of the form integers/floats/strings"},
        {"t crease 2/1/0/0 0 2 1", "counts '2/1/0/0' are not of the form integers/floats/strings"},
        {"t crease -2/1/0 0 2 1", "counts '-2/1/0' are not of the form integers/floats/strings"},
        {"t crease 4294967298/1/0 0 2 1", "counts '4294967298/1/0' are not of the form integers/floats/strings"},
        {"t crease 3/1/0 0 2 4 1",
         "a crease tag needs pairs of vertices and one sharpness or one per pair, not counts 3/1/0"},
        {"t crease 4/3/0 0 2 2 4 1 1 1",
         "a crease tag needs pairs of vertices and one sharpness or one per pair, not counts 4/3/0"},
        {"t crease 2/1/1 0 2 1 x",
         "a crease tag needs pairs of vertices and one sharpness or one per pair, not counts 2/1/1"},
        {"t corner 1/0/0 5", "a corner tag needs vertices and one sharpness or one per vertex, not counts 1/0/0"},
        {"t corner 0/1/0 1", "a corner tag needs vertices and one sharpness or one per vertex, not counts 0/1/0"},
        {"t creasemethod 0/0/0", "a creasemethod tag needs one method name, not counts 0/0/0"},
        {"t creasemethod 0/0/1 bspline", "crease method 'bspline' is neither chaikin nor uniform"},
    };
    // The good tag after the bad one shows that reading goes on.
    for (const Case& c : cases) {
        const std::string printed = load(std::string(octahedron) + c.tag + "\nt corner 1/1/0 5 3\n");
        EXPECT_TRUE(loaded) << c.tag;
        EXPECT_EQ(printed, "Skipped tag in file " + path + ", line 16: " + c.reason + "!\n") << c.tag;
        // No edge may remain, not even the valid pair 0-2 that comes before the bad pair in "t
        // crease 4/1/0 0 2 0 1 1".
        EXPECT_TRUE(model.sharpness.edges.empty()) << c.tag;
        EXPECT_EQ(cornersOf(model.sharpness), (std::vector<Corner>{Corner{5, 3.0f}})) << c.tag;
        // Eight triangles of three indices: a skipped tag must leave the faces whole.
        EXPECT_EQ(model.indices.size(), 24u) << c.tag;
    }
}

TEST_F(ObjTags, OtherTagsAreReportedOncePerName)
{
    const std::string printed = load(std::string(octahedron) +
                                     "t hole 1/0/0 3\nt hole 1/0/0 4\nt interpolateboundary 1/0/0 1\n"
                                     "t crease 2/1/0 0 2 1\n");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(printed, "Ignored tag hole in file " + path +
                           ", line 16: only crease, corner and creasemethod tags are read!\n"
                           "Ignored tag interpolateboundary in file " + path +
                           ", line 18: only crease, corner and creasemethod tags are read!\n");
    EXPECT_EQ(edgesOf(model.sharpness), (std::vector<Edge>{Edge{0, 1, 1.0f}}));
}

TEST_F(ObjTags, AFileWithoutTagsLeavesNone)
{
    load(std::string(octahedron) + "t crease 2/1/0 0 2 1\nt creasemethod 0/0/1 chaikin\n");
    // Without tags from the first load, the checks after the second one would prove nothing, hence
    // the ASSERT.
    ASSERT_FALSE(model.sharpness.empty());
    EXPECT_EQ(load(octahedron), "");
    EXPECT_TRUE(model.sharpness.empty());
    // Compared on its own, so that chaikin from the first load is known to be gone.
    EXPECT_EQ(model.sharpness.method, CreaseMethod::uniform);
}

// A file rejected for its faces stays rejected with its own message only.
TEST_F(ObjTags, BadFacesStillRejectAFileWithTags)
{
    const std::string printed = load("t crease 2/1/0 0 2 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(printed, "Invalid face index in file " + path + ", line 5!\n");
}
