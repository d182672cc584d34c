/*
 * Edits an indexed polygon mesh, mostly by rewriting corner indices and appending vertices and
 * faces. Two consistently oriented neighbours run along their shared edge in opposite directions,
 * so looking up the reversed edge finds the neighbour or shows an outline; data that belongs to
 * the edge itself is keyed without direction. Face ids are plain positions in the face list: edits
 * that only append keep them valid, while removal, welding, subdivision and triangulation can
 * renumber them. Removal, welding and compaction can also renumber vertices, so indices held by a
 * caller must be fetched again afterwards.
 */
#include "PolyMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

typedef std::pair<int, int> Edge;

// Puts the smaller index first, so (7, 3) and (3, 7) share the key (3, 7).
Edge undirected(int a, int b)
{
    return a < b ? Edge(a, b) : Edge(b, a);
}

// Directed edge -> face that holds it.
std::map<Edge, int> directedEdgeFaces(const std::vector<Polygon>& faces)
{
    // With consistent orientation a directed edge has one owner; if two faces hold it, the later
    // one replaces the earlier.
    std::map<Edge, int> owner;
    for (size_t f = 0; f < faces.size(); ++f) {
        const Polygon& p = faces[f];
        for (size_t i = 0; i < p.size(); ++i)
            owner[Edge(p[i], p[(i + 1) % p.size()])] = (int)f;
    }
    return owner;
}

// One face in a list marks a boundary edge, two an interior edge. catmullClark depends on this and
// reads no more than the first two entries.
std::map<Edge, std::vector<int>> edgeFaceLists(const std::vector<Polygon>& faces)
{
    std::map<Edge, std::vector<int>> edgeFaces;
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t i = 0; i < faces[f].size(); ++i)
            edgeFaces[undirected(faces[f][i], faces[f][(i + 1) % faces[f].size()])].push_back((int)f);
    return edgeFaces;
}

// What the Catmull-Clark vertex rule needs to know about one vertex.
struct VertexSums {
    Vec3 faceCentres, edgeMidpoints, boundaryNeighbours;
    int faces = 0, edges = 0, boundaryEdges = 0;
};

// Interior: (Q + 2R + (n - 3) S) / n with Q the average face point and R the
// average edge midpoint. Boundary: (both boundary neighbours + 6 S) / 8. A
// boundary corner (one face only) stays where it is.
Vec3 movedVertex(const Vec3& s, const VertexSums& sum)
{
    // For example, with neighbours at x = 0 and 4 and the vertex at 3, the result is (4 + 18) / 8
    // = 2.75.
    if (sum.boundaryEdges == 2 && sum.faces > 1)
        return (sum.boundaryNeighbours + s * 6.0f) / 8.0f;
    // Catches the remaining boundary cases, and also unused vertices, whose zero counts would
    // otherwise become divisors below.
    if (sum.boundaryEdges > 0 || sum.faces == 0)
        return s;
    // Around an interior vertex edges and faces are equal in number, so this is its valence. At n
    // = 4 the weights are 1/4 Q, 1/2 R and 1/4 S; at n = 3 the old position drops out.
    const float n = (float)sum.edges;
    const Vec3 q = sum.faceCentres / (float)sum.faces;
    const Vec3 r = sum.edgeMidpoints / n;
    return (q + r * 2.0f + s * (n - 3.0f)) / n;
}

} // namespace

int PolyMesh::addVertex(const Vec3& p)
{
    positions.push_back(p);
    return (int)positions.size() - 1;
}

int PolyMesh::addFace(const Polygon& face)
{
    faces.push_back(face);
    return (int)faces.size() - 1;
}

void PolyMesh::append(const PolyMesh& other)
{
    // Must be read before the insert. With 8 vertices present, index 0 of the other mesh becomes
    // 8.
    const int base = (int)positions.size();
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    for (const Polygon& f : other.faces) {
        Polygon g(f);
        for (int& v : g)
            v += base;
        faces.push_back(g);
    }
}

Vec3 PolyMesh::faceCentre(int face) const
{
    Vec3 c;
    for (int v : faces[face])
        c += positions[v];
    return c / (float)faces[face].size();
}

Vec3 PolyMesh::faceNormal(int face) const
{
    // Newell's method: exact for planar polygons, a good average otherwise.
    const Polygon& p = faces[face];
    // The corners are taken as vectors from the origin; its influence cancels around the closed
    // loop, so the face may lie anywhere. The sum stays unnormalised because regionNormal uses its
    // length as an area weight.
    Vec3 n;
    for (size_t i = 0; i < p.size(); ++i)
        n += cross(positions[p[i]], positions[p[(i + 1) % p.size()]]);
    return n;
}

