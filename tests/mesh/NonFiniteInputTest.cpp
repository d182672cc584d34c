// An infinite or NaN coordinate in any format the loader reads refuses the
// mesh with one message naming the file and the cause, whatever the reader
// would have made of it further on (an empty surface, a wrong topology fault).
#include "MeshTestFiles.h"

#include "mesh/ModelLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

std::string bytesOf(float value)
{
    std::string bytes(4, '\0');
    std::memcpy(&bytes[0], &value, 4);
    return bytes;
}

// A binary STL of one facet whose second corner has the x coordinate given.
std::string binaryStl(float x)
{
    std::string file(80, ' ');
    file += std::string("\x01\0\0\0", 4);
    const float values[12] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        file += bytesOf(i == 6 ? x : values[i]);
    return file + std::string(2, '\0');
}

// A binary little-endian PLY triangle whose second corner has the x coordinate given.
std::string binaryPly(float x)
{
    std::string file = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                       "property float y\nproperty float z\nelement face 1\n"
                       "property list uchar int vertex_indices\nend_header\n";
    const float values[9] = {0, 0, 0, x, 0, 0, 0, 1, 0};
    for (float v : values)
        file += bytesOf(v);
    file += std::string("\x03\0\0\0\0\x01\0\0\0\x02\0\0\0", 13);
    return file;
}

std::string base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned word = unsigned(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            word |= unsigned(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            word |= unsigned(uint8_t(bytes[i + 2]));
        for (size_t d = 0; d < 4; ++d)
            out += (i + d <= bytes.size()) ? digits[(word >> (18 - 6 * d)) & 63] : '=';
    }
    return out;
}

// A glTF triangle with its positions in an embedded buffer, the second corner's x as given.
std::string gltf(float x)
{
    const float values[9] = {0, 0, 0, x, 0, 0, 0, 1, 0};
    std::string buffer;
    for (float v : values)
        buffer += bytesOf(v);
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
           "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
           "\"min\":[0,0,0],\"max\":[1,1,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64,"
           + base64(buffer) + "\"}]}";
}

struct NonFiniteCase {
    const char* name;
    std::string bytes;
};

class NonFiniteInput : public MeshFileTest {};

TEST_F(NonFiniteInput, MeshIsRefusedWithTheFileAndTheCause)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string asciiPly = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                                 "end_header\n0 0 0\nnan 0 0\n0 1 0\n3 0 1 2\n";
    const NonFiniteCase cases[] = {
        {"inf.obj", "v 0 0 0\nv inf 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n"},
        {"overflow.obj", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"inf.off", "OFF\n3 1 0\n0 0 0\n1 0 -inf\n0 1 0\n3 0 1 2\n"},
        {"inf.stl",
         "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex inf 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "endsolid t\n"},
        {"binary_inf.stl", binaryStl(inf)},
        {"binary_nan.stl", binaryStl(nan)},
        {"nan.ply", asciiPly},
        {"binary_inf.ply", binaryPly(-inf)},
        {"nan.gltf", gltf(nan)},
    };
    for (const NonFiniteCase& c : cases) {
        const std::string file = writeFile(c.name, c.bytes);
        Model3D* model = nullptr;
        const std::string printed = printedBy([&] { model = ModelLoader::instance()->createModel(file); });
        EXPECT_EQ(model, nullptr) << c.name;
        delete model;
        const std::string expected = "Mesh file " + file + " has a vertex position with a coordinate that is not a finite number!\n";
        EXPECT_NE(printed.find(expected), std::string::npos) << c.name << ": " << printed;
    }
}

// The same files with the coordinate finite load, so the cases above fail for
// their coordinate alone.
TEST_F(NonFiniteInput, SameFilesWithFiniteCoordinatesLoad)
{
    const NonFiniteCase cases[] = {
        {"finite.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"finite.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"binary.stl", binaryStl(1.0f)},
        {"binary.ply", binaryPly(1.0f)},
        {"finite.gltf", gltf(1.0f)},
    };
    for (const NonFiniteCase& c : cases) {
        const std::string file = writeFile(c.name, c.bytes);
        Model3D* model = nullptr;
        printedBy([&] { model = ModelLoader::instance()->createModel(file); });
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->indices.size(), 3u) << c.name;
        delete model;
    }
}

}  // namespace
