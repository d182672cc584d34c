/*
 * Checks how material libraries are read, first directly through readMaterialLibrary and then
 * through an OBJ that names one with "mtllib". The direct tests write a small library into the
 * fixture's folder, read it into the shared list and compare names, colours, shininess and image
 * paths. A read demands an empty list, so a test that reads successfully more than once has to
 * free and clear it in between. The OBJ tests show that a refused or absent library prints a
 * message but does not fail the mesh.
 */
#include "MeshTestFiles.h"

#include "mesh/MaterialLibrary.h"
#include "mesh/ModelObj.h"

#include <gtest/gtest.h>

namespace {

void expectColour(const Vec4& actual, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(actual.x, r);
    EXPECT_FLOAT_EQ(actual.y, g);
    EXPECT_FLOAT_EQ(actual.z, b);
    EXPECT_FLOAT_EQ(actual.w, a);
}

const char* const triangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

}  // namespace

// Owns the materials the reader allocates into list. They are raw pointers, so they are deleted
// after each test, also when an ASSERT has ended it early. An entry removed from the list during a
// test must be deleted there.
class MaterialLibrary : public MeshFileTest {
protected:
    void TearDown() override
    {
        for (NamedMaterial* m : list)
            delete m;
        MeshFileTest::TearDown();
    }

    std::vector<NamedMaterial*> list;
};

// Colours take the last alpha read, even one from an earlier material;
// shininess is Ns / 10 * 128; keys without a leading tab are not keys.
TEST_F(MaterialLibrary, ColoursTakeTheLastAlphaRead)
{
    // Red's "d" comes after its "Ka" and before its "Kd", yet all three colours end at 0.5, even
    // the specular one that was not given. Blue has no "d": its "Ks" and "Kd" inherit 0.5 from
    // red, while its ambient colour, set by no valid key, keeps the default alpha of 1.
    const std::string path = writeFile("m.mtl",
                                       "# library\n"
                                       "newmtl red\n\tKa 0.1 0.1 0.1\n\td 0.5\n\tKd 1 0 0\n\tNs 40\n\tillum 2\n"
                                       "newmtl blue\n\tKs 1 1 1\n\tNs 15\n\tKd 0 0\nKa 9 9 9\n\tNi 1.5\n\tKe 1 1 1\n");
    ASSERT_TRUE(readMaterialLibrary(path, list));
    ASSERT_EQ(list.size(), 2u);

    const Material& red = *list[0]->material;
    EXPECT_EQ(list[0]->name, "red");
    expectColour(red.ambient, 0.1f, 0.1f, 0.1f, 0.5f);  // alpha raised to 0.5 by the later "\td"
    expectColour(red.diffuse, 1, 0, 0, 0.5f);
    expectColour(red.specular, 0, 0, 0, 0.5f);
    // 40 / 10 * 128 = 512; blue's 15 gives 192 in the same way.
    EXPECT_FLOAT_EQ(red.shininess, 512.0f);

    const Material& blue = *list[1]->material;
    EXPECT_EQ(list[1]->name, "blue");
    expectColour(blue.ambient, 0.2f, 0.2f, 1.0f, 1.0f);  // default, untabbed "Ka" ignored
    expectColour(blue.diffuse, 0, 0, 0, 0.5f);           // missing blue reads as 0
    expectColour(blue.specular, 1, 1, 1, 0.5f);
    EXPECT_FLOAT_EQ(blue.shininess, 192.0f);
}

TEST_F(MaterialLibrary, NsWithoutNumberCountsAsTen)
{
    // With "x" read as 10 the result is 10 / 10 * 128 = 128. The file also has CR LF line ends,
    // which must not end up in the values.
    ASSERT_TRUE(readMaterialLibrary(writeFile("m.mtl", "newmtl a\r\n\tNs x\r\n"), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0]->material->shininess, 128.0f);
}

TEST_F(MaterialLibrary, KeyBeforeTheFirstMaterialStopsReading)
{
    for (const char* key : {"\tKd 1 0 0", "\td 0.5", "\tNs 10", "\tNi 1", "\tTr 0", "\tTf 1 1 1", "\tillum 2",
                            "\tKa 1 1 1", "\tKs 1 1 1", "\tKe 0 0 0"}) {
        // The valid "newmtl" after the stray key shows that reading stops at the key instead of
        // skipping it.
        const std::string path = writeFile("m.mtl", std::string(key) + "\nnewmtl late\n");
        EXPECT_FALSE(readMaterialLibrary(path, list)) << key;
        // Matters for the next round too: a filled list is itself refused, so the following
        // EXPECT_FALSE would pass for the wrong reason.
        EXPECT_TRUE(list.empty()) << key;
    }
}

