/*
 * Generates small triangle meshes by formula and hands them on either raw or run through the model
 * preparation. The generators fill a TestMesh with points and triangles, and the vertex numbers
 * that result are the common ground: triangles, sharpness tags and position jitter all go by them.
 * The creased meshes take a plain generator's result and tag its edges by number, so renumbering
 * torus, grid, disc, bipyramid or closedDisc would move their creases as well. The counting
 * functions near the end work from the index list alone, and prepared passes a mesh through
 * fillModel into BFTModelData::build.
 */
#include "TestMeshes.h"

#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace TestMeshes {

namespace {

const float pi = 3.14159265358979f;

// Deterministic offset of up to +-0.04 per component, from the vertex number.
Vec3 jitter(size_t n)
{
    // Unsigned arithmetic wraps by definition, so a vertex number gives the same offset in every
    // run. The state h is carried through the loop, so each component comes from a further mixed
    // value.
    uint32_t h = uint32_t(n) * 2654435761u + 12345u;
    float c[3];
    for (float& value : c) {
        h ^= h >> 13;
        h *= 1274126177u;
        h ^= h >> 16;
        // The remainder lies in 0 .. 2000: 0 gives -0.04, 1000 gives 0 and 2000 gives +0.04.
        value = (float(h % 2001u) / 1000.0f - 1.0f) * 0.04f;
    }
    return Vec3(c[0], c[1], c[2]);
}

void addTriangle(TestMesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

void addPoint(TestMesh& mesh, float x, float y, float z)
{
    // The size before the push is the number the new point receives. Adding a point earlier in a
    // generator therefore shifts the jitter of every later one.
    mesh.positions.push_back(Vec3(x, y, z) + jitter(mesh.positions.size()));
}

// Splits the cell along the diagonal v00-v11. Corners passed counter-clockwise give two
// counter-clockwise triangles that run the diagonal in opposite directions.
void addCell(TestMesh& mesh, uint32_t v00, uint32_t v10, uint32_t v11, uint32_t v01)
{
    addTriangle(mesh, v00, v10, v11);
    addTriangle(mesh, v00, v11, v01);
}

const float inf = SharpnessTags::infinite;

// The two vertices must be joined by a triangle edge of the mesh; nothing is looked up here, so
// callers rely on the generator's numbering.
void tagEdge(TestMesh& mesh, uint32_t a, uint32_t b, float s)
{
    mesh.tags.edges.push_back({a, b, s});
}

void tagCorner(TestMesh& mesh, uint32_t v, float s)
{
    mesh.tags.corners.push_back({v, s});
}

// Works on its own copy and extends the generator's name, so a failure trace shows both the base
// mesh and its creases. The method holds for the whole mesh, not for single edges.
TestMesh named(TestMesh mesh, const std::string& name, CreaseMethod method)
{
    mesh.name += " " + name + (method == CreaseMethod::chaikin ? " chaikin" : "");
    mesh.tags.method = method;
    return mesh;
}

// A torus whose ring y = 0 is one crease of sharpness s (every crease vertex
// of valence 6).
TestMesh creaseLoop(float s)
{
    // The torus numbers ring y = 0 first, so its vertices are 0 .. 7; the remainder in the loop
    // closes the crease with edge 7-0.
    const int around = 8;
    TestMesh mesh = torus(around, 6);
    for (int x = 0; x < around; ++x)
        tagEdge(mesh, uint32_t(x), uint32_t((x + 1) % around), s);
    return named(mesh, "loop " + std::to_string(s), CreaseMethod::uniform);
}

// Two crease loops of varying sharpness crossing at vertex 0 (four sharp
// edges: a corner), a semi-sharp corner on the first loop.
TestMesh crossingLoops(CreaseMethod method)
{
    const int around = 8, along = 6;
    TestMesh mesh = torus(around, along);
    const float first[around] = {0.3f, 1.7f, 2.5f, 1.0f, inf, 0.5f, 3.0f, 1.2f};
    const float second[along] = {2.5f, 0.3f, 1.0f, 1.7f, inf, 0.8f};
    for (int x = 0; x < around; ++x)
        tagEdge(mesh, uint32_t(x), uint32_t((x + 1) % around), first[x]);
    // The second loop steps by a whole ring: 0, 8, 16 .. 40, and y = 5 leads back to 0. Vertex 0
    // thus ends edges of sharpness 0.3 and 1.2 from the first loop and 2.5 and 0.8 from the
    // second.
    for (int y = 0; y < along; ++y)
        tagEdge(mesh, uint32_t(y * around), uint32_t((y + 1) % along * around), second[y]);
    // Vertex 3 lies between first-loop edges of sharpness 2.5 and 1.0, so the corner's own 1.7
    // falls between the two.
    tagCorner(mesh, 3, 1.7f);
    return named(mesh, "crossing loops", method);
}

// The apex (vertex 0, valence k) ends 1 + k % 4 sharp edges: a dart, a
// crease or a corner; a chain runs along the equator through ring vertices
// of valence 4; the other apex is a semi-sharp corner.
TestMesh pyramidApex(int k, CreaseMethod method)
{
    TestMesh mesh = bipyramid(k);
    const float values[5] = {0.3f, 1.0f, 1.7f, 2.5f, inf};
    // The limit k matters for k = 3 only, where 1 + 3 % 4 would ask for four edges at an apex that
    // has three, and one edge would be tagged twice.
    const int sharpEdges = std::min(1 + k % 4, k);
    // Integer division spreads the edges around the ring: k = 7 with four edges gives offsets 0,
    // 1, 3, 5, that is ring vertices 2, 3, 5, 7. Starting the values at k varies the sharpness
    // from one valence to the next, here 1.7, 2.5, infinite, 0.3.
    for (int i = 0; i < sharpEdges; ++i)
        tagEdge(mesh, 0, uint32_t(2 + i * k / sharpEdges), values[(i + k) % 5]);
    // Takes every other equator edge and never the one that closes the ring: k = 7 tags 2-3, 4-5
    // and 6-7, with sharpness 0.3, 1.7 and infinite.
    for (int i = 0; i + 1 < k; i += 2)
        tagEdge(mesh, uint32_t(2 + i), uint32_t(2 + i + 1), values[i % 5]);
    tagCorner(mesh, 1, k % 2 ? 0.3f : 1.7f);
    return named(mesh, "apex " + std::to_string(sharpEdges), method);
}

// A crease through the centre (vertex 0, valence k) of a lens and a chain
// from it along ring 1, meeting the crease in a corner of three sharp edges.
TestMesh lensCrease(int k, CreaseMethod method)
{
    TestMesh mesh = closedDisc(k);
    tagEdge(mesh, 0, 1, 2.5f);
    // Where this spoke ends depends on k. For k = 5 it is vertex 3, inside the chain below, which
    // makes three sharp edges there; for k = 7 it is vertex 4, the end of the chain; for k = 12 it
    // is vertex 7, away from it.
    tagEdge(mesh, 0, uint32_t(1 + k / 2), 2.5f);
    tagEdge(mesh, 1, 2, 1.2f);
    tagEdge(mesh, 2, 3, 0.3f);
    tagEdge(mesh, 3, 4, inf);
    return named(mesh, "crease", method);
}

// Creases across an open grid from boundary to boundary (an infinitely sharp
// row and a semi-sharp column crossing it), a semi-sharp interior corner and
// a sharp corner on the boundary.
TestMesh gridCreases(CreaseMethod method)
{
    const int side = 5;
    TestMesh mesh = grid(side, side);
    // Row y = 2 and column x = 2 meet at vertex 2 * 6 + 2 = 14, which so ends four sharp edges,
    // two infinite and two of 1.7.
    for (int x = 0; x < side; ++x)
        tagEdge(mesh, gridVertex(side, x, 2), gridVertex(side, x + 1, 2), inf);
    for (int y = 0; y < side; ++y)
        tagEdge(mesh, gridVertex(side, 2, y), gridVertex(side, 2, y + 1), 1.7f);
    // Vertex (3, 3) lies on neither crease, so this corner acts without sharp edges of its own.
    tagCorner(mesh, gridVertex(side, 3, 3), 2.5f);
    tagCorner(mesh, gridVertex(side, 0, 4), inf);
    return named(mesh, "creases to the boundary", method);
}

// Sharp edges from a boundary vertex of valence 6 into the fan: the vertex
// becomes a corner while the sharpness lasts.
TestMesh boundaryFan(CreaseMethod method)
{
    // Ring 1 is numbered 1 .. 6 and ring 2 is 7 .. 17. Edges 0-3 and 0-4 are inner spokes, and
    // 3-10 carries the first one on to the outer boundary.
    TestMesh mesh = disc(5, false);
    tagEdge(mesh, 0, 3, 0.3f);
    tagEdge(mesh, 0, 4, inf);
    tagEdge(mesh, 3, 10, 1.7f);
    return named(mesh, "boundary corner", method);
}

} // namespace

std::vector<TestMesh> creasedSet()
{
    std::vector<TestMesh> set;
    for (float s : {0.3f, 1.0f, 1.7f, 2.5f, inf})
        set.push_back(creaseLoop(s));
    for (CreaseMethod method : {CreaseMethod::uniform, CreaseMethod::chaikin}) {
        set.push_back(crossingLoops(method));
        set.push_back(gridCreases(method));
        set.push_back(boundaryFan(method));
        for (int k : {5, 7, 12})
            set.push_back(lensCrease(k, method));
    }
    // The method follows the parity of k, and so does the number of sharp edges at the apex:
    // uniform meets 1 or 3 of them, Chaikin 2 or 4, or 3 for k = 3.
    for (int k = 3; k <= 12; ++k)
        set.push_back(pyramidApex(k, k % 2 ? CreaseMethod::chaikin : CreaseMethod::uniform));
    return set;
}

std::vector<TestMesh> creasedWithCreaseWeights()
{
    std::vector<TestMesh> set;
    for (CreaseMethod method : {CreaseMethod::uniform, CreaseMethod::chaikin}) {
        // Nine sectors give vertex 0 ten neighbours, numbered 1 .. 10. Two spokes are sharp, and a
        // chain 3-4-5 leaves the end of the first along ring 1 and stops at the semi-sharp corner
        // 5.
        TestMesh mesh = disc(9, false);
        tagEdge(mesh, 0, 3, 1.7f);
        tagEdge(mesh, 0, 7, inf);
        tagEdge(mesh, 3, 4, 0.5f);
        tagEdge(mesh, 4, 5, 2.5f);
        tagCorner(mesh, 5, 0.3f);
        set.push_back(named(mesh, "sharp edges at crease weights", method));
    }
    return set;
}

TestMesh singleTriangle()
{
    TestMesh mesh;
    mesh.name = "single triangle";
    mesh.indices = {0, 1, 2};
    // These positions are written directly, without addPoint, and so carry no jitter.
    mesh.positions = {Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.2f, 1.0f, 0.3f)};
    return mesh;
}

