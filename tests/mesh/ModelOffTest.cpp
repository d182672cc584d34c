/*
 * Writes small mesh files to disk, loads them and compares both the resulting mesh and the exact
 * printed output. OffReader holds one ModelOff that its load helper fills, while the refusal cases
 * build a new reader each, so no earlier mesh can show through. The later tests go through the
 * shared ModelLoader instead: it maps a file name to a format, creates the matching reader and
 * hands back a Model3D that the test deletes, or null when the format or the file is refused.
 */
#include "MeshTestFiles.h"

#include "mesh/ModelLoader.h"
#include "mesh/ModelObj.h"
#include "mesh/ModelOff.h"

#include <gtest/gtest.h>

namespace {

using Indices = std::vector<uint32_t>;

// The second vertex has a fourth number and the third face a number after its indices; the
// expected results ignore both.
const char* const tetrahedron =
    "OFF\n4 4 6\n0 0 0\n1 0 0 0.5\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2 9\n3 1 2 3\n";

}  // namespace

class OffReader : public MeshFileTest {
protected:
    // Loads text as an OFF file and returns what the reader printed.
    std::string load(const std::string& text, bool expectSuccess)
    {
        path = writeFile("mesh.off", text);
        // A wrong load result is recorded but does not end the test, so callers check array sizes
        // before indexing.
        return printedBy([&] { EXPECT_EQ(model.load(path), expectSuccess) << text; });
    }

    ModelOff model;
    std::string path;
};

TEST_F(OffReader, ReadsTrianglesAndComputesNormals)
{
    EXPECT_EQ(load(tetrahedron, true), "");
    EXPECT_EQ(model.indices, (Indices{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}));
    ASSERT_EQ(model.positions.size(), 4u);
    EXPECT_EQ(model.positions[1], Vec3(1, 0, 0));
    ASSERT_EQ(model.normals.size(), 4u);
    // Vertex 0 touches the three faces in the coordinate planes, with outward normals (0,0,-1),
    // (0,-1,0) and (-1,0,0). Their areas and corner angles are equal, so the sum points along
    // (-1,-1,-1).
    EXPECT_EQ(model.normals[0], Vec3(-1, -1, -1).normalized());
    EXPECT_EQ(model.polyType, PolyTypeTriangle);
    // No vertex lies at (1,1,1): each maximum comes from a different vertex.
    EXPECT_EQ(model.boundingBox->max, Vec3(1, 1, 1));
}

TEST_F(OffReader, LineEndsDoNotChangeTheModel)
{
    ModelOff lf;
    ASSERT_TRUE(lf.load(writeFile("lf.off", tetrahedron)));
    for (const char* end : {"\r\n", "\r"}) {
        std::string text;
        for (const char* c = tetrahedron; *c != '\0'; ++c)
            text += (*c == '\n') ? std::string(end) : std::string(1, *c);
        // The same model is loaded twice here, so the comparison also needs load to replace the
        // previous mesh instead of appending to it.
        load(text, true);
        EXPECT_EQ(model.indices, lf.indices);
        EXPECT_EQ(model.positions, lf.positions);
    }
}

