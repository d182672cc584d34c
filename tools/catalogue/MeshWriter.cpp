/*
 * Turns a mesh into OBJ or OFF text and writes a small fixed material table. Positions go out in
 * index order through positionKey, so the key compared elsewhere is exactly the text in the file.
 * The OBJ path emits one texture coordinate and one normal per position when the layout asks for
 * them, which lets a face corner use a single number for the three lists. Each writer returns
 * false when the file can't be opened or the stream reports an error.
 */
#include "MeshWriter.h"

#include <cmath>
#include <cstdio>

namespace {

const double pi = 3.14159265358979323846;

// OBJ counts from 1, hence the shift. Index 4 becomes "5/5/5" with both extras, "5//5" with
// normals alone and "5/5" with texture coordinates alone; the empty slot keeps the normal in third
// place.
std::string faceCorner(int index, const ObjLayout& layout)
{
    const std::string i = std::to_string(index + 1);
    if (layout.normals && layout.texcoords)
        return i + "/" + i + "/" + i;
    if (layout.normals)
        return i + "//" + i;
    if (layout.texcoords)
        return i + "/" + i;
    return i;
}

void writeTexcoords(FILE* file, const PolyMesh& mesh)
{
    float low = 0.0f, high = 0.0f;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        low = v == 0 ? mesh.positions[v].y : std::fmin(low, mesh.positions[v].y);
        high = v == 0 ? mesh.positions[v].y : std::fmax(high, mesh.positions[v].y);
    }
    // A flat mesh has no height to divide by, so it uses 1 and gets 0 for the second coordinate
    // throughout.
    const float height = high > low ? high - low : 1.0f;
    for (const Vec3& p : mesh.positions) {
        // The angle about y, from -pi to pi, maps onto 0 to 1: a point on +z gets 0.5, one on +x
        // gets 0.75.
        const double u = std::atan2((double)p.x, (double)p.z) / (2.0 * pi) + 0.5;
        std::fprintf(file, "vt %.5f %.5f\n", u, (double)((p.y - low) / height));
    }
}

} // namespace

std::string MeshWriter::positionKey(const Vec3& p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.5f %.5f %.5f", (double)p.x, (double)p.y, (double)p.z);
    return text;
}

std::vector<std::string> MeshWriter::positionKeys(const PolyMesh& mesh)
{
    std::vector<std::string> keys;
    for (const Vec3& p : mesh.positions)
        keys.push_back(positionKey(p));
    return keys;
}

bool MeshWriter::writeObj(const std::string& path, const PolyMesh& mesh, const ObjLayout& layout,
                          const std::string& title)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::printf("Cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(file, "# %s\n# %zu vertices, %zu faces\n", title.c_str(), mesh.positions.size(), mesh.faces.size());
    if (!layout.materialLibrary.empty())
        std::fprintf(file, "mtllib %s\n", layout.materialLibrary.c_str());
    for (const Vec3& p : mesh.positions)
        std::fprintf(file, "v %s\n", positionKey(p).c_str());
    if (layout.texcoords)
        writeTexcoords(file, mesh);
    if (layout.normals)
        for (const Vec3& n : mesh.smoothNormals())
            std::fprintf(file, "vn %.5f %.5f %.5f\n", (double)n.x, (double)n.y, (double)n.z);
    if (!layout.material.empty())
        std::fprintf(file, "usemtl %s\n", layout.material.c_str());
    for (const Polygon& f : mesh.faces) {
        std::fprintf(file, "f");
        for (int v : f)
            std::fprintf(file, " %s", faceCorner(v, layout).c_str());
        std::fprintf(file, "\n");
    }
    // The error flag must be read before the stream is closed. Closing flushes buffered text and
    // can fail too, and it stands first in the return so that an earlier error can't skip it.
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

bool MeshWriter::writeOff(const std::string& path, const PolyMesh& mesh)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::printf("Cannot write %s\n", path.c_str());
        return false;
    }
    // In a closed mesh an edge is counted once from either face, so the corner total is halved: a
    // cube gives 24 / 2 = 12.
    size_t edges = 0;
    for (const Polygon& f : mesh.faces)
        edges += f.size();
    std::fprintf(file, "OFF\n%zu %zu %zu\n", mesh.positions.size(), mesh.faces.size(), edges / 2);
    for (const Vec3& p : mesh.positions)
        std::fprintf(file, "%s\n", positionKey(p).c_str());
    for (const Polygon& f : mesh.faces) {
        std::fprintf(file, "%zu", f.size());
        for (int v : f)
            std::fprintf(file, " %d", v);
        std::fprintf(file, "\n");
    }
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

bool MeshWriter::writeMaterialLibrary(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::printf("Cannot write %s\n", path.c_str());
        return false;
    }
    // Keys other than newmtl start with a tab; the reader matches them that way.
    struct Entry { const char* name; float kd[3]; int ns; };
    const Entry entries[] = {
        {"skin", {0.80f, 0.62f, 0.50f}, 20},
        {"frog", {0.35f, 0.62f, 0.22f}, 40},
        {"canary", {0.95f, 0.82f, 0.15f}, 30},
    };
    for (const Entry& e : entries) {
        std::fprintf(file, "newmtl %s\n\td 1.000\n\tNs %d\n", e.name, e.ns);
        // Ambient is a quarter of diffuse, so skin's red of 0.80 is written as 0.200.
        std::fprintf(file, "\tKa %.3f %.3f %.3f\n", e.kd[0] * 0.25, e.kd[1] * 0.25, e.kd[2] * 0.25);
        std::fprintf(file, "\tKd %.3f %.3f %.3f\n", (double)e.kd[0], (double)e.kd[1], (double)e.kd[2]);
        std::fprintf(file, "\tKs 0.300 0.300 0.300\n\tillum 2\n");
    }
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}
