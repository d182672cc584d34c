/*
 * Turns one fuzz input into files a mesh reader can open, and aborts on a loaded model whose parts
 * contradict each other. writeObjFiles runs the input side: it splits the bytes, confines the
 * library names, then writes both texts through the shared ScratchDir and returns the OBJ path.
 * checkLoadedModel runs the other side after a load, first the mesh itself, then its sharpness
 * tags and texture coordinates.
 */
#include "ObjInput.h"

#include "ScratchDir.h"
#include "mesh/Model3D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const objMtlSeparator = "\n#mtl\n";

void splitObjInput(const uint8_t* data, size_t size, std::string& obj, std::string& mtl)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t at = all.find(objMtlSeparator);
    if (at == std::string::npos) {
        obj = all;
        mtl.clear();
        return;
    }
    // The "+ 1" keeps the newline that opens the separator, so the last OBJ line stays terminated.
    // For "v 0 0 0\n#mtl\nKd 1 0 0", at is 7: obj is the first 8 characters and mtl starts at 7 +
    // 6 = 13.
    obj = all.substr(0, at + 1);
    mtl = all.substr(at + std::string(objMtlSeparator).size());
}

void confineLibraryNames(std::string& obj)
{
    // Matches "mtllib" anywhere, not only at the start of a line. The replacement keeps the
    // length, so the offsets stay valid.
    for (size_t at = obj.find("mtllib"); at != std::string::npos; at = obj.find("mtllib", at + 1)) {
        for (size_t i = at; i < obj.size() && obj[i] != '\n' && obj[i] != '\r'; ++i) {
            if (obj[i] == '/' || obj[i] == '\\')
                obj[i] = '_';
        }
    }
}

std::string writeObjFiles(const uint8_t* data, size_t size)
{
    std::string obj, mtl;
    splitObjInput(data, size, obj, mtl);
    confineLibraryNames(obj);
    ScratchDir& dir = ScratchDir::instance();
    dir.write("model.mtl", mtl);
    // The added first line names the library even when the input's own text has no "mtllib".
    return dir.write("model.obj", "mtllib model.mtl\n" + obj);
}

static void fail(const char* what)
{
    std::fprintf(stderr, "inconsistent model: %s\n", what);
    std::abort();
}

// Every tag the reader keeps names vertices of the mesh, an edge joins two
// of them, and its sharpness is a finite positive number.
static void checkSharpness(const Model3D& model)
{
    const size_t count = model.positions.size();
    for (const SharpEdge& e : model.sharpness.edges) {
        if (e.a >= count || e.b >= count || e.a == e.b)
            fail("sharp edge not between two vertices of the mesh");
        // Written as !(x > 0) so that NaN fails too, since every ordered comparison with NaN is
        // false; isfinite then catches infinity.
        if (!(e.sharpness > 0.0f) || !std::isfinite(e.sharpness))
            fail("sharp edge of a sharpness that is not finite and positive");
    }
    for (const SharpCorner& c : model.sharpness.corners) {
        if (c.vertex >= count)
            fail("sharp corner beyond the vertices");
        if (!(c.sharpness > 0.0f) || !std::isfinite(c.sharpness))
            fail("sharp corner of a sharpness that is not finite and positive");
    }
}

// Texture coordinates are all or nothing: one index per triangle corner,
// each naming a pair read.
static void checkTexCoords(const Model3D& model)
{
    if (model.texCoordIndices.empty() && model.texCoords.empty())
        return;
    // texCoords is a flat list of u, v values: 8 floats are 4 pairs, so the valid indices are 0 to
    // 3.
    if (model.texCoordIndices.size() != model.indices.size() || model.texCoords.size() % 2 != 0)
        fail("texture coordinates not one per corner");
    for (uint32_t t : model.texCoordIndices) {
        if (t >= model.texCoords.size() / 2)
            fail("texture index beyond the pairs");
    }
}

void checkLoadedModel(const Model3D& model)
{
    if (model.indices.size() % 3 != 0)
        fail("index count not a multiple of 3");
    if (model.normals.size() != model.positions.size())
        fail("normal count differs from position count");
    for (uint32_t index : model.indices) {
        if (index >= model.positions.size())
            fail("index beyond the vertices");
    }
    for (size_t v = 0; v < model.positions.size(); ++v) {
        const Vec3& p = model.positions[v];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            fail("a loaded position is not finite");
    }
    if (model.boundingBox == nullptr)
        fail("no bounding box");
    checkSharpness(model);
    checkTexCoords(model);
}