Vec3 PolyMesh::regionCentre(const FaceSet& region) const
{
    // Works on distinct vertices, so a corner shared by several faces counts once. An empty region
    // skips the division.
    std::vector<int> verts = regionVertices(region);
    Vec3 c;
    for (int v : verts)
        c += positions[v];
    return verts.empty() ? c : c / (float)verts.size();
}

Vec3 PolyMesh::regionNormal(const FaceSet& region) const
{
    Vec3 n;
    for (int f : region)
        n += faceNormal(f);
    return n.normalized();
}

std::vector<int> PolyMesh::regionVertices(const FaceSet& region) const
{
    // The set yields each vertex once, in ascending order. extrude and transformRegion need that,
    // since a repeated index would be moved twice.
    std::set<int> verts;
    for (int f : region)
        verts.insert(faces[f].begin(), faces[f].end());
    return std::vector<int>(verts.begin(), verts.end());
}

// A single quad has four outline edges and gains four vertices and four walls. Two quads sharing
// an edge gain six of both, because the shared edge occurs in both directions and gets no wall. A
// region without an outline, such as a whole closed mesh, just moves.
FaceSet PolyMesh::extrude(const FaceSet& region, const std::function<Vec3(const Vec3&)>& move)
{
    std::set<Edge> inside;
    for (int f : region)
        for (size_t i = 0; i < faces[f].size(); ++i)
            inside.insert(Edge(faces[f][i], faces[f][(i + 1) % faces[f].size()]));
    std::set<int> outline;
    for (int f : region)
        for (size_t i = 0; i < faces[f].size(); ++i) {
            const int a = faces[f][i], b = faces[f][(i + 1) % faces[f].size()];
            // Recording the start alone is enough: outline edges form closed loops, so the end of
            // one is the start of another.
            if (!inside.count(Edge(b, a)))
                outline.insert(a);
        }
    // Outline vertices are copied (the originals stay with the walls); vertices
    // inside the region belong to the cap alone and simply move.
    std::map<int, int> lifted;
    for (int v : regionVertices(region)) {
        if (outline.count(v)) {
            lifted[v] = addVertex(move(positions[v]));
        } else {
            positions[v] = move(positions[v]);
            lifted[v] = v;
        }
    }
    // Walls are collected first and added later. They need the old corner indices, which the next
    // loop overwrites, and adding a face here could reallocate the list that p refers into.
    std::vector<Polygon> walls;
    for (int f : region) {
        Polygon& p = faces[f];
        for (size_t i = 0; i < p.size(); ++i) {
            const int a = p[i], b = p[(i + 1) % p.size()];
            // An outline edge has no twin inside the region; the wall keeps a->b
            // for the outside neighbour and b'->a' for the lifted cap.
            if (!inside.count(Edge(b, a)))
                walls.push_back(Polygon{a, b, lifted[b], lifted[a]});
        }
    }
    for (int f : region)
        for (int& v : faces[f])
            v = lifted[v];
    FaceSet wallIds;
    for (const Polygon& w : walls)
        wallIds.push_back(addFace(w));
    return wallIds;
}

FaceSet PolyMesh::extrude(const FaceSet& region, const Vec3& offset, float scale)
{
    return extrude(region, offset, Vec3(scale, scale, scale));
}

FaceSet PolyMesh::extrude(const FaceSet& region, const Vec3& offset, const Vec3& scale)
{
    // Fixed before any vertex moves. Scaling comes before the offset: at scale 0.5 a point 2 from
    // the centre ends 1 from it, then shifts.
    const Vec3 c = regionCentre(region);
    return extrude(region, [&](const Vec3& p) {
        const Vec3 d = p - c;
        return c + Vec3(d.x * scale.x, d.y * scale.y, d.z * scale.z) + offset;
    });
}

void PolyMesh::inset(const FaceSet& region, float amount)
{
    for (int f : region) {
        const Vec3 c = faceCentre(f);
        // A copy, since addQuad may reallocate the face list. Faces are handled one by one, so two
        // neighbours get a ring each along their common edge.
        Polygon outer = faces[f];
        Polygon inner;
        // At amount 0.25 a corner 4 units from the centre moves 1 unit inwards.
        for (int v : outer)
            inner.push_back(addVertex(positions[v] + (c - positions[v]) * amount));
        const size_t n = outer.size();
        for (size_t i = 0; i < n; ++i)
            addQuad(outer[i], outer[(i + 1) % n], inner[(i + 1) % n], inner[i]);
        // The id stays with the shrunken face, so a caller can go on to extrude the same region.
        faces[f] = inner;
    }
}