uint32_t gridVertex(int columns, int x, int y)
{
    // A row of cells has one vertex more than it has columns: with 5 columns, (3, 3) is 3 * 6 + 3
    // = 21. The grid must add its points in this same order.
    return uint32_t(y * (columns + 1) + x);
}

TestMesh grid(int columns, int rows)
{
    TestMesh mesh;
    mesh.name = "grid " + std::to_string(columns) + "x" + std::to_string(rows);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x)
            addPoint(mesh, float(x), float(y), 0.1f * float((x * y) % 3));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            addCell(mesh, gridVertex(columns, x, y), gridVertex(columns, x + 1, y),
                    gridVertex(columns, x + 1, y + 1), gridVertex(columns, x, y + 1));
    return mesh;
}

TestMesh torus(int around, int along)
{
    TestMesh mesh;
    mesh.name = "torus " + std::to_string(around) + "x" + std::to_string(along);
    for (int y = 0; y < along; ++y) {
        for (int x = 0; x < around; ++x) {
            const float u = 2.0f * pi * float(x) / float(around);
            const float v = 2.0f * pi * float(y) / float(along);
            const float r = 2.0f + 0.7f * std::cos(v);
            addPoint(mesh, r * std::cos(u), r * std::sin(u), 0.7f * std::sin(v));
        }
    }
    // Both directions wrap, so the seams share vertices and the mesh closes. Each direction needs
    // at least three cells; with two, the edges to the next and the previous vertex would be the
    // same edge.
    auto at = [&](int x, int y) { return uint32_t((y % along) * around + (x % around)); };
    for (int y = 0; y < along; ++y)
        for (int x = 0; x < around; ++x)
            addCell(mesh, at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1));
    return mesh;
}

