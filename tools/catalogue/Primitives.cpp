/*
 * Builds the starting solids: a gridded box, a tube swept along a path and a subdivided
 * icosahedron pushed out to a sphere. The box and the sphere are made from separate patches that
 * duplicate their border points, and a weld then joins them into one surface. The tube needs no
 * weld, because its rings and end caps refer to the same vertices by index. Faces wind
 * counter-clockwise seen from outside.
 */
#include "Primitives.h"

#include <algorithm>
#include <cmath>

namespace {

const float pi = 3.14159265358979f;

// One side of the box: a grid spanned by axes u and v with u x v along the outward normal.
void addBoxSide(PolyMesh& mesh, const Vec3& origin, const Vec3& u, const Vec3& v, int nu, int nv)
{
    // Offsets this side's indices past earlier ones. Rows hold nu + 1 points, so with nu = 2 and
    // base 0 the first quad is 0, 1, 4, 3.
    const int base = (int)mesh.positions.size();
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            mesh.addVertex(origin + u * ((float)i / nu) + v * ((float)j / nv));
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = base + j * (nu + 1) + i;
            mesh.addQuad(a, a + 1, a + nu + 2, a + nu + 1);
        }
}

void addEnd(PolyMesh& mesh, const std::vector<int>& ring, const Vec3& centre, TubeEnd style, bool reversed)
{
    const int n = (int)ring.size();
    // Reading the ring backwards (0, 3, 2, 1 for four points) turns the start cap to face away
    // from the tube. The modulo brings index n back to 0 and closes the cap.
    auto at = [&](int i) { return ring[reversed ? (n - i) % n : i % n]; };
    if (style == TubeEnd::Polygon) {
        Polygon face;
        for (int i = 0; i < n; ++i)
            face.push_back(at(i));
        mesh.addFace(face);
        return;
    }
    if (style == TubeEnd::Open)
        return;
    const int c = mesh.addVertex(centre);
    if (style == TubeEnd::Fan) {
        for (int i = 0; i < n; ++i)
            mesh.addTriangle(c, at(i), at(i + 1));
        return;
    }
    // The centre is corner 0 of every quad, so both triangles of each quad touch it.
    for (int i = 0; i < n; i += 2)
        mesh.addQuad(c, at(i), at(i + 1), at(i + 2));
}

} // namespace

PolyMesh Primitives::box(const Vec3& lo, const Vec3& hi, int nx, int ny, int nz)
{
    PolyMesh mesh;
    const Vec3 d = hi - lo;
    const Vec3 X(d.x, 0, 0), Y(0, d.y, 0), Z(0, 0, d.z);
    // The axis order sets the facing: Y x Z points to +x here, and swapping them below gives -x.
    addBoxSide(mesh, lo + X, Y, Z, ny, nz);     // +x
    addBoxSide(mesh, lo, Z, Y, nz, ny);         // -x
    addBoxSide(mesh, lo + Y, Z, X, nz, nx);     // +y
    addBoxSide(mesh, lo, X, Z, nx, nz);         // -y
    addBoxSide(mesh, lo + Z, X, Y, nx, ny);     // +z
    addBoxSide(mesh, lo, Y, X, ny, nx);         // -z
    // Sides share no vertices until now; a box with one cell per side drops from 24 to 8. The
    // tolerance follows the diagonal, so it suits small and large boxes alike.
    mesh.weld(1e-5f * d.length());
    return mesh;
}

PolyMesh Primitives::tube(const std::vector<Vec3>& path, const std::vector<Vec3>& radii, int segments,
                          const Vec3& firstNormal, TubeEnd start, TubeEnd end)
{
    PolyMesh mesh;
    const int count = (int)path.size();
    Vec3 normal = firstNormal.normalized();
    std::vector<std::vector<int>> rings;
    for (int k = 0; k < count; ++k) {
        // The direction at an inner point spans both neighbours, so a ring at a bend is tilted
        // halfway. Clamping leaves a one-sided difference at the ends, and the path needs at least
        // two distinct points.
        const Vec3 ahead = path[std::min(k + 1, count - 1)] - path[std::max(k - 1, 0)];
        const Vec3 tangent = ahead.normalized();
        // Parallel transport: drop the tangential part of the previous normal.
        normal = (normal - tangent * dot(normal, tangent)).normalized();
        // Rings run counter-clockwise about the direction of travel, which makes the side quads
        // face outwards. firstNormal must not be parallel to the start of the path, or nothing is
        // left after the projection. radii needs an entry per path point: x scales along the
        // normal, y along the binormal.
        const Vec3 binormal = cross(tangent, normal);
        std::vector<int> ring;
        for (int j = 0; j < segments; ++j) {
            const float a = 2.0f * pi * (float)j / (float)segments;
            ring.push_back(mesh.addVertex(path[k] + normal * (std::cos(a) * radii[k].x)
                                          + binormal * (std::sin(a) * radii[k].y)));
        }
        rings.push_back(ring);
    }
    for (int k = 0; k + 1 < count; ++k)
        for (int j = 0; j < segments; ++j) {
            const int j1 = (j + 1) % segments;
            mesh.addQuad(rings[k][j], rings[k][j1], rings[k + 1][j1], rings[k + 1][j]);
        }
    addEnd(mesh, rings[0], path[0], start, true);
    addEnd(mesh, rings[count - 1], path[count - 1], end, false);
    return mesh;
}

PolyMesh Primitives::geodesicSphere(int frequency, float radius)
{
    // The golden ratio, which puts the twelve corners at equal distances from the centre and makes
    // the edges equal.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Vec3 corners[12] = {
        Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
        Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
        Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
    const int triangles[20][3] = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
        {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
        {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    PolyMesh mesh;
    const int n = frequency;
    for (const auto& tri : triangles) {
        const Vec3 a = corners[tri[0]], b = corners[tri[1]], c = corners[tri[2]];
        // Row i holds n - i + 1 points from the a-b side towards c.
        std::vector<std::vector<int>> rows;
        // With n = 2 the rows hold 3, 2 and 1 points. The frequency must be at least 1, as it is a
        // divisor.
        for (int i = 0; i <= n; ++i) {
            std::vector<int> row;
            for (int j = 0; j <= n - i; ++j) {
                const Vec3 p = a + (b - a) * ((float)j / n) + (c - a) * ((float)i / n);
                row.push_back(mesh.addVertex(p));
            }
            rows.push_back(row);
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n - i; ++j) {
                mesh.addTriangle(rows[i][j], rows[i][j + 1], rows[i + 1][j]);
                // Fills the inverted triangle between two upright ones; the last upright one in a
                // row has none after it. A face thus yields n * n triangles, or 80 in total at n =
                // 2.
                if (j + 1 < n - i)
                    mesh.addTriangle(rows[i][j + 1], rows[i + 1][j + 1], rows[i + 1][j]);
            }
    }
    // Welding comes before the projection, so the tolerance is measured against the icosahedron's
    // edge length of 2 and doesn't depend on the radius. At n = 2 this leaves 42 vertices.
    mesh.weld(1e-4f);
    mesh.transform([&](const Vec3& p) { return p.normalized() * radius; });
    return mesh;
}