// Direction matters: asking for (b, a) finds the face on the other side. The search is linear over
// the faces.
int PolyMesh::faceWithEdge(int a, int b) const
{
    for (size_t f = 0; f < faces.size(); ++f) {
        const Polygon& p = faces[f];
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] == a && p[(i + 1) % p.size()] == b)
                return (int)f;
    }
    return -1;
}

int PolyMesh::loopCut(int a, int b, float t)
{
    // Built once; it stays correct during the walk because faces are changed only after the ring
    // is complete.
    std::map<Edge, int> owner = directedEdgeFaces(faces);
    // The rungs of the ring are the edge (a, b) and, in every quad, the edge opposite
    // the one the walk came in by; the cut splits every rung at t, measured from the
    // side of a. Walk both ways from (a, b).
    struct Rung { int face; int corner; bool reversed; };
    std::vector<Rung> ring;
    std::set<int> seen;
    for (int side = 0; side < 2; ++side) {
        // The second walk starts from the reversed edge, which belongs to the face across (a, b).
        int u = side == 0 ? a : b, v = side == 0 ? b : a;
        while (owner.count(Edge(u, v))) {
            const int f = owner[Edge(u, v)];
            const Polygon& p = faces[f];
            // A polygon that isn't a quad has no opposite edge, so the walk ends there, as it does
            // at a boundary. In a closed ring the first walk visits all the quads, and the second
            // stops at once on a seen face.
            if (p.size() != 4 || seen.count(f))
                break;
            seen.insert(f);
            const int i = (int)(std::find(p.begin(), p.end(), u) - p.begin());
            ring.push_back(Rung{f, i, side == 1});
            // The opposite edge runs from corner i + 2 to i + 3 in this face, so the next face
            // holds it the other way round, from i + 3 to i + 2.
            u = p[(i + 3) % 4];
            v = p[(i + 2) % 4];
        }
    }
    // Neighbouring quads share the cut vertex on their common rung, which keeps the surface
    // closed. The first request fixes its place, so both must measure t from the same side.
    std::map<Edge, int> cuts;
    auto cutPoint = [&](int from, int to) {
        const Edge key = undirected(from, to);
        if (!cuts.count(key))
            cuts[key] = addVertex(positions[from] + (positions[to] - positions[from]) * t);
        return cuts[key];
    };
    for (const Rung& r : ring) {
        const Polygon p = faces[r.face];
        const int i = r.corner;
        const int v0 = p[i], v1 = p[(i + 1) % 4], v2 = p[(i + 2) % 4], v3 = p[(i + 3) % 4];
        // Rungs (v0, v1) and (v2, v3); v0 and v3 lie on the same side of the cut.
        const int m01 = r.reversed ? cutPoint(v1, v0) : cutPoint(v0, v1);
        // On the second walk v1 and v2 lie on the side of a, hence the swapped ends. With a at 0,
        // b at 4 and t = 0.25 the cut falls at 1 whichever quad asks first.
        const int m23 = r.reversed ? cutPoint(v2, v3) : cutPoint(v3, v2);
        faces[r.face] = Polygon{v0, m01, m23, v3};
        addQuad(m01, v1, v2, m23);
    }
    return (int)ring.size();
}

void PolyMesh::poke(const FaceSet& region)
{
    for (int f : region) {
        // Copied because the face is overwritten and the list grows. The old id passes to the
        // first triangle; the others are appended.
        const Polygon p = faces[f];
        const int c = addVertex(faceCentre(f));
        for (size_t i = 0; i < p.size(); ++i) {
            const Polygon tri{c, p[i], p[(i + 1) % p.size()]};
            if (i == 0)
                faces[f] = tri;
            else
                addFace(tri);
        }
    }
}

void PolyMesh::removeFaces(FaceSet region)
{
    // Erasing from the highest id down leaves the smaller ids correct: for {2, 5}, face 5 goes
    // first and 2 still names the same face. An id must appear once, or the second erase would
    // take whichever face moved into its place.
    std::sort(region.begin(), region.end());
    for (auto it = region.rbegin(); it != region.rend(); ++it)
        faces.erase(faces.begin() + *it);
    compact();
}

