/*
 * Checks that a polygon mesh is a consistently wound manifold and measures its shape. inspect()
 * splits the faces into triangles, and checkTriangles() gathers their directed edges in a map that
 * the later steps use to find boundaries, so it has to run before checkFans() and countShape().
 * Faults are collected as text in the report and do not stop the checks. Face indices must lie
 * within the positions, as they are used without a range test.
 */
#include "MeshCheck.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <sstream>

namespace {

typedef std::pair<int, int> Edge;

// Equals maxValence in tools/bft-tables/main.cpp, whose tables go no further; the two have to
// change together.
const int maximumValence = 18;

// Disjoint sets over 0 to n - 1: an element that is its own parent is the root that names its set.
// find() points the elements it passes straight at the root, which keeps later searches short.
struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); }
    void join(int a, int b) { parent[find(a)] = find(b); }
};

std::string text(const std::string& what, int index)
{
    std::ostringstream out;
    out << what << " " << index;
    return out.str();
}

// Two vertices with equal keys are a fault even if their coordinates differ in memory. The map
// keeps the first index, so a third copy is also reported against the first.
void checkPositions(const PolyMesh& mesh, const std::vector<std::string>& keys, MeshReport& report)
{
    std::map<std::string, int> seen;
    for (size_t v = 0; v < keys.size(); ++v) {
        auto it = seen.find(keys[v]);
        if (it != seen.end())
            report.faults.push_back(text("vertex reads back as vertex " + std::to_string(it->second) + ":", (int)v));
        else
            seen[keys[v]] = (int)v;
    }
    std::vector<bool> used(mesh.positions.size(), false);
    for (const Polygon& f : mesh.faces)
        for (int v : f)
            used[v] = true;
    for (size_t v = 0; v < used.size(); ++v)
        if (!used[v])
            report.faults.push_back(text("unused vertex", (int)v));
}

void checkTriangles(const std::vector<Polygon>& tris, std::map<Edge, int>& directed, MeshReport& report)
{
    std::set<std::array<int, 3>> unordered;
    for (size_t t = 0; t < tris.size(); ++t) {
        const Polygon& p = tris[t];
        if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2])
            report.faults.push_back(text("degenerate triangle", (int)t));
        // Sorting makes the key independent of start corner and winding: (2,0,1) and (1,0,2) both
        // become 0,1,2, so a triangle laid back to back on another is caught too.
        std::array<int, 3> key{p[0], p[1], p[2]};
        std::sort(key.begin(), key.end());
        if (!unordered.insert(key).second)
            report.faults.push_back(text("duplicate triangle", (int)t));
        for (int i = 0; i < 3; ++i) {
            const Edge e(p[i], p[(i + 1) % 3]);
            // Neighbours with the same winding run along their shared edge in opposite directions.
            // A repeated direction therefore means a flipped triangle or a third one on that edge.
            if (directed.count(e))
                report.faults.push_back(text("edge " + std::to_string(e.first) + "-" + std::to_string(e.second)
                                             + " twice in one direction, triangle", (int)t));
            directed[e] = (int)t;
        }
    }
}

// Counts the separate fans around each vertex (more than one: not a manifold
// vertex) and records valences. Corner (v, next, prev) of one triangle joins the
// corner of the triangle whose prev is this one's next.
int fanCount(const std::vector<Edge>& spokes)
{
    UnionFind fans(spokes.size());
    std::map<int, int> byPrev;
    for (size_t i = 0; i < spokes.size(); ++i)
        byPrev[spokes[i].second] = (int)i;
    // Triangles (v,1,2), (v,2,3) and (v,3,1) give the spokes (1,2), (2,3) and (3,1), which all
    // join into one fan. Spokes (1,2) and (3,4) find no partner and stay two fans, touching only
    // at v.
    for (size_t i = 0; i < spokes.size(); ++i) {
        auto it = byPrev.find(spokes[i].first);
        if (it != byPrev.end())
            fans.join((int)i, it->second);
    }
    std::set<int> roots;
    for (size_t i = 0; i < spokes.size(); ++i)
        roots.insert(fans.find((int)i));
    return (int)roots.size();
}

