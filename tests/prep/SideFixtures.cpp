/*
 * Builds test meshes whose tags carry sharp edges: cubes with sharp rims, grids with tagged rows
 * and columns, and discs with a crease through the centre. The cube is made from scratch and finds
 * its edges by grid position; the others take a mesh from TestMeshes and tag it by vertex number.
 * Those numbers repeat the base mesh's numbering, so the two have to change together.
 */
#include "prep/SideFixtures.h"

#include <array>
#include <map>

namespace SideFixtures {

namespace {

const float inf = SharpnessTags::infinite;

} // namespace

TestMesh cube(int n, bool allRims)
{
    TestMesh mesh;
    mesh.name = "cube " + std::to_string(n) + (allRims ? " all rims" : " top rim");
    std::map<std::array<int, 3>, uint32_t> number;
    const auto vertex = [&](int x, int y, int z) {
        const std::array<int, 3> p = {x, y, z};
        auto found = number.find(p);
        if (found != number.end())
            return found->second;
        const uint32_t v = uint32_t(mesh.positions.size());
        // Shifts of 0 to 0.03 break the cube's exact symmetry: (1, 1, 1) gives 15 % 4 = 3 and
        // lands at (1.03, 1, 0.97). The map is keyed by the integer point, so the faces still
        // share their vertices.
        const float jitter = 0.01f * float((x * 7 + y * 3 + z * 5) % 4);
        mesh.positions.push_back(Vec3(float(x) + jitter, float(y), float(z) - jitter));
        number[p] = v;
        return v;
    };
    // Each face: an origin and two axes whose cross product points outwards.
    struct Face {
        int o[3], u[3], v[3];
    };
    const Face faces[6] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                           {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                           {{1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}}};
    for (const Face& f : faces) {
        const auto at = [&](int i, int j) {
            int p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = f.o[c] * n + f.u[c] * i + f.v[c] * j;
            return vertex(p[0], p[1], p[2]);
        };
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
            }
        }
    }
    // The cube's edges: pairs of grid neighbours on two faces' planes.
    for (const auto& p : number) {
        for (int axis = 0; axis < 3; ++axis) {
            std::array<int, 3> q = p.first;
            ++q[size_t(axis)];
            const auto found = number.find(q);
            if (found == number.end())
                continue;
            // Stepping only towards larger coordinates meets each pair once. For n = 2, (0, 0, 0)
            // to (1, 0, 0) counts 2 and is a cube edge; (0, 1, 0) to (1, 1, 0) counts 1 and runs
            // inside a face.
            int extremes = 0;
            for (int c = 0; c < 3; ++c)
                if (c != axis && (q[size_t(c)] == 0 || q[size_t(c)] == n))
                    ++extremes;
            const bool top = axis != 2 && q[2] == n;
            if (extremes == 2 && (allRims || top))
                mesh.tags.edges.push_back({p.second, found->second, inf});
        }
    }
    return mesh;
}

TestMesh grid(const std::string& name, const std::vector<SharpEdge>& edges, const std::vector<SharpCorner>& corners)
{
    TestMesh mesh = TestMeshes::grid(6, 6);
    mesh.name += " " + name;
    mesh.tags.edges = edges;
    mesh.tags.corners = corners;
    return mesh;
}

// x1 is the last vertex reached: row(3, 0, 6) gives six edges from x = 0 to x = 6, and x0 >= x1
// gives none.
std::vector<SharpEdge> row(int y, int x0, int x1, float s)
{
    std::vector<SharpEdge> edges;
    for (int x = x0; x < x1; ++x)
        edges.push_back({TestMeshes::gridVertex(6, x, y), TestMeshes::gridVertex(6, x + 1, y), s});
    return edges;
}

std::vector<SharpEdge> column(int x, int y0, int y1, float s)
{
    std::vector<SharpEdge> edges;
    for (int y = y0; y < y1; ++y)
        edges.push_back({TestMeshes::gridVertex(6, x, y), TestMeshes::gridVertex(6, x, y + 1), s});
    return edges;
}

std::vector<SharpEdge> join(std::vector<SharpEdge> a, const std::vector<SharpEdge>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TestMesh discCrease(int k, int j)
{
    TestMesh mesh = TestMeshes::disc(k, true);
    // Ring 1 is taken to start at 1 and ring 2 at 1 + k, with two vertices per spoke. For k = 6, j
    // = 2 the crease runs 7-1-0-3-11.
    const uint32_t r1a = 1, r1b = uint32_t(1 + j);
    const uint32_t r2a = uint32_t(1 + k), r2b = uint32_t(1 + k + 2 * j);
    mesh.tags.edges = {{r2a, r1a, inf}, {r1a, 0, inf}, {0, r1b, inf}, {r1b, r2b, inf}};
    mesh.name += " crease " + std::to_string(j) + "/" + std::to_string(k - j);
    return mesh;
}

TestMesh fanCut()
{
    TestMesh mesh = TestMeshes::disc(9, false);
    // The outer vertex is 19, where discCrease's formula for k = 9, j = 4 would give 18, so that
    // formula cannot be reused for the open disc.
    mesh.tags.edges = {{0, 5, inf}, {5, 19, inf}};
    mesh.name += " cut through the fan";
    return mesh;
}

} // namespace SideFixtures