void PolyMesh::mirrorX(float eps)
{
    const int count = (int)positions.size();
    std::vector<int> image(count);
    for (int v = 0; v < count; ++v) {
        if (std::fabs(positions[v].x) <= eps) {
            // Snapping to exactly zero puts the seam on the mirror plane, so both halves meet
            // without a gap.
            positions[v].x = 0.0f;
            image[v] = v;
        } else {
            const Vec3 p = positions[v];
            image[v] = addVertex(Vec3(-p.x, p.y, p.z));
        }
    }
    // Fixed up front so that the mirrored faces appended below aren't mirrored again.
    const size_t faceCount = faces.size();
    for (size_t f = 0; f < faceCount; ++f) {
        Polygon g;
        // Reflection turns the winding around; reading the corners backwards restores it.
        for (auto it = faces[f].rbegin(); it != faces[f].rend(); ++it)
            g.push_back(image[*it]);
        faces.push_back(g);
    }
}

void PolyMesh::weld(float eps)
{
    std::vector<int> target(positions.size());
    std::map<std::tuple<long, long, long>, std::vector<int>> grid;
    // Points within eps differ by at most a quarter cell per axis, so their rounded cells are
    // equal or adjacent and the 27 cells searched below suffice. eps must be above zero, as the
    // cell size is a divisor.
    const float cell = eps * 4.0f;
    for (size_t v = 0; v < positions.size(); ++v) {
        const Vec3& p = positions[v];
        const long gx = std::lround(p.x / cell), gy = std::lround(p.y / cell), gz = std::lround(p.z / cell);
        int found = -1;
        for (long dx = -1; dx <= 1 && found < 0; ++dx)
            for (long dy = -1; dy <= 1 && found < 0; ++dy)
                for (long dz = -1; dz <= 1 && found < 0; ++dz) {
                    auto it = grid.find(std::make_tuple(gx + dx, gy + dy, gz + dz));
                    if (it == grid.end())
                        continue;
                    // Only kept vertices are in the grid, so merging doesn't chain: with eps = 1,
                    // points at 0, 0.8 and 1.6 become two, since 1.6 is compared with 0 and not
                    // with 0.8. The kept vertex doesn't move.
                    for (int w : it->second)
                        if ((positions[w] - p).length() <= eps) {
                            found = w;
                            break;
                        }
                }
        if (found < 0) {
            grid[std::make_tuple(gx, gy, gz)].push_back((int)v);
            found = (int)v;
        }
        target[v] = found;
    }
    std::vector<Polygon> kept;
    for (const Polygon& f : faces) {
        Polygon g;
        // Skips corners that merged with the one before: a quad a, a, b, c becomes a triangle. The
        // loop below does the same across the wrap from last to first.
        for (int v : f)
            if (g.empty() || g.back() != target[v])
                g.push_back(target[v]);
        while (g.size() > 1 && g.back() == g.front())
            g.pop_back();
        if (g.size() >= 3)
            kept.push_back(g);
    }
    faces = kept;
    compact();
}

void PolyMesh::compact()
{
    std::vector<int> newIndex(positions.size(), -1);
    std::vector<Vec3> kept;
    for (Polygon& f : faces)
        for (int& v : f) {
            // New numbers follow the order of first use by the faces, so even a mesh without
            // unused vertices may be renumbered.
            if (newIndex[v] < 0) {
                newIndex[v] = (int)kept.size();
                kept.push_back(positions[v]);
            }
            v = newIndex[v];
        }
    positions = kept;
}

// All new points are computed from the old positions, and the result replaces the mesh only at the
// end. A cube's 8 corners, 12 edges and 6 faces give 26 vertices and 24 quads.
void PolyMesh::catmullClark()
{
    const int vertexCount = (int)positions.size();
    const std::map<Edge, std::vector<int>> edgeFaces = edgeFaceLists(faces);
    std::vector<Vec3> facePoint(faces.size());
    for (size_t f = 0; f < faces.size(); ++f)
        facePoint[f] = faceCentre((int)f);

    std::vector<VertexSums> sums(vertexCount);
    for (size_t f = 0; f < faces.size(); ++f)
        for (int v : faces[f]) {
            sums[v].faceCentres += facePoint[f];
            sums[v].faces++;
        }
    std::map<Edge, Vec3> edgePoint;
    for (const auto& e : edgeFaces) {
        const int a = e.first.first, b = e.first.second;
        const Vec3 mid = (positions[a] + positions[b]) * 0.5f;
        const bool boundary = e.second.size() == 1;
        edgePoint[e.first] = boundary ? mid
            : (positions[a] + positions[b] + facePoint[e.second[0]] + facePoint[e.second[1]]) * 0.25f;
        for (int v : {a, b}) {
            sums[v].edgeMidpoints += mid;
            sums[v].edges++;
            if (boundary) {
                sums[v].boundaryNeighbours += positions[v == a ? b : a];
                sums[v].boundaryEdges++;
            }
        }
    }
    std::vector<Vec3> moved(vertexCount);
    for (int v = 0; v < vertexCount; ++v)
        moved[v] = movedVertex(positions[v], sums[v]);

    PolyMesh out;
    // Old vertices keep their indices, with edge points and then face points after them; that's
    // why p[i] can be used directly in the new quads.
    out.positions = moved;
    std::map<Edge, int> edgeVertex;
    for (const auto& e : edgePoint)
        edgeVertex[e.first] = out.addVertex(e.second);
    for (size_t f = 0; f < faces.size(); ++f) {
        const Polygon& p = faces[f];
        const int c = out.addVertex(facePoint[f]);
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i) {
            const int prev = edgeVertex[undirected(p[(i + n - 1) % n], p[i])];
            const int next = edgeVertex[undirected(p[i], p[(i + 1) % n])];
            // Alternate the first corner so that the diagonal (corner 0 to corner 2)
            // of the quads around a face point runs the same way in a regular grid:
            // split into triangles, the surface then has valence 6 almost everywhere.
            if (i % 2 == 0)
                out.addQuad(p[i], next, c, prev);
            else
                out.addQuad(next, c, prev, p[i]);
        }
    }
    *this = out;
}

