// Meshes in the formats read through Assimp: catalogue meshes written as
// PLY, STL and glTF by Assimp's exporters read back equal to the OBJ they came
// from; small hand-written files pin the polygon fans and the position weld;
// broken files of every format are refused with a message naming the file.
#include "MeshTestFiles.h"

#include "mesh/ModelAssimp.h"
#include "mesh/ModelLoader.h"
#include "mesh/ModelObj.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

namespace {

using Indices = std::vector<uint32_t>;

const std::string modelDir = std::string(VELTRIA_SOURCE_DIR) + "/content/models/";

// A scene of one mesh holding model's faces: quads when asked for (and the
// model has them), otherwise triangles. Positions only.
std::unique_ptr<aiScene> sceneOf(const Model3D& model, bool quads)
{
    Indices faceIndices = model.indices;
    if (quads)
        model.toQuadIndices(faceIndices);
    const unsigned corners = quads ? 4 : 3;
    auto mesh = new aiMesh();
    mesh->mPrimitiveTypes = quads ? aiPrimitiveType_POLYGON : aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = unsigned(model.positions.size());
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        mesh->mVertices[v] = aiVector3D(model.positions[v].x, model.positions[v].y, model.positions[v].z);
    mesh->mNumFaces = unsigned(faceIndices.size() / corners);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = corners;
        mesh->mFaces[f].mIndices = new unsigned[corners];
        for (unsigned c = 0; c < corners; ++c)
            mesh->mFaces[f].mIndices[c] = faceIndices[corners * f + c];
    }
    std::unique_ptr<aiScene> scene(new aiScene());
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{mesh};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    scene->mRootNode = new aiNode();
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

size_t distinctPositions(const Model3D& model)
{
    std::set<std::tuple<float, float, float>> seen;
    for (const Vec3& p : model.positions)
        seen.emplace(p.x, p.y, p.z);
    return seen.size();
}

// Triangle t of loaded has the corners of triangle t of reference, in order,
// within tolerance (text formats print rounded numbers).
void expectSameTriangles(const Model3D& loaded, const Model3D& reference, float tolerance)
{
    ASSERT_EQ(loaded.indices.size(), reference.indices.size());
    ASSERT_EQ(loaded.normals.size(), loaded.positions.size());
    float worst = 0.0f;
    for (size_t i = 0; i < reference.indices.size(); ++i) {
        const Vec3& a = loaded.positions[loaded.indices[i]];
        const Vec3& b = reference.positions[reference.indices[i]];
        worst = std::max({worst, std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
    }
    EXPECT_LE(worst, tolerance);
}

struct ExportCase {
    const char* catalogueFile;
    const char* exporter;  // Assimp's format id
    const char* extension;
    bool quads;            // faces written as quads
    bool sharedVertices;   // the format keeps the vertex list (STL does not: its count is the distinct positions)
};

const ExportCase exportCases[] = {
    {"robot.obj", "ply", "ply", false, true},      {"robot.obj", "plyb", "ply", false, true},
    {"robot.obj", "stl", "stl", false, false},     {"robot.obj", "stlb", "stl", false, false},
    {"robot.obj", "gltf2", "gltf", false, true},   {"robot.obj", "glb2", "glb", false, true},
    {"cube_quad.obj", "ply", "ply", true, true},   {"cube_quad.obj", "plyb", "ply", true, true},
    {"cube_quad.obj", "stlb", "stl", false, false}, {"cube_quad.obj", "glb2", "glb", false, true},
};

}  // namespace

class AssimpFormats : public MeshFileTest {};

TEST_F(AssimpFormats, ExportedCatalogueMeshesReadBackAsTheirObj)
{
    for (const ExportCase& c : exportCases) {
        SCOPED_TRACE(std::string(c.catalogueFile) + " as " + c.exporter);
        ModelObj obj;
        ASSERT_TRUE(obj.load(modelDir + c.catalogueFile));
        const std::string file = pathOf(std::string("mesh-") + c.exporter + "." + c.extension);
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(sceneOf(obj, c.quads).get(), c.exporter, file), AI_SUCCESS)
            << exporter.GetErrorString();

        std::unique_ptr<Model3D> loaded;
        EXPECT_EQ(printedBy([&] { loaded.reset(ModelLoader::instance()->createModel(file)); }), "");
        ASSERT_NE(loaded, nullptr);
        EXPECT_NE(dynamic_cast<ModelAssimp*>(loaded.get()), nullptr);
        EXPECT_EQ(loaded->positions.size(), c.sharedVertices ? obj.positions.size() : distinctPositions(obj));
        EXPECT_EQ(loaded->polyType, c.quads ? PolyTypeQuad : PolyTypeTriangle);
        expectSameTriangles(*loaded, obj, 1e-5f);
    }
}

// A quad and a pentagon become fans from their first corner, as the OBJ
// reader splits quads; points and lines are dropped.
TEST_F(AssimpFormats, PolygonsBecomeFansFromTheirFirstCorner)
{
    const std::string ply = writeFile("fans.ply",
        "ply\nformat ascii 1.0\nelement vertex 7\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 3\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n2 1 0\n1.5 2 0\n"
        "4 0 1 2 3\n5 1 4 5 6 2\n2 0 6\n");
    std::unique_ptr<Model3D> loaded(ModelLoader::instance()->createModel(ply));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->indices, (Indices{0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 6, 1, 6, 2}));
    EXPECT_EQ(loaded->positions.size(), 7u);
    expectVec(loaded->positions[6], 1.5f, 2.0f, 0.0f);
    EXPECT_EQ(loaded->polyType, PolyTypeTriangle);
}