TestMesh bipyramid(int k)
{
    TestMesh mesh;
    mesh.name = "bipyramid " + std::to_string(k);
    addPoint(mesh, 0.0f, 0.0f, 1.0f);
    addPoint(mesh, 0.0f, 0.0f, -1.0f);
    for (int i = 0; i < k; ++i) {
        const float a = 2.0f * pi * float(i) / float(k);
        addPoint(mesh, std::cos(a), std::sin(a), 0.0f);
    }
    for (int i = 0; i < k; ++i) {
        const uint32_t r0 = uint32_t(2 + i), r1 = uint32_t(2 + (i + 1) % k);
        addTriangle(mesh, 0, r0, r1);
        // The ring vertices are swapped against the upper triangle, so the two triangles run their
        // common edge in opposite directions and both face outwards.
        addTriangle(mesh, 1, r1, r0);
    }
    return mesh;
}

TestMesh disc(int sectors, bool closed)
{
    TestMesh mesh;
    mesh.name = std::string(closed ? "closed-fan disc " : "open-fan disc ") + std::to_string(sectors);
    // An open fan needs one vertex more on each ring, as its last sector does not return to the
    // first vertex.
    const int ring1 = closed ? sectors : sectors + 1;
    const int ring2 = closed ? 2 * sectors : 2 * sectors + 1;
    // The open disc spans 1.6 pi, which leaves a gap between its first and last spoke.
    const float step = (closed ? 2.0f * pi : 1.6f * pi) / float(sectors);
    addPoint(mesh, 0.0f, 0.0f, 0.6f);
    for (int i = 0; i < ring1; ++i)
        addPoint(mesh, std::cos(step * float(i)), std::sin(step * float(i)), 0.3f);
    for (int j = 0; j < ring2; ++j)
        addPoint(mesh, 2.0f * std::cos(0.5f * step * float(j)), 2.0f * std::sin(0.5f * step * float(j)), 0.0f);
    // The remainder takes effect on the closed disc only; on the open one the largest indices,
    // sectors and 2 * sectors, are still within their rings.
    auto r1 = [&](int i) { return uint32_t(1 + i % ring1); };
    auto r2 = [&](int j) { return uint32_t(1 + ring1 + j % ring2); };
    for (int i = 0; i < sectors; ++i)
        addTriangle(mesh, 0, r1(i), r1(i + 1));
    // Sector i fills the band between the rings with three triangles: ring-1 vertices i and i + 1
    // against ring-2 vertices 2i, 2i + 1 and 2i + 2.
    for (int i = 0; i < sectors; ++i) {
        addTriangle(mesh, r1(i), r2(2 * i), r2(2 * i + 1));
        addTriangle(mesh, r1(i), r2(2 * i + 1), r1(i + 1));
        addTriangle(mesh, r1(i + 1), r2(2 * i + 1), r2(2 * i + 2));
    }
    return mesh;
}