TEST_F(MaterialLibrary, RefusesMissingFileAndFilledList)
{
    const std::string absent = pathOf("absent.mtl");
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(readMaterialLibrary(absent, list)); }),
              "Mtl-File does not exist: " + absent + "!\n");

    const std::string path = writeFile("m.mtl", "newmtl a\n");
    ASSERT_TRUE(readMaterialLibrary(path, list));
    EXPECT_EQ(printedBy([&] { EXPECT_FALSE(readMaterialLibrary(path, list)); }),
              "Why is the destination vector not empty? Aborting...\n");
    // The refusal leaves the material of the first read in place.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(MaterialLibrary, ObjReadsTheLibraryBesideIt)
{
    writeFile("first.mtl", "newmtl first\n\tKd 0 1 0\n");
    writeFile("second.mtl", "newmtl second\n");
    ModelObj model;
    // Both libraries exist. The first fills the model's materials, so the second meets a filled
    // list and is refused, and only "first" remains.
    const std::string obj = std::string("mtllib first.mtl\nusemtl first\nmtllib second.mtl\n") + triangleObj;
    const std::string printed = printedBy([&] { EXPECT_TRUE(model.load(writeFile("m.obj", obj))); });
    EXPECT_EQ(printed, "Why is the destination vector not empty? Aborting...\n");
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0]->name, "first");
    expectColour(model.materials[0]->material->diffuse, 0, 1, 0, 1);
    EXPECT_EQ(model.indices.size(), 3u);
}

TEST_F(MaterialLibrary, ObjLoadsWithoutItsLibrary)
{
    ModelObj model;
    const std::string printed =
        printedBy([&] { EXPECT_TRUE(model.load(writeFile("m.obj", std::string("mtllib gone.mtl\n") + triangleObj))); });
    // The path in the message shows that the library was looked for in the OBJ's own folder.
    EXPECT_EQ(printed, "Mtl-File does not exist: " + pathOf("gone.mtl") + "!\n");
    EXPECT_TRUE(model.materials.empty());
    EXPECT_EQ(model.indices.size(), 3u);
}

// "map_Kd" names the diffuse image relative to the library's folder, with
// its options skipped, indented by a tab, by spaces or not at all.
TEST_F(MaterialLibrary, DiffuseMapLinesNameTheImageBesideTheLibrary)
{
    struct MapCase {
        const char* line;
        const char* expected;  // relative to the library's folder; "/..." is absolute
    };
    // Options differ in how many values they take: "-s 2 2 1" has three, "-o 0.5 0.5" two and
    // "-clamp on" one. What remains is the name, which may contain spaces, as "my wood.png" does.
    // Backslashes become slashes and trailing blanks are dropped. The last three cases must leave
    // the path empty: no name, a longer key that merely starts with "map_Kd", and a different map.
    const MapCase cases[] = {
        {"map_Kd wood.png", "wood.png"},
        {"\tmap_Kd wood.png", "wood.png"},
        {"  map_Kd\ttextures/wood.jpg  ", "textures/wood.jpg"},
        {"map_Kd textures\\wood.png", "textures/wood.png"},
        {"map_Kd -s 2 2 1 -o 0.5 0.5 -clamp on my wood.png", "my wood.png"},
        {"map_Kd -bm 0.3 -mm 0 1 -blendu off wood.png", "wood.png"},
        {"map_Kd /srv/images/wood.png", "/srv/images/wood.png"},
        {"map_Kd ", ""},
        {"map_Kdx wood.png", ""},
        {"map_Ka wood.png", ""},
    };
    for (const MapCase& c : cases) {
        const std::string path = writeFile("m.mtl", std::string("newmtl wood\n") + c.line + "\n");
        // Each case reads into the same list, which must be empty again or the read is refused.
        for (NamedMaterial* m : list)
            delete m;
        list.clear();
        ASSERT_TRUE(readMaterialLibrary(path, list)) << c.line;
        ASSERT_EQ(list.size(), 1u);
        // An empty expectation stays empty and an absolute path stays as it is; anything else gets
        // the library's folder in front.
        const std::string expected =
            c.expected[0] == '\0' ? "" : c.expected[0] == '/' ? c.expected : dir + "/" + c.expected;
        EXPECT_EQ(list[0]->diffuseMap, expected) << c.line;
        EXPECT_EQ(list[0]->hasDiffuseMap(), !expected.empty()) << c.line;
    }
}

// Like the other keys, a map before the first material fails the library.
TEST_F(MaterialLibrary, DiffuseMapBeforeAnyMaterialFails)
{
    // Here the key counts although it has no tab, unlike the untabbed "Ka" that is ignored above.
    const std::string path = writeFile("m.mtl", "map_Kd wood.png\nnewmtl wood\n");
    EXPECT_FALSE(readMaterialLibrary(path, list));
    EXPECT_TRUE(list.empty());
}

// The OBJ names the library; its material carries the image path.
TEST_F(MaterialLibrary, ObjMaterialsCarryTheirDiffuseMap)
{
    writeFile("m.mtl", "newmtl wood\n\tKd 1 1 1\nmap_Kd wood.png\n");
    const std::string obj = writeFile("t.obj", std::string("mtllib m.mtl\n") + triangleObj);
    ModelObj model;
    ASSERT_TRUE(model.load(obj));
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0]->diffuseMap, dir + "/wood.png");
}