// STL stores each triangle with its own corners: equal positions (0 and -0
// alike) become one vertex, numbered in order of first appearance, and the
// normals are the area-weighted ones of the welded mesh.
TEST_F(AssimpFormats, StlCornersAreWeldedByPosition)
{
    const std::string stl = writeFile("two.stl",
        "solid two\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex -0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
        "endsolid two\n");
    std::unique_ptr<Model3D> loaded(ModelLoader::instance()->createModel(stl));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->indices, (Indices{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(loaded->positions.size(), 4u);
    expectVec(loaded->positions[3], 0.0f, 1.0f, 0.0f);
    for (const Vec3& n : loaded->normals)
        expectVec(n, 0.0f, 0.0f, 1.0f);
}

struct BrokenCase {
    const char* name;
    std::string bytes;
    const char* message;  // the start of what is printed; the file's path follows it
};

TEST_F(AssimpFormats, BrokenFilesAreRefusedWithTheirName)
{
    const std::string binaryStlHeader(80, ' ');
    const std::string tenFacets("\x0a\0\0\0", 4);
    const BrokenCase cases[] = {
        {"header.ply", "ply\nformat nonsense 9\nend_header\n", "Could not read mesh file "},
        {"index.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n",
         "Could not read mesh file "},
        {"points.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "end_header\n0 0 0\n1 0 0\n0 1 0\n",
         "Could not read mesh file "},
        {"lines.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 2\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n2 1 2\n",
         "No triangles in mesh file "},
        // A damaged "end_header": Assimp would read past the end of the file.
        {"endless_header.ply",
         "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_h" + std::string(200, '\xff'),
         "Could not read mesh file "},
        // A mangled property line: Assimp would never return.
        {"mangled_property.ply",
         "ply\nformat ascii 1.0\nelement vertex 4\nproperty flerty lisoperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indi\nescend_header\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
         "4 0 + 2 3\n",
         "Could not read mesh file "},
        // The magic word in another case, then a damaged property line.
        {"magic_case.ply",
         std::string("pLy\nformat ascii 1.0\nelement vertex 4\nproperty float \0\xf5\xff\xff\xffx\n", 60)
             + "property float y\nproement face 1\nproperty list uchar int vertex_indices\nend_h\n",
         "Could not read mesh file "},
        {"short.stl", binaryStlHeader + tenFacets + std::string(50, '\0'), "Could not read mesh file "},
        {"empty.stl", "solid none\nendsolid none\n", ""},
        {"json.gltf", "{ \"asset\": { \"version\": \"2.0\" }, \"meshes\": [ { \"primitives\": [ {", "Could not read mesh file "},
        {"magic.glb", "glTF\x02\0\0\0garbage", "Could not read mesh file "},
    };
    for (const BrokenCase& c : cases) {
        const std::string file = writeFile(c.name, c.bytes);
        const std::string printed =
            printedBy([&] { EXPECT_EQ(ModelLoader::instance()->createModel(file), nullptr) << c.name; });
        EXPECT_NE(printed.find(file), std::string::npos) << c.name << ": " << printed;
        EXPECT_EQ(printed.rfind(c.message, 0), 0u) << c.name << ": " << printed;
    }
}

namespace {

// A unit square of two quads meeting at x = 1 with a seam there: each quad
// has an atlas square of its own, so the two corners on the shared edge carry
// two pairs each.
const char* const seamObj =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
    "vt 0 0\nvt 0.5 0\nvt 0.5 0.5\nvt 0 0.5\nvt 0.5 0.5\nvt 1 0.5\nvt 1 1\nvt 0.5 1\n"
    "f 1/1 2/2 3/3 4/4\nf 2/5 5/6 6/7 3/8\n";

// The texture coordinate and position of every triangle corner.
std::vector<float> cornerValues(const Model3D& model)
{
    std::vector<float> values;
    for (size_t i = 0; i < model.indices.size(); ++i) {
        const Vec3& p = model.positions[model.indices[i]];
        const float* t = &model.texCoords[2 * model.texCoordIndices[i]];
        values.insert(values.end(), {p.x, p.y, p.z, t[0], t[1]});
    }
    return values;
}

}  // namespace

// Assimp's own OBJ importer serves as a second reader of the same file: the
// corners read through channel 0 carry the pairs our OBJ reader gives them,
// with and without the position weld (which must not merge two pairs).
TEST_F(AssimpFormats, TextureChannelZeroIsKeptPerCorner)
{
    const std::string path = writeFile("seam.obj", seamObj);
    ModelObj obj;
    ASSERT_TRUE(obj.load(path));
    ASSERT_EQ(obj.texCoordIndices.size(), obj.indices.size());
    for (bool weld : {false, true}) {
        ModelAssimp assimp(weld);
        ASSERT_TRUE(assimp.load(path)) << weld;
        ASSERT_EQ(assimp.texCoordIndices.size(), assimp.indices.size()) << weld;
        EXPECT_EQ(cornerValues(assimp), cornerValues(obj)) << weld;
        EXPECT_EQ(assimp.texCoords.size() % 2, 0u);
        if (weld) {
            EXPECT_EQ(assimp.positions.size(), 6u);
        }
    }
    ModelAssimp plain(false);
    ASSERT_TRUE(plain.load(writeFile("plain.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")));
    EXPECT_TRUE(plain.texCoordIndices.empty());
    EXPECT_TRUE(plain.texCoords.empty());
    // Two objects, only one with texture coordinates: Assimp makes two meshes.
    ModelAssimp mixed(false);
    const std::string mixedPath = writeFile("mixed.obj", std::string(seamObj) +
        "o other\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 7 8 9\n");
    const std::string printed = printedBy([&] { EXPECT_TRUE(mixed.load(mixedPath)); });
    EXPECT_EQ(printed, "Meshes with and without texture coordinates in mesh file " + mixedPath +
                           ": the mesh loads without texture coordinates.\n");
    EXPECT_TRUE(mixed.texCoordIndices.empty());
    EXPECT_TRUE(mixed.texCoords.empty());
}