TestMesh closedDisc(int k)
{
    TestMesh mesh = disc(k, true);
    mesh.name = "lens " + std::to_string(k);
    // Mirror the centre and ring 1 below the plane of ring 2 and glue along ring 2.
    const uint32_t mirrored = uint32_t(mesh.positions.size());
    // Numbers 0 .. k are the centre and ring 1; ring 2 is left out because both halves share it.
    // The copies start at 1 + 3k, so k = 5 puts the lower centre at 16. They get jitter of their
    // own on top, so the halves are not exact mirror images.
    for (int v = 0; v <= k; ++v) {
        const Vec3 p = mesh.positions[size_t(v)];
        addPoint(mesh, p.x, p.y, -p.z);
    }
    auto mirror = [&](uint32_t v) { return v <= uint32_t(k) ? mirrored + v : v; };
    // The count is taken before the loop because the loop appends to the same list.
    const size_t topIndices = mesh.indices.size();
    // Mirroring turns a triangle over, so its last two corners are exchanged to keep the lower
    // half facing outwards.
    for (size_t n = 0; n < topIndices; n += 3)
        addTriangle(mesh, mirror(mesh.indices[n]), mirror(mesh.indices[n + 2]), mirror(mesh.indices[n + 1]));
    return mesh;
}

TestMesh creasePair(int fanA, int fanB)
{
    TestMesh mesh;
    mesh.name = "crease pair " + std::to_string(fanA) + "/" + std::to_string(fanB);
    const float step = 1.5f * pi / float(fanA);
    addPoint(mesh, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= fanA; ++i)
        addPoint(mesh, std::cos(step * float(i)), std::sin(step * float(i)), 0.2f * float(i % 2));
    const int j = fanA / 2;
    const uint32_t b = uint32_t(1 + j);
    // A copy, since the points added below can reallocate the list and leave a reference dangling.
    const Vec3 pb = mesh.positions[b];
    const float start = step * float(j + 1);
    for (int s = 1; s <= fanB; ++s) {
        const float a = start - 2.0f * pi / 3.0f * float(s) / float(fanB);
        addPoint(mesh, pb.x + 0.8f * std::cos(a), pb.y + 0.8f * std::sin(a), 0.3f);
    }
    for (int i = 0; i < fanA; ++i)
        addTriangle(mesh, 0, uint32_t(1 + i), uint32_t(2 + i));
    // The extra fan starts at edge b to b + 1, which the first fan has used in that direction. The
    // order (b, n, previous) runs it backwards and keeps the orientation consistent. For fanA = 7,
    // b is 4, previous starts at 5 and the new vertices are 9 onwards.
    uint32_t previous = uint32_t(2 + j);
    for (int s = 1; s <= fanB; ++s) {
        const uint32_t n = uint32_t(1 + fanA + s);
        addTriangle(mesh, b, n, previous);
        previous = n;
    }
    return mesh;
}