TEST_F(OffReader, FileCutShortKeepsWhatWasRead)
{
    // The count line promises five faces and the file ends after one. An empty line in place of a
    // face is different: RefusesBadFiles expects that to be refused.
    load("OFF\n3 5 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", true);
    EXPECT_EQ(model.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(model.normals.size(), 3u);
}

TEST_F(OffReader, RefusesBadFiles)
{
    struct Case {
        std::string text;
        std::string message;  // with "@" standing for the file path
    };
    const Case cases[] = {
        {"OFF \n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "Invalid Off file @!"},
        {"off\n3 1 0\n", "Invalid Off file @!"},
        {"", "Invalid Off file @!"},
        // A face other than a triangle refuses the file without a message.
        {"OFF\n4 2 0\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n3 0 1 2\n4 0 1 3 2\n", ""},
        {"OFF\n4 1 0\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n\n", ""},
        // Indices must name vertices that were read.
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "Invalid face index in Off file @, line 6!\n"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n", "Invalid face index in Off file @, line 6!\n"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n", "Invalid face index in Off file @, line 6!\n"},
        // Numbers beyond int, which cut to 32 bits would be 0 and 3.
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 4294967296\n", "Invalid face index in Off file @, line 6!\n"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4294967299 0 1 2\n", ""},
        // The count line needs three non-negative numbers.
        {"OFF\n3 1\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "Invalid counts in Off file @!\n"},
        {"OFF\n3 -1 0\n", "Invalid counts in Off file @!\n"},
        {"OFF\n4294967299 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "Invalid counts in Off file @!\n"},
        {"OFF\n# comment\n3 1 0\n", "Invalid counts in Off file @!\n"},
        {"OFF\n", "Invalid counts in Off file @!\n"},
    };
    for (const Case& c : cases) {
        ModelOff fresh;
        const std::string file = writeFile("bad.off", c.text);
        std::string expected = c.message;
        // The path is known only once the file is written. An empty message has no "@" and stays
        // empty, so that case demands silence.
        const size_t at = expected.find('@');
        if (at != std::string::npos)
            expected.replace(at, 1, file);
        EXPECT_EQ(printedBy([&] { EXPECT_FALSE(fresh.load(file)) << c.text; }), expected) << c.text;
    }
}

TEST_F(OffReader, MissingFileIsReported)
{
    const std::string absent = pathOf("absent.off");
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(model.load(absent)); }), "Could not open file " + absent + "!");
}

class ModelLoaderTest : public MeshFileTest {};

// OBJ and OFF by the first three letters of the extension, the formats read
// through Assimp by the whole extension.
TEST_F(ModelLoaderTest, FormatComesFromTheExtension)
{
    const std::pair<const char*, ModelFormat> cases[] = {
        {"a/model.obj", FormatObj},   {"model.OBJ", FormatObj},     {"model.objx", FormatObj},
        {"m.Off", FormatOff},         {"m.ply", FormatPly},         {"m.PLY", FormatPly},
        {"m.stl", FormatStl},         {"m.gltf", FormatGltf},       {"m.GLB", FormatGltf},
        {"m.3DS", FormatAssimp},      {"m.fbx", FormatAssimp},      {"m.dae", FormatAssimp},
        {"m.plyx", FormatUnknown},    {"m.gl", FormatUnknown},      {"m.ob", FormatUnknown},
        {"model", FormatUnknown},     {"dir.v2/model", FormatUnknown}, {"m.", FormatUnknown},
        {"m.xyzzy", FormatUnknown},
    };
    // These files are never created, so the format has to come from the name alone.
    for (const auto& c : cases)
        EXPECT_EQ(ModelLoader::instance()->formatOf(c.first), c.second) << c.first;
}

TEST_F(ModelLoaderTest, CreatesTheReaderOfTheFormat)
{
    ModelLoader* loader = ModelLoader::instance();
    ASSERT_EQ(loader, ModelLoader::instance());

    Model3D* obj = loader->createModel(writeFile("quad.OBJ", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"));
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(dynamic_cast<ModelObj*>(obj), nullptr);
    EXPECT_EQ(obj->polyType, PolyTypeQuad);
    delete obj;

    Model3D* off = loader->createModel(writeFile("tet.off", tetrahedron));
    ASSERT_NE(off, nullptr);
    EXPECT_NE(dynamic_cast<ModelOff*>(off), nullptr);
    EXPECT_EQ(off->indices.size(), 12u);
    delete off;
}

TEST_F(ModelLoaderTest, RefusalsGiveNull)
{
    ModelLoader* loader = ModelLoader::instance();
    for (const char* name : {"m.xyzzy", "m.plyx", "model"}) {
        // The file exists, so the refusal comes from its name and not from a failed open.
        const std::string file = writeFile(name, "x");
        EXPECT_EQ(printedBy([&] { EXPECT_EQ(loader->createModel(file), nullptr); }), "Model Format not supported yet!")
            << name;
    }
    // The reader refuses a four-corner face without a message, and the loader must not add one.
    const std::string quad = writeFile("quad.off", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(loader->createModel(quad), nullptr); }), "");
    const std::string absent = pathOf("absent.obj");
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(loader->createModel(absent), nullptr); }),
              "File ModelObj does not exist: " + absent + "!\n");
}
