// The colour images of glTF materials: a file beside the mesh, or an image
// embedded in a GLB's binary chunk, kept encoded for the texture to decode.
#include "MeshTestFiles.h"
#include "TestImages.h"

#include "mesh/ModelLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

const std::vector<uint8_t> redPixel = {255, 0, 0, 255};

std::string floatBytes(const std::vector<float>& values)
{
    // Copies the floats in the host's byte order. glTF buffers are little-endian, so the fixture
    // relies on a little-endian machine.
    std::string bytes(values.size() * 4, '\0');
    std::memcpy(&bytes[0], values.data(), bytes.size());
    return bytes;
}

std::string le32(uint32_t v)
{
    // Lowest byte first, the order GLB length fields use: 36 becomes the bytes 36, 0, 0, 0. The
    // last shift needs no mask because only eight bits are left.
    return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
}

// A triangle with one material; image is the JSON of the material's image.
std::string gltfJson(const std::string& image, const std::string& buffer)
{
    // The text stops inside the open "bufferViews" array. The buffer argument has to close that
    // array, add "buffers" and close the outermost brace; it may first append further views, as
    // the GLB does for its image.
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"material\":0}]}],"
           "\"materials\":[{\"name\":\"wood\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.25,1,1],"
           "\"baseColorTexture\":{\"index\":0}}}],"
           "\"textures\":[{\"source\":0}],\"images\":[" + image + "],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
           "\"min\":[0,0,0],\"max\":[1,1,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}" + buffer;
}

// Three corners of three 4-byte floats make 36 bytes, the length of buffer view 0. In the GLB the
// image therefore starts at offset 36.
const std::string triangle = floatBytes({0, 0, 0, 1, 0, 0, 0, 1, 0});

// A GLB whose binary chunk holds the triangle, then the PNG the image names.
std::string glbWithImage(const std::string& png)
{
    std::string bin = triangle + png;
    // GLB chunks end on 4-byte boundaries. The image's view below still gives the unpadded PNG
    // size, so the filler does not count as image data.
    while (bin.size() % 4 != 0)
        bin += '\0';
    // The JSON states the size of the binary chunk, so the chunk must be complete, padding
    // included, before this text is built.
    std::string json = gltfJson("{\"bufferView\":1,\"mimeType\":\"image/png\"}",
                                ",{\"buffer\":0,\"byteOffset\":36,\"byteLength\":" + std::to_string(png.size())
                                    + "}],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}");
    // Spaces rather than zeros, since the padding is part of the JSON text and must still parse.
    while (json.size() % 4 != 0)
        json += ' ';
    // A 12-byte file header, then an 8-byte length and type in front of each of the two chunks.
    const uint32_t total = uint32_t(12 + 8 + json.size() + 8 + bin.size());
    // The explicit length keeps the zero that ends the chunk type; built from the bare literal,
    // the string would stop after "BIN".
    return "glTF" + le32(2) + le32(total) + le32(uint32_t(json.size())) + "JSON" + json + le32(uint32_t(bin.size()))
           + std::string("BIN\0", 4) + bin;
}

class AssimpMaterials : public MeshFileTest {};

TEST_F(AssimpMaterials, GltfBaseColourImageIsAFileBesideTheMesh)
{
    const std::string uri = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    const std::string path =
        writeFile("t.gltf", gltfJson("{\"uri\":\"images/wood.png\"}",
                                     "],\"buffers\":[{\"byteLength\":36,\"uri\":\"" + uri + "\"}]}"));
    std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(path));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materials.size(), 1u);
    const NamedMaterial& material = *model->materials[0];
    EXPECT_EQ(material.name, "wood");
    // No such image is written, so the path has to be resolved against the mesh's folder without
    // the load depending on the file.
    EXPECT_EQ(material.diffuseMap, dir + "/images/wood.png");
    EXPECT_TRUE(material.embeddedDiffuseMap.empty());
    EXPECT_FLOAT_EQ(material.material->diffuse.y, 0.25f);
}

TEST_F(AssimpMaterials, GlbEmbeddedImageKeepsItsEncodedBytes)
{
    const std::string png = pngBytes(1, 1, redPixel);
    const std::string path = writeFile("t.glb", glbWithImage(png));
    std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(path));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materials.size(), 1u);
    const NamedMaterial& material = *model->materials[0];
    EXPECT_EQ(material.diffuseMap, path + " (embedded image 0)");
    // Equality over the whole length also shows that no chunk padding was taken along with the
    // image.
    EXPECT_EQ(std::string(material.embeddedDiffuseMap.begin(), material.embeddedDiffuseMap.end()), png);
}

// Formats without materials of their own give materials without images.
TEST_F(AssimpMaterials, PlyHasNoImage)
{
    const std::string path = writeFile("t.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                                "property float y\nproperty float z\nelement face 1\n"
                                                "property list uchar int vertex_indices\nend_header\n"
                                                "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(path));
    ASSERT_NE(model, nullptr);
    for (const NamedMaterial* m : model->materials)
        EXPECT_FALSE(m->hasDiffuseMap());
}

}  // namespace