std::vector<TestMesh> referenceSet()
{
    std::vector<TestMesh> set = {singleTriangle(), grid(4, 3), torus(6, 5)};
    for (int k : {3, 5, 7})
        set.push_back(bipyramid(k));
    for (int k = 3; k <= 18; ++k)
        set.push_back(closedDisc(k));
    for (int s = 1; s <= 9; ++s)
        set.push_back(disc(s, false));
    for (int k : {3, 9, 18})
        set.push_back(disc(k, true));
    set.push_back(creasePair(4, 1));
    set.push_back(creasePair(7, 5));
    set.push_back(creasePair(9, 2));
    return set;
}

TestMesh creaseStrip(const std::vector<int>& runs)
{
    TestMesh mesh;
    mesh.name = "crease strip";
    for (int n : runs)
        mesh.name += " " + std::to_string(n);
    // Vertices are created as the runs reach them; the lines bend in z so
    // that the surface is not flat.
    uint32_t bottom = 0, top = 1;
    addPoint(mesh, 0.0f, 0.0f, 0.0f);
    addPoint(mesh, 0.0f, 1.0f, 0.2f);
    // One vertex already stands on each line at x = 0, so the first one added gets x = 0.3. The
    // lines are counted apart and may reach different lengths.
    int bottomCount = 1, topCount = 1;
    for (size_t r = 0; r < runs.size(); ++r) {
        const bool topRun = r % 2 == 0;
        for (int step = 0; step < runs[r]; ++step) {
            const uint32_t added = uint32_t(mesh.positions.size());
            if (topRun) {
                const float x = 0.3f * float(topCount++);
                addPoint(mesh, x, 1.0f + 0.1f * std::sin(x), 0.2f + 0.3f * std::cos(1.7f * x));
                addTriangle(mesh, bottom, added, top);
                top = added;
            } else {
                const float x = 0.3f * float(bottomCount++);
                addPoint(mesh, x, -0.1f * std::cos(x), 0.25f * std::sin(1.3f * x));
                addTriangle(mesh, bottom, added, top);
                bottom = added;
            }
        }
    }
    return mesh;
}