void PolyMesh::triangulate()
{
    std::vector<Polygon> tris;
    for (const Polygon& p : faces) {
        if (p.size() == 4) {
            const float d02 = (positions[p[0]] - positions[p[2]]).length();
            const float d13 = (positions[p[1]] - positions[p[3]]).length();
            // The small tolerance sends near ties to the 0-2 diagonal, so rounding can't make
            // equal squares split differently. It also keeps the diagonal that catmullClark
            // arranges by its choice of first corner.
            if (d02 <= d13 * 1.0001f) {
                tris.push_back(Polygon{p[0], p[1], p[2]});
                tris.push_back(Polygon{p[0], p[2], p[3]});
            } else {
                tris.push_back(Polygon{p[1], p[2], p[3]});
                tris.push_back(Polygon{p[1], p[3], p[0]});
            }
            continue;
        }
        // A fan from corner 0: a pentagon gives three triangles, and a triangle passes through
        // unchanged.
        for (size_t i = 1; i + 1 < p.size(); ++i)
            tris.push_back(Polygon{p[0], p[i], p[i + 1]});
    }
    faces = tris;
}

void PolyMesh::transform(const std::function<Vec3(const Vec3&)>& f)
{
    for (Vec3& p : positions)
        p = f(p);
}

void PolyMesh::transformRegion(const FaceSet& region, const std::function<Vec3(const Vec3&)>& f)
{
    // Faces outside the region that share these vertices are stretched along with it.
    for (int v : regionVertices(region))
        positions[v] = f(positions[v]);
}

void PolyMesh::flip()
{
    for (Polygon& p : faces)
        std::reverse(p.begin(), p.end());
}

float PolyMesh::signedVolume() const
{
    float volume = 0.0f;
    // Adds signed tetrahedra from the origin to each triangle, so parts outside a closed surface
    // cancel. The triangle (1,0,0), (0,1,0), (0,0,1) contributes 1/6.
    for (const Polygon& p : faces)
        for (size_t i = 1; i + 1 < p.size(); ++i)
            volume += dot(positions[p[0]], cross(positions[p[i]], positions[p[i + 1]])) / 6.0f;
    return volume;
}

std::vector<Vec3> PolyMesh::smoothNormals() const
{
    std::vector<Vec3> normals(positions.size());
    for (const Polygon& p : faces)
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            // The length is twice the triangle's area, so larger triangles weigh more until the
            // final normalisation.
            const Vec3 n = cross(positions[p[i]] - positions[p[0]], positions[p[i + 1]] - positions[p[0]]);
            normals[p[0]] += n;
            normals[p[i]] += n;
            normals[p[i + 1]] += n;
        }
    for (Vec3& n : normals)
        n.normalize();
    return normals;
}

int PolyMesh::mostFacing(const FaceSet& candidates, const Vec3& direction) const
{
    // The candidates must not be empty. The strict comparison lets the earliest win a tie, and
    // unit normals keep face size out of the choice.
    int best = candidates.front();
    for (int f : candidates)
        if (dot(faceNormal(f).normalized(), direction) > dot(faceNormal(best).normalized(), direction))
            best = f;
    return best;
}

FaceSet PolyMesh::select(const std::function<bool(const Vec3&, const Vec3&)>& pick) const
{
    FaceSet chosen;
    for (size_t f = 0; f < faces.size(); ++f)
        if (pick(faceCentre((int)f), faceNormal((int)f).normalized()))
            chosen.push_back((int)f);
    return chosen;
}