void checkFans(const PolyMesh& mesh, const std::vector<Polygon>& tris, const std::map<Edge, int>& directed,
               MeshReport& report)
{
    const size_t n = mesh.positions.size();
    std::vector<std::set<int>> neighbours(n);
    std::vector<std::vector<Edge>> spokes(n);
    std::vector<bool> boundary(n, false);
    for (const Polygon& p : tris)
        for (int i = 0; i < 3; ++i) {
            const int v = p[i], next = p[(i + 1) % 3], prev = p[(i + 2) % 3];
            neighbours[v].insert(next);
            neighbours[v].insert(prev);
            spokes[v].push_back(Edge(next, prev));
            // No triangle runs along this edge the other way, so it is a boundary edge and both
            // its ends are boundary vertices.
            if (!directed.count(Edge(next, v)))
                boundary[v] = boundary[next] = true;
        }
    for (size_t v = 0; v < n; ++v) {
        // Vertices without triangles are already reported by checkPositions().
        if (spokes[v].empty())
            continue;
        // Counts distinct neighbours, not triangles: four triangles around an interior vertex give
        // 4, but four in an open fan give 5.
        const int valence = (int)neighbours[v].size();
        if (fanCount(spokes[v]) != 1)
            report.faults.push_back(text("vertex with more than one fan", (int)v));
        if (valence > maximumValence)
            report.faults.push_back(text("valence " + std::to_string(valence) + " at vertex", (int)v));
        report.largestValence = std::max(report.largestValence, valence);
        (boundary[v] ? report.boundaryValences : report.interiorValences)[valence]++;
    }
}

// Sums vertices minus edges plus faces for each connected component, then derives its genus from
// that sum and its boundary loops. An unused vertex forms a component of its own. The figures are
// meaningful only for a mesh without faults.
void countShape(const PolyMesh& mesh, const std::vector<Polygon>& tris, const std::map<Edge, int>& directed,
                MeshReport& report)
{
    UnionFind groups(mesh.positions.size());
    for (const Polygon& p : tris) {
        groups.join(p[0], p[1]);
        groups.join(p[1], p[2]);
    }
    std::map<int, int> euler, loops; // per component root
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        euler[groups.find((int)v)] += 1;
    for (const Polygon& p : tris)
        euler[groups.find(p[0])] += 1;
    std::map<int, int> boundaryNext;
    for (const auto& e : directed) {
        const int a = e.first.first, b = e.first.second;
        // Each undirected edge once: interior edges counted from their smaller end.
        if (!directed.count(Edge(b, a)) || a < b)
            euler[groups.find(a)] -= 1;
        // Holds one successor per vertex, which is enough when each boundary vertex has a single
        // fan.
        if (!directed.count(Edge(b, a)))
            boundaryNext[a] = b;
    }
    std::set<int> visited;
    for (const auto& start : boundaryNext) {
        if (visited.count(start.first))
            continue;
        loops[groups.find(start.first)]++;
        // Walks along the boundary until it meets a visited vertex, so each loop is counted once,
        // at its smallest vertex.
        for (int v = start.first; !visited.count(v) && boundaryNext.count(v); v = boundaryNext[v])
            visited.insert(v);
    }
    report.components = (int)euler.size();
    report.boundaryLoops = 0;
    report.genus = 0;
    for (const auto& c : euler) {
        const int b = loops.count(c.first) ? loops[c.first] : 0;
        report.boundaryLoops += b;
        // Solves V - E + F = 2 - 2g - b for g. A tetrahedron has 4 - 6 + 4 = 2 and no loop, giving
        // 0; a closed torus has 0, giving 1; a lone triangle has 3 - 3 + 1 = 1 and one loop,
        // giving 0.
        report.genus += (2 - c.second - b) / 2;
    }
}

} // namespace

// Splits a quad along the diagonal from its first to its third corner: (0,1,2,3) becomes (0,1,2)
// and (0,2,3), both with the quad's winding. The diagonal adds to the valence of those two
// corners. Faces of other sizes are dropped here, and inspect() reports them, so triangle numbers
// in faults are not face numbers.
std::vector<Polygon> MeshCheck::readerTriangles(const PolyMesh& mesh)
{
    std::vector<Polygon> tris;
    for (const Polygon& p : mesh.faces) {
        if (p.size() == 4) {
            tris.push_back(Polygon{p[0], p[1], p[2]});
            tris.push_back(Polygon{p[0], p[2], p[3]});
        } else if (p.size() == 3) {
            tris.push_back(p);
        }
    }
    return tris;
}

MeshReport MeshCheck::inspect(const PolyMesh& mesh, const std::vector<std::string>& positionKeys)
{
    MeshReport report;
    report.vertices = (int)mesh.positions.size();
    report.faces = (int)mesh.faces.size();
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        if (mesh.faces[f].size() != 3 && mesh.faces[f].size() != 4)
            report.faults.push_back(text("face with " + std::to_string(mesh.faces[f].size()) + " corners:", (int)f));
    const std::vector<Polygon> tris = readerTriangles(mesh);
    report.triangles = (int)tris.size();
    checkPositions(mesh, positionKeys, report);
    std::map<Edge, int> directed;
    checkTriangles(tris, directed, report);
    checkFans(mesh, tris, directed, report);
    countShape(mesh, tris, directed, report);
    return report;
}