std::vector<TestMesh> creaseSet()
{
    std::vector<TestMesh> set;
    // Inner runs of 5 to 15 give valences 8 to 18, each next to a run of similar length; the
    // second strip sets long runs beside short ones.
    set.push_back(creaseStrip({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4}));
    set.push_back(creaseStrip({6, 15, 5, 12, 9, 6, 14, 8, 3}));
    set.push_back(disc(17, false));
    return set;
}

namespace {

std::map<std::pair<uint32_t, uint32_t>, int> edgeUse(const std::vector<uint32_t>& indices)
{
    std::map<std::pair<uint32_t, uint32_t>, int> use;
    // Comparing n + 2 ignores an incomplete last triple and also holds for an empty list, where
    // size() - 2 would wrap round.
    for (size_t n = 0; n + 2 < indices.size(); n += 3) {
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = indices[n + j], b = indices[n + (j + 1) % 3];
            // Ordering the ends makes both directions of an edge one key. The count is 1 on a
            // boundary and 2 inside a manifold mesh.
            ++use[std::make_pair(std::min(a, b), std::max(a, b))];
        }
    }
    return use;
}

} // namespace

std::vector<int> valences(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    std::vector<int> valence(vertexCount, 0);
    // Each map entry is one distinct edge, however many triangles use it, so it adds one at both
    // ends. Every index must be below vertexCount.
    for (const auto& edge : edgeUse(indices)) {
        ++valence[edge.first.first];
        ++valence[edge.first.second];
    }
    return valence;
}

std::vector<bool> boundaryVertices(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    std::vector<bool> boundary(vertexCount, false);
    for (const auto& edge : edgeUse(indices)) {
        if (edge.second == 1) {
            boundary[edge.first.first] = true;
            boundary[edge.first.second] = true;
        }
    }
    return boundary;
}

int largestBoundaryValence(const TestMesh& mesh)
{
    const std::vector<int> valence = valences(mesh.indices, mesh.vertexCount());
    const std::vector<bool> boundary = boundaryVertices(mesh.indices, mesh.vertexCount());
    int largest = 0;
    for (size_t v = 0; v < valence.size(); ++v)
        if (boundary[v])
            largest = std::max(largest, valence[v]);
    return largest;
}

float diagonal(const std::vector<Vec3>& points)
{
    if (points.empty())
        return 0.0f;
    // Starting from the first point rather than from zero keeps the origin out of the box; a
    // single point gives 0.
    Vec3 lo = points[0], hi = points[0];
    for (const Vec3& p : points) {
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (hi - lo).length();
}

void fillModel(const TestMesh& mesh, Model3D& model)
{
    model.indices = mesh.indices;
    model.positions = mesh.positions;
    model.sharpness = mesh.tags;
    // The normals come last because they depend on the triangles and positions just copied.
    model.computeNormals();
}

BFTModelData prepared(const TestMesh& mesh)
{
    Model3D model;
    fillModel(mesh, model);
    BFTModelData data;
    // EXPECT_TRUE records the failure but does not stop, so the caller still receives data when
    // the build has failed.
    EXPECT_TRUE(data.build(model)) << mesh.name;
    return data;
}

} // namespace TestMeshes
