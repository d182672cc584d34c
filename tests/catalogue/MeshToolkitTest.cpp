// The catalogue generator refuses to write a mesh its checker faults, so the
// checker must see each fault the program's topology build would trip over,
// and every modelling edit must keep a sound mesh sound.
#include "MeshCheck.h"
#include "MeshWriter.h"
#include "PolyMesh.h"
#include "Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The checker is given the writer's position keys beside the mesh, so it can also fault vertices
// that differ in memory but are alike once written.
MeshReport inspect(const PolyMesh& m)
{
    return MeshCheck::inspect(m, MeshWriter::positionKeys(m));
}

// The faces are wound counter-clockwise seen from outside: (0, 2, 1) has the normal (0, 0, -1).
// Each edge runs once in each direction, which the fault cases then disturb.
PolyMesh tetrahedron()
{
    PolyMesh m;
    m.addVertex(Vec3(0, 0, 0));
    m.addVertex(Vec3(1, 0, 0));
    m.addVertex(Vec3(0, 1, 0));
    m.addVertex(Vec3(0, 0, 1));
    m.addTriangle(0, 2, 1);
    m.addTriangle(0, 1, 3);
    m.addTriangle(0, 3, 2);
    m.addTriangle(1, 2, 3);
    return m;
}

// n - 1 triangles around a centre vertex of valence n, open at the rim.
PolyMesh fan(int n)
{
    PolyMesh m;
    m.addVertex(Vec3(0, 0, 0));
    // For the largest fan, 19 rim vertices reach 0.3 * 18 = 5.4 radians, less than a full turn, so
    // the rim does not run over itself.
    for (int i = 0; i < n; ++i)
        m.addVertex(Vec3(std::cos(0.3f * i), std::sin(0.3f * i), 0));
    for (int i = 1; i < n; ++i)
        m.addTriangle(0, i, i + 1);
    return m;
}

struct FaultCase {
    const char* name;
    std::function<PolyMesh()> make;
    const char* fault; // empty: the mesh is sound
};

TEST(MeshCheck, ReportsEachFaultThatBreaksTheTopology)
{
    // Swapping two indices reverses a face, so its edges run the same way as its neighbours'. The
    // added triangle (2, 3, 1) is face (1, 2, 3) begun at another corner, and has to be recognised
    // as the same one. Moving vertex 3 to y = 1.000001 puts it beside vertex 2, close enough to be
    // written alike. The fans of 18 and 19 stand on either side of the valence limit.
    const FaultCase cases[] = {
        {"sound tetrahedron", tetrahedron, ""},
        {"one face flipped", [] { PolyMesh m = tetrahedron(); std::swap(m.faces[3][0], m.faces[3][1]); return m; },
         "twice in one direction"},
        {"duplicate triangle", [] { PolyMesh m = tetrahedron(); m.addTriangle(2, 3, 1); return m; },
         "duplicate triangle"},
        {"two fans share a vertex", [] {
             // fan(3) uses vertices 0 to 3, so the new ones are 4 and 5. Their triangle meets the
             // fan at vertex 0 alone and shares no edge with it.
             PolyMesh m = fan(3);
             m.addVertex(Vec3(-1, 0, 0.5f));
             m.addVertex(Vec3(-1, 1, 0.5f));
             m.addTriangle(0, 4, 5);
             return m;
         }, "more than one fan"},
        {"two vertices written alike", [] { PolyMesh m = tetrahedron(); m.positions[3] = Vec3(0, 1.000001f, 0); return m; },
         "reads back as vertex"},
        {"valence 19", [] { return fan(19); }, "valence 19"},
        {"valence 18 passes", [] { return fan(18); }, ""},
        {"unused vertex", [] { PolyMesh m = tetrahedron(); m.addVertex(Vec3(5, 5, 5)); return m; }, "unused vertex"},
    };
    for (const FaultCase& c : cases) {
        const MeshReport r = inspect(c.make());
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(r.faults.empty()) << c.name << ": " << (r.faults.empty() ? "" : r.faults[0]);
            continue;
        }
        ASSERT_FALSE(r.faults.empty()) << c.name;
        // Only the first fault is compared, so where a mesh has several the order of reporting
        // matters: the duplicate triangle also repeats directed edges, but must be named as a
        // duplicate first.
        EXPECT_NE(r.faults[0].find(c.fault), std::string::npos) << c.name << ": " << r.faults[0];
    }
}

