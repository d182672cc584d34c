/*
 * Collects sharpness tags for the edges and vertices of a polygon mesh and writes mesh and tags to
 * one OBJ file. Tags refer to vertices by their index in mesh.positions, so that order must not
 * change once something is tagged. Edge tags gather in groups of equal sharpness, which writeObj
 * cuts into lines; the edge list and the fold angles come from the mesh alone.
 */
#include "TaggedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Pairs per "t crease" line: keeps every line far below the reader's
// 1023-character lines.
const size_t kPairsPerLine = 16;

}  // namespace

void TaggedMesh::crease(int a, int b, float sharpness)
{
    // Sharpness is matched by exact float equality, and groups keep the order in which their
    // values first came.
    for (Group& g : creases_)
        if (g.sharpness == sharpness) {
            g.pairs.emplace_back(a, b);
            return;
        }
    creases_.push_back(Group{sharpness, {{a, b}}});
}

void TaggedMesh::corner(int v, float sharpness)
{
    corners_.emplace_back(v, sharpness);
}

std::vector<TaggedMesh::Edge> TaggedMesh::edges() const
{
    std::map<std::pair<int, int>, size_t> slot;
    std::vector<Edge> list;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const Polygon& face = mesh.faces[f];
        const Vec3 n = mesh.faceNormal(int(f)).normalized();
        for (size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            // The smaller number goes first, so 7-3 in one face and 3-7 in its neighbour meet at
            // key (3, 7). The face met first supplies left, a later one right.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = slot.find(key);
            if (found == slot.end()) {
                slot.emplace(key, list.size());
                list.push_back(Edge{key.first, key.second, n, Vec3()});
            } else {
                list[found->second].right = n;
            }
        }
    }
    return list;
}

float TaggedMesh::foldDegrees(const Edge& e)
{
    if (e.right.length() == 0.0f)
        return 0.0f;
    // Rounding can push the dot product of two unit normals just past 1, where acos returns NaN.
    const float c = std::max(-1.0f, std::min(1.0f, dot(e.left, e.right)));
    return std::acos(c) * 180.0f / 3.14159265f;
}

bool TaggedMesh::writeObj(const std::string& path, const std::string& title) const
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::printf("Cannot write %s!\n", path.c_str());
        return false;
    }
    std::fprintf(out, "# %s\n# Written by veltria-crease-examples.\n", title.c_str());
    for (const Vec3& p : mesh.positions)
        std::fprintf(out, "v %.5f %.5f %.5f\n", double(p.x), double(p.y), double(p.z));
    for (const Polygon& face : mesh.faces) {
        std::fputc('f', out);
        // Faces count vertices from 1, the tags below from 0.
        for (int v : face)
            std::fprintf(out, " %d", v + 1);
        std::fputc('\n', out);
    }
    for (const Group& g : creases_) {
        for (size_t first = 0; first < g.pairs.size(); first += kPairsPerLine) {
            // 20 pairs of one sharpness give two lines, "32/1/0" with 16 pairs and "8/1/0" with
            // the remaining 4.
            const size_t count = std::min(kPairsPerLine, g.pairs.size() - first);
            std::fprintf(out, "t crease %zu/1/0", 2 * count);
            for (size_t i = first; i < first + count; ++i)
                std::fprintf(out, " %d %d", g.pairs[i].first, g.pairs[i].second);
            std::fprintf(out, " %g\n", double(g.sharpness));
        }
    }
    for (const auto& c : corners_)
        std::fprintf(out, "t corner 1/1/0 %d %g\n", c.first, double(c.second));
    if (chaikin)
        std::fprintf(out, "t creasemethod 0/0/1 chaikin\n");
    const bool ok = std::fclose(out) == 0;
    if (!ok)
        std::printf("Cannot write %s!\n", path.c_str());
    return ok;
}
