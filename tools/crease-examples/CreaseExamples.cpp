/*
 * Builds two example meshes whose edges and vertices carry crease and corner values, and checks
 * that a mesh is closed and faces outwards. Each builder finishes the geometry first, then tags it
 * by vertex index, and rotates it last. That order matters because tags are found by comparing
 * coordinates that hold only in the unrotated shape.
 */
#include "CreaseExamples.h"

#include "Primitives.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

bool near(float a, float b)
{
    return std::fabs(a - b) < 1e-4f;
}

// Edges whose faces fold by more than this are the block's machined edges.
const float kFeatureDegrees = 45.0f;

const float kPi = 3.14159265f;

void rotateAboutX(PolyMesh& mesh, float degrees)
{
    const float c = std::cos(degrees * kPi / 180.0f), s = std::sin(degrees * kPi / 180.0f);
    // A positive angle turns +y towards +z.
    mesh.transform([&](const Vec3& p) { return Vec3(p.x, p.y * c - p.z * s, p.y * s + p.z * c); });
}

void rotateAboutY(PolyMesh& mesh, float degrees)
{
    const float c = std::cos(degrees * kPi / 180.0f), s = std::sin(degrees * kPi / 180.0f);
    mesh.transform([&](const Vec3& p) { return Vec3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c); });
}

}  // namespace

TaggedMesh CreaseExamples::machinedBlock()
{
    // The pocket is milled into the face at z = top; "depth" runs along z
    // from there to the back at z = 0.
    const float top = 1.5f, floor = 0.75f, back = 0.0f, halfX = 2.0f, halfY = 1.5f;
    TaggedMesh tagged;
    PolyMesh& mesh = tagged.mesh;
    mesh = Primitives::box(Vec3(-halfX, -halfY, back), Vec3(halfX, halfY, top), 8, 6, 3);
    const FaceSet pocket = mesh.select([&](const Vec3& c, const Vec3& n) {
        return n.z > 0.9f && std::fabs(c.x) < 1.0f && std::fabs(c.y) < 0.75f;
    });
    // The floor lands at z = 0.75, between the box's own layers at 0.5 and 1.0, so the floor test
    // below cannot match an edge on the outer walls.
    mesh.extrude(pocket, Vec3(0.0f, 0.0f, floor - top));

    for (const TaggedMesh::Edge& e : tagged.edges()) {
        if (TaggedMesh::foldDegrees(e) <= kFeatureDegrees)
            continue;
        const Vec3& p = mesh.positions[e.a];
        const Vec3& q = mesh.positions[e.b];
        // Both ends must lie on a level. Edges joining two levels reach the last case, where x
        // separates the block's outer uprights at 2.0 from the pocket's at 1.0; the limit is 1.9.
        if (near(p.z, top) && near(q.z, top))
            tagged.crease(e.a, e.b, 10.0f);
        else if (near(p.z, floor) && near(q.z, floor))
            tagged.crease(e.a, e.b, 0.5f);
        else if (near(p.z, back) && near(q.z, back))
            tagged.crease(e.a, e.b, 1.0f);
        else
            tagged.crease(e.a, e.b, std::fabs(p.x) > halfX - 0.1f ? 2.5f : 1.7f);
    }
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vec3& p = mesh.positions[v];
        if (near(p.z, back) && near(std::fabs(p.x), halfX) && near(std::fabs(p.y), halfY))
            tagged.corner(int(v), 10.0f);
    }
    // Turned so that the program's start view looks at the pocket from
    // above and from one side.
    rotateAboutX(mesh, -35.0f);
    // After the first turn the pocket's normal (0, 0, 1) is about (0, 0.57, 0.82); this one makes
    // it (0.41, 0.57, 0.71). Swapping the turns gives another view.
    rotateAboutY(mesh, 30.0f);
    return tagged;
}

TaggedMesh CreaseExamples::creasedCapsule()
{
    const int segments = 12, rings = 9, bulge = 4;
    std::vector<Vec3> path, radii;
    for (int k = 0; k < rings; ++k) {
        path.emplace_back(0.0f, 0.5f * float(k), 0.0f);
        const float r = k == bulge ? 1.35f : (k == 0 || k == rings - 1) ? 0.8f : 1.0f;
        radii.emplace_back(r, r, 0.0f);
    }
    TaggedMesh tagged;
    tagged.chaikin = true;
    // QuadFan needs an even ring; 12 segments give 6 quads at each end.
    tagged.mesh = Primitives::tube(path, radii, segments, Vec3(1.0f, 0.0f, 0.0f), TubeEnd::QuadFan, TubeEnd::QuadFan);
    // Ring k, segment j is vertex k * segments + j (the tube's own numbering).
    auto ring = [&](int k, int j) { return k * segments + (j % segments); };
    // The modulo in ring closes the loop: the last edge runs from vertex 59 back to 48.
    for (int j = 0; j < segments; ++j)
        tagged.crease(ring(bulge, j), ring(bulge, j + 1), 10.0f);
    for (int k = 1; k < 7; ++k)
        tagged.crease(ring(k, 0), ring(k + 1, 0), 1.7f);
    // Segment 6 is half a turn from the seam at segment 0.
    for (int k = 2; k < 6; ++k)
        tagged.crease(ring(k, 6), ring(k + 1, 6), 0.3f);
    const Vec3 tip = path.back();
    // The end's centre vertex is found by position, at (0, 4, 0).
    for (size_t v = 0; v < tagged.mesh.positions.size(); ++v)
        if ((tagged.mesh.positions[v] - tip).length() < 1e-4f)
            tagged.corner(int(v), 10.0f);
    // Turned so that the start view shows the longer seam, the ring and the tip.
    rotateAboutY(tagged.mesh, -60.0f);
    rotateAboutX(tagged.mesh, 25.0f);
    return tagged;
}

bool CreaseExamples::isClosedOutwards(const PolyMesh& mesh, const char* name)
{
    std::map<std::pair<int, int>, int> directed;
    for (const Polygon& face : mesh.faces)
        for (size_t i = 0; i < face.size(); ++i)
            ++directed[std::make_pair(face[i], face[(i + 1) % face.size()])];
    for (const auto& d : directed) {
        const auto back = directed.find(std::make_pair(d.first.second, d.first.first));
        // Two faces running along an edge in the same direction give a count of 2; a boundary edge
        // has no reverse entry.
        if (d.second != 1 || back == directed.end() || back->second != 1) {
            std::printf("%s: edge %d-%d is open or not consistently oriented!\n", name, d.first.first,
                        d.first.second);
            return false;
        }
    }
    // Written as a negation so that a NaN volume fails as well as zero.
    if (!(mesh.signedVolume() > 0.0f)) {
        std::printf("%s faces inwards!\n", name);
        return false;
    }
    return true;
}