TEST(MeshCheck, CountsBoundariesAndGenus)
{
    // A tube open at both ends has V - E + F = 0 and two loops, so 2 - 2g - 2 = 0 gives genus 0.
    PolyMesh tube = Primitives::tube({Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 2, 0)},
                                     {Vec3(1, 1, 0), Vec3(1, 1, 0), Vec3(1, 1, 0)}, 6, Vec3(1, 0, 0),
                                     TubeEnd::Open, TubeEnd::Open);
    MeshReport r = inspect(tube);
    EXPECT_EQ(r.boundaryLoops, 2);
    EXPECT_EQ(r.genus, 0);

    // A ring of 8 x 4 quads closed both ways is a torus.
    PolyMesh torus;
    const int around = 8, across = 4;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const float u = 6.2831853f * i / around, v = 6.2831853f * j / across;
            const float rho = 2.0f + 0.5f * std::cos(v);
            torus.addVertex(Vec3(rho * std::cos(u), 0.5f * std::sin(v), rho * std::sin(u)));
        }
    // Vertex (i, j) has the number i * across + j, and the modulo joins the last row and column to
    // the first. That makes 32 vertices, 64 edges and 32 quads: V - E + F = 0 without a boundary,
    // so the genus is 1.
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j)
            torus.addQuad(i * across + j, i * across + (j + 1) % across, ((i + 1) % around) * across + (j + 1) % across,
                          ((i + 1) % around) * across + j);
    r = inspect(torus);
    EXPECT_TRUE(r.faults.empty());
    EXPECT_EQ(r.boundaryLoops, 0);
    EXPECT_EQ(r.genus, 1);
}

struct EditCase {
    const char* name;
    std::function<void(PolyMesh&)> edit;
    size_t faces; // face count after the edit of a 1 x 1 x 1 segmented cube
};

TEST(PolyMesh, EditsKeepAClosedMeshSoundAndOutwardFacing)
{
    // Selects by face normal and is called inside each edit, so the selection belongs to the mesh
    // being changed.
    auto top = [](const PolyMesh& m) { return m.select([](const Vec3&, const Vec3& n) { return n.y > 0.9f; }); };
    // The counts start from the cube's 6 faces. Extruding or insetting one adds 4 around it, the
    // loop cut splits a ring of 4, and poking replaces one quad by 4 triangles: 6 - 1 + 4 = 9.
    const EditCase cases[] = {
        {"extrude", [&](PolyMesh& m) { m.extrude(top(m), Vec3(0, 1, 0), 0.5f); }, 10},
        {"extrude two adjacent faces", [](PolyMesh& m) {
             // This box has 10 faces, 2 of them on top. Extruded as one region they gain walls
             // along their 6 outer edges only, 10 + 6 = 16; a wall on the shared edge would change
             // the count.
             m = Primitives::box(Vec3(-1, -1, -1), Vec3(1, 1, 1), 2, 1, 1);
             m.extrude(m.select([](const Vec3&, const Vec3& n) { return n.y > 0.9f; }), Vec3(0, 1, 0), 1.0f);
         }, 16},
        {"inset", [&](PolyMesh& m) { m.inset(top(m), 0.3f); }, 10},
        {"loop cut", [](PolyMesh& m) { m.loopCut(m.faces[0][0], m.faces[0][1]); }, 10},
        {"poke", [&](PolyMesh& m) { m.poke(top(m)); }, 9},
        {"Catmull-Clark", [](PolyMesh& m) { m.catmullClark(); }, 24},
        {"triangulate", [](PolyMesh& m) { m.triangulate(); }, 12},
        {"mirror a half", [](PolyMesh& m) {
             // The face at x = 0 has to go before mirroring, as the two halves meet there. That
             // leaves 5 faces, and 10 with their mirror images.
             m = Primitives::box(Vec3(0, -1, -1), Vec3(1, 1, 1), 1, 1, 1);
             m.removeFaces(m.select([](const Vec3&, const Vec3& n) { return n.x < -0.9f; }));
             m.mirrorX();
         }, 10},
    };
    for (const EditCase& c : cases) {
        PolyMesh m = Primitives::box(Vec3(-1, -1, -1), Vec3(1, 1, 1), 1, 1, 1);
        c.edit(m);
        const MeshReport r = inspect(m);
        EXPECT_TRUE(r.faults.empty()) << c.name << ": " << (r.faults.empty() ? "" : r.faults[0]);
        EXPECT_EQ(r.boundaryLoops, 0) << c.name;
        EXPECT_EQ(r.genus, 0) << c.name;
        // A closed mesh turned wholly inside out still has each edge run once each way; the sign
        // of the volume reveals it.
        EXPECT_GT(m.signedVolume(), 0.0f) << c.name;
        EXPECT_EQ(m.faces.size(), c.faces) << c.name;
    }
}

TEST(PolyMesh, CatmullClarkKeepsBoundaryCornersAndSplitsEveryFace)
{
    // An open 2 x 2 sheet: corners stay put, the sheet gets 4 quads per quad.
    PolyMesh sheet = Primitives::box(Vec3(0, 0, 0), Vec3(2, 2, 2), 2, 2, 2);
    // Keeps the four quads at z = 2 that face +z, so the sheet's outline is the single boundary
    // loop, and (0, 0, 2) is one of its corners.
    sheet.removeFaces(sheet.select([](const Vec3&, const Vec3& n) { return std::fabs(n.z) < 0.9f || n.z < 0; }));
    sheet.catmullClark();
    const MeshReport r = inspect(sheet);
    EXPECT_TRUE(r.faults.empty());
    EXPECT_EQ(sheet.faces.size(), 16u);
    EXPECT_EQ(r.boundaryLoops, 1);
    bool cornerKept = false;
    for (const Vec3& p : sheet.positions)
        cornerKept = cornerKept || p == Vec3(0, 0, 2);
    EXPECT_TRUE(cornerKept);
}

} // namespace
