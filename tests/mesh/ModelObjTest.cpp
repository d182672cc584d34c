#include "MeshTestFiles.h"

#include "mesh/ModelObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using Indices = std::vector<uint32_t>;

const char* const fourPositions = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// A unit cube written face by face: every corner has its own "v" line, so
// each cube corner appears three times (24 positions). With normals, every
// face has its own "vn" line and its corners name it.
std::string cubeObj(bool withNormals)
{
    const int faces[6][4][3] = {
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
        {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
    };
    const char* const faceNormals[6] = {"0 0 1", "0 0 -1", "1 0 0", "-1 0 0", "0 1 0", "0 -1 0"};
    std::ostringstream obj;
    for (const auto& face : faces) {
        for (const auto& p : face)
            obj << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    for (int f = 0; f < 6; ++f) {
        if (withNormals)
            obj << "vn " << faceNormals[f] << '\n';
        obj << 'f';
        for (int c = 1; c <= 4; ++c) {
            obj << ' ' << 4 * f + c;
            if (withNormals)
                obj << "//" << f + 1;
        }
        obj << '\n';
    }
    return obj.str();
}

}  // namespace

class ObjReader : public MeshFileTest {
protected:
    // Loads text as an OBJ file; the model stays in `model`.
    bool load(const std::string& text)
    {
        return model.load(writeFile("mesh.obj", text));
    }

    ModelObj model;
};

TEST_F(ObjReader, TriangleAndQuadFaces)
{
    ASSERT_TRUE(load(std::string(fourPositions) + "f 1 2 3\n"));
    EXPECT_EQ(model.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(model.positions.size(), 3u);
    EXPECT_EQ(model.polyType, PolyTypeTriangle);

    ModelObj quad;
    ASSERT_TRUE(quad.load(writeFile("quad.obj", std::string(fourPositions) + "f 1 2 3 4\n")));
    EXPECT_EQ(quad.indices, (Indices{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.polyType, PolyTypeQuad);
    Indices quads;
    quad.toQuadIndices(quads);
    EXPECT_EQ(quads, (Indices{0, 1, 2, 3}));
}

TEST_F(ObjReader, PolyTypeFollowsTheLastFace)
{
    ASSERT_TRUE(load(std::string(fourPositions) + "f 1 2 3 4\nf 1 2 3\n"));
    EXPECT_EQ(model.polyType, PolyTypeTriangle);
    EXPECT_EQ(model.indices, (Indices{0, 1, 2, 0, 2, 3, 0, 1, 2}));
}

TEST_F(ObjReader, CubeCornersWeldWithoutNormals)
{
    ASSERT_TRUE(load(cubeObj(false)));
    ASSERT_EQ(model.positions.size(), 8u);
    ASSERT_EQ(model.indices.size(), 36u);
    // Every welded corner gets a computed unit normal pointing away from the
    // cube along all three axes (the diagonals of the split quads make the
    // weights differ per corner).
    for (size_t v = 0; v < 8; ++v) {
        const Vec3& p = model.positions[v];
        const Vec3& n = model.normals[v];
        EXPECT_NEAR(n.length(), 1.0f, 1e-6f);
        EXPECT_GT(n.x * (p.x - 0.5f), 0.0f);
        EXPECT_GT(n.y * (p.y - 0.5f), 0.0f);
        EXPECT_GT(n.z * (p.z - 0.5f), 0.0f);
    }
    // Welding keeps the first appearance: the first face's corners are 0..3.
    EXPECT_EQ(Indices(model.indices.begin(), model.indices.begin() + 6), (Indices{0, 1, 2, 0, 2, 3}));
    Indices quads;
    model.toQuadIndices(quads);
    EXPECT_EQ(quads.size(), 24u);
}

TEST_F(ObjReader, CubeCornersStayApartWithPerFaceNormals)
{
    ASSERT_TRUE(load(cubeObj(true)));
    ASSERT_EQ(model.positions.size(), 24u);
    ASSERT_EQ(model.normals.size(), 24u);
    expectVec(model.normals[0], 0, 0, 1);
    expectVec(model.normals[23], 0, -1, 0);
    EXPECT_EQ(model.polyType, PolyTypeQuad);
}

TEST_F(ObjReader, MissingValuesReadAsZero)
{
    ASSERT_TRUE(load("v 1 2\nv 0 0 0\nv 0 0 1\nvn 1\nf 1//1 2//1 3//1\n"));
    expectVec(model.positions[0], 1, 2, 0);
    expectVec(model.normals[0], 1, 0, 0);
}

TEST_F(ObjReader, LineEndsDoNotChangeTheModel)
{
    const std::string lf = "# comment\n" + cubeObj(true);
    ASSERT_TRUE(load(lf));
    for (const char* end : {"\r\n", "\r"}) {
        std::string text;
        for (char c : lf)
            text += (c == '\n') ? std::string(end) : std::string(1, c);
        ModelObj other;
        ASSERT_TRUE(other.load(writeFile("other.obj", text)));
        EXPECT_EQ(other.indices, model.indices);
        EXPECT_EQ(other.positions, model.positions);
        EXPECT_EQ(other.normals, model.normals);
    }
}

TEST_F(ObjReader, TextureCoordinatesLeaveTheVertexTopologyAlone)
{
    ASSERT_TRUE(load(std::string(fourPositions) + "f 1 2 3\nf 1 3 4\n"));
    EXPECT_TRUE(model.texCoordIndices.empty());
    EXPECT_TRUE(model.texCoords.empty());
    ModelObj textured;
    ASSERT_TRUE(textured.load(writeFile("t.obj", std::string(fourPositions) +
                                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
                                                   "f 1/1 2/2 3/3\nf 1/5 3/3 4/4\n")));
    EXPECT_EQ(textured.indices, model.indices);
    EXPECT_EQ(textured.positions, model.positions);
    EXPECT_EQ(textured.normals, model.normals);
    // Vertex 0 sits on a seam: its two faces give it different pairs.
    EXPECT_EQ(textured.texCoordIndices, (Indices{0, 1, 2, 4, 2, 3}));
    EXPECT_EQ(textured.texCoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f}));
}

// Every face form that names texture indices keeps one per triangle corner,
// quads split like their vertex indices; relative indices count back from the
// last pair read and a "vt" line missing a number reads it as 0.
TEST_F(ObjReader, TextureIndicesFollowTheTriangleCorners)
{
    struct Case {
        const char* faces;
        Indices texCoordIndices;
    };
    const Case cases[] = {
        {"f 1/1 2/2 3/3\n", {0, 1, 2}},
        {"f 1/4 2/3 3/2 4/1\n", {3, 2, 1, 3, 1, 0}},
        {"vn 0 0 1\nf 1/2/1 2/3/1 3/4/1\n", {1, 2, 3}},
        {"vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n", {0, 1, 2, 0, 2, 3}},
        {"f 1/-4 2/-3 3/-1\n", {0, 1, 3}},
    };
    for (const Case& c : cases) {
        ModelObj textured;
        ASSERT_TRUE(textured.load(writeFile("t.obj", std::string(fourPositions) +
                                                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25\n" + c.faces)))
            << c.faces;
        EXPECT_EQ(textured.texCoordIndices, c.texCoordIndices) << c.faces;
        EXPECT_EQ(textured.texCoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0.25f, 0})) << c.faces;
        EXPECT_EQ(textured.texCoordIndices.size(), textured.indices.size()) << c.faces;
    }
}

// A texture index outside the pairs read, faces that mix corners with and
// without texture indices, or a pair that is not finite: one message naming
// the file and the first line at fault, and the mesh loads as it would
// without texture coordinates.
TEST_F(ObjReader, BadTextureIndicesDropTheTextureCoordinates)
{
    struct Case {
        const char* text;
        const char* cause;
        int line;
    };
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n";
    const char* const invalid = "Invalid texture coordinate index";
    const char* const mixed = "Faces with and without texture coordinates";
    const char* const notFinite = "Texture coordinate not finite";
    const Case cases[] = {
        {"f 1/1 2/1 3/2\n", invalid, 5},                          // beyond the pairs read
        {"f 1/1 2/1 3/-2\n", invalid, 5},                         // before the first
        {"f 1/0/1 2/1/1 3/1/1\nvn 0 0 1\nf 1 2 3\n", nullptr, 0},  // the normal still rejects
        {"f 1/1 2/1 3/1\nf 1 3 2\nf 1/9 3/9 2/9\n", mixed, 6},    // one message, the first fault
        {"f 1 2 3\nf 1/1 3/1 2/1\n", mixed, 6},
        {"vn 0 0 1\nf 1//1 2//1 3//1\nf 1/1/1 3/1/1 2/1/1\n", mixed, 7},
        {"vt nan 0\nf 1/1 2/2 3/1\n", notFinite, 5},
        {"vt 0 -inf\nf 1/1 2/2 3/1\n", notFinite, 5},
        {"vt 1e39 0.5\nf 1/1 2/2 3/1\n", notFinite, 5},              // beyond the float range
        {"f 1/1 2/1 3/1\nvt inf nan\nvt nan 0\n", notFinite, 6},      // after the faces; one message
        {"vt 0 1\nvt NaN 0\nf 1/1 2/2 3/1\nf 1/9 3/9 2/9\n", notFinite, 6},  // the first fault only
    };
    for (const Case& c : cases) {
        ModelObj bad;
        const std::string path = writeFile("bad.obj", tri + c.text);
        bool loaded = false;
        const std::string printed = printedBy([&] { loaded = bad.load(path); });
        if (!c.cause) {
            EXPECT_FALSE(loaded) << c.text;
            continue;
        }
        ModelObj plain;
        std::string untextured = tri + c.text;
        for (size_t at = untextured.find('/'); at != std::string::npos; at = untextured.find('/'))
            untextured.erase(at, untextured.find_first_of(" \n", at) - at);
        ASSERT_TRUE(plain.load(writeFile("plain.obj", untextured))) << untextured;
        EXPECT_TRUE(loaded) << c.text;
        EXPECT_EQ(printed, std::string(c.cause) + " in file " + path + ", line " + std::to_string(c.line) +
                               ": the mesh loads without texture coordinates.\n")
            << c.text;
        EXPECT_TRUE(bad.texCoordIndices.empty()) << c.text;
        EXPECT_TRUE(bad.texCoords.empty()) << c.text;
        EXPECT_EQ(bad.indices.size(), plain.indices.size()) << c.text;
    }
}

TEST_F(ObjReader, NegativeIndicesCountBackFromTheLastElementRead)
{
    ASSERT_TRUE(load("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf -3//-1 -2//-1 -1//-1\n"
                     "v 5 0 0\nv 6 0 0\nv 5 1 0\nf -3 -2 -1\n"));
    EXPECT_EQ(model.indices, (Indices{0, 1, 2, 3, 4, 5}));
    expectVec(model.positions[3], 5, 0, 0);
    expectVec(model.positions[5], 5, 1, 0);
}

// A corner that names no normal in a file with normals gets the computed
// normal of the faces using it; the file normal (deliberately not the
// geometric one) stays on the corners that name it.
TEST_F(ObjReader, CornersWithoutNormalGetTheSmoothNormal)
{
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0.6 0 0.8\n"
                             "f 1//1 2//1 3//1\n";
    for (const char* face : {"f 1 3 4\n", "f 1/1 3/2 4/3\n"}) {
        ModelObj mixed;
        ASSERT_TRUE(mixed.load(writeFile("mixed.obj", head + face))) << face;
        ASSERT_EQ(mixed.positions.size(), 6u) << face;
        EXPECT_EQ(mixed.indices, (Indices{0, 1, 2, 3, 4, 5})) << face;
        expectVec(mixed.normals[0], 0.6f, 0, 0.8f);
        expectVec(mixed.normals[2], 0.6f, 0, 0.8f);
        for (int v = 3; v < 6; ++v)
            expectVec(mixed.normals[v], 1, 0, 0);
    }
}

namespace {

// Vertex numbering by the plain rule: scan the corners kept so far from the
// start; a corner joins the first with the same (position, normal) indices or
// the same position and normal values (floats compared with ==).
Indices weldByLinearScan(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                         const std::vector<std::pair<int, int>>& corners)
{
    std::vector<std::pair<int, int>> kept;
    Indices indices;
    for (const auto& corner : corners) {
        const Vec3& p = positions[corner.first - 1];
        size_t v = 0;
        for (; v < kept.size(); ++v) {
            const bool sameKey = kept[v] == corner;
            const bool samePosition = positions[kept[v].first - 1] == p;
            const bool sameNormal = normals.empty() || normals[kept[v].second - 1] == normals[corner.second - 1];
            if (sameKey || (samePosition && sameNormal))
                break;
        }
        if (v == kept.size())
            kept.push_back(corner);
        indices.push_back(static_cast<uint32_t>(v));
    }
    return indices;
}

}  // namespace

// Many repeated positions and normals, -0 beside 0 and a NaN position: the
// reader's numbering must equal the first match of a scan from the start.
TEST_F(ObjReader, WeldingFindsTheSameFirstMatchAsALinearScan)
{
    const char* const positionText[] = {"0 0 0", "-0 0 0", "1 0 0", "1 1 0", "nan 0 0", "0 1 -0"};
    const char* const normalText[] = {"0 0 1", "0 0 -0", "1 0 0"};
    const Vec3 positionValue[] = {Vec3(0, 0, 0), Vec3(-0.0f, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0),
                                  Vec3(std::nanf(""), 0, 0), Vec3(0, 1, -0.0f)};
    const Vec3 normalValue[] = {Vec3(0, 0, 1), Vec3(0, 0, -0.0f), Vec3(1, 0, 0)};
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (bool withNormals : {false, true}) {
        std::ostringstream obj;
        std::vector<Vec3> positions, normals;
        for (int i = 0; i < 30; ++i) {
            const unsigned k = next(6);
            obj << "v " << positionText[k] << '\n';
            positions.push_back(positionValue[k]);
        }
        for (int i = 0; withNormals && i < 6; ++i) {
            const unsigned k = next(3);
            obj << "vn " << normalText[k] << '\n';
            normals.push_back(normalValue[k]);
        }
        std::vector<std::pair<int, int>> corners;
        for (int f = 0; f < 80; ++f) {
            obj << 'f';
            for (int c = 0; c < 3; ++c) {
                const int p = static_cast<int>(next(30)) + 1;
                const int n = withNormals ? static_cast<int>(next(6)) + 1 : 0;
                obj << ' ' << p;
                if (withNormals)
                    obj << "//" << n;
                corners.emplace_back(p, n);
            }
            obj << '\n';
        }
        ModelObj welded;
        ASSERT_TRUE(welded.load(writeFile("weld.obj", obj.str())));
        const Indices expected = weldByLinearScan(positions, normals, corners);
        EXPECT_EQ(welded.indices, expected) << "with normals: " << withNormals;
        EXPECT_EQ(welded.positions.size(), *std::max_element(expected.begin(), expected.end()) + 1u);
    }
}

TEST_F(ObjReader, BadFacesRejectTheFile)
{
    struct Case {
        const char* text;
        const char* message;  // printed after the file path
    };
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const Case cases[] = {
        {"f 0 1 2\n", ", line 4!\n"},                          // 0 is no OBJ index
        {"f 1 2 4\n", ", line 4!\n"},                          // beyond the positions
        {"f 1 2\n", ", line 4!\n"},                            // missing number reads as 0
        {"f -4 -1 -2\n", ", line 4!\n"},                       // relative index before the first
        {"vn 0 0 1\nf 1//1 2//1 3//2\n", ", line 5!\n"},       // beyond the normals
        {"f 1//1 2//1 3//1\n", ", line 4!\n"},                 // normals named, none read
        {"vt 0 0\nf 1/1 2/1/ 3/1\n", ", line 5!\n"},          // a stray slash leaves numbers unread
        {"f 1 2 3\nf 3 2 1 9\n", ", line 5!\n"},              // a later face
        // Numbers beyond int name no element; cut to 32 bits they would.
        {"f 4294967297 2 3\n", ", line 4!\n"},                 // 1 in 32 bits
        {"f -4294967295 2 3\n", ", line 4!\n"},                // 1 in 32 bits
        {"f 1 2 3 99999999999999999999\n", ", line 4!\n"},     // -1 (the last) in 32 bits
        {"vn 0 0 1\nf 1//4294967297 2//1 3//1\n", ", line 5!\n"},
    };
    for (const Case& c : cases) {
        ModelObj bad;
        const std::string path = writeFile("bad.obj", tri + c.text);
        std::string printed = printedBy([&] { EXPECT_FALSE(bad.load(path)) << c.text; });
        EXPECT_EQ(printed, "Invalid face index in file " + path + c.message) << c.text;
    }
    ModelObj faceFirst;
    const std::string path = writeFile("first.obj", "f 1 2 3\n" + tri);
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(faceFirst.load(path)); }),
              "Invalid face index in file " + path + ", line 1!\n");
}

TEST_F(ObjReader, UnknownFaceFormsRejectTheFile)
{
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    for (const char* face : {"f 1/1 2/1 3\n", "f 1/1/1 2/1/1 3/1\n", "f 1/1/1/1 2/1/1/1 3/1/1/1\n"}) {
        ModelObj bad;
        const std::string path = writeFile("bad.obj", tri + face);
        EXPECT_EQ(printedBy([&] { EXPECT_FALSE(bad.load(path)); }),
                  "Unsupported face format in file " + path + ", line 6!\n")
            << face;
    }
}

TEST_F(ObjReader, MissingFileIsReported)
{
    const std::string path = pathOf("absent.obj");
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(model.load(path)); }), "File ModelObj does not exist: " + path + "!\n");
}
