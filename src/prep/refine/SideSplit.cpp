#include "prep/refine/SideSplit.h"

#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/MeshTriangle.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// An interior edge as seen from the split vertex it leaves: the other end,
// its sharpness and the vertex of the opened mesh that holds it.
struct EdgeAtSplit {
    uint32_t vertex;
    float sharpness;
    uint32_t copy;
};

class Opener {
public:
    Opener(const Model3D& mesh, const std::vector<MeshTriangle*>& triangles)
        : mesh(mesh), triangles(triangles), level(mesh.sharpness, triangles, mesh.positions.size()),
          boundaryEdges(mesh.positions.size(), 0), openedAt(mesh.positions.size(), 0),
          dart(mesh.positions.size(), false)
    {
    }

    // False when no edge opens.
    bool findOpenedEdges();
    void numberSides(std::vector<uint32_t>& indices, std::vector<uint32_t>& source);
    void tagCopies(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& source,
                   SharpnessTags& tags) const;

private:
    size_t indexOf(const MeshTriangle* t) const { return size_t(t - triangles[0]); }
    float copySharpness(uint32_t v, uint32_t copy) const;
    void ruleCreaseWeights(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& source,
                           SharpnessTags& tags) const;

    const Model3D& mesh;
    const std::vector<MeshTriangle*>& triangles;
    SharpnessLevel level;
    std::vector<int> boundaryEdges;
    std::vector<int> openedAt;
    // Interior vertices whose only tagged edge is infinitely sharp.
    std::vector<bool> dart;
    std::unordered_set<uint64_t> opened;
    // Per split vertex, its interior edges.
    std::unordered_map<uint32_t, std::vector<EdgeAtSplit>> edgesAt;
};

// Every infinitely sharp interior edge is a candidate; candidates with an end
// that is neither a dart nor has two opened or boundary edges are dropped
// until none is. An edge between two darts stays closed: its two sides
// would be two edges between the same vertices.
bool Opener::findOpenedEdges()
{
    std::vector<std::pair<uint32_t, uint32_t>> candidates;
    std::vector<int> taggedEdges(mesh.positions.size(), 0);
    for (const MeshTriangle* t : triangles) {
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = t->vertex[j], b = t->vertex[(j + 1) % 3];
            if (!t->neighbour[j]) {
                ++boundaryEdges[a];
                ++boundaryEdges[b];
                continue;
            }
            if (a > b || level.edge(a, b) <= 0.0f)
                continue;
            ++taggedEdges[a];
            ++taggedEdges[b];
            if (level.edge(a, b) >= infiniteSharpness)
                candidates.emplace_back(a, b);
        }
    }
    for (size_t v = 0; v < dart.size(); ++v)
        dart[v] = boundaryEdges[v] == 0 && taggedEdges[v] == 1 && level.vertex(uint32_t(v)) <= 0.0f;
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const std::pair<uint32_t, uint32_t>& e) {
                                        return dart[e.first] && dart[e.second];
                                    }),
                     candidates.end());
    for (;;) {
        openedAt.assign(openedAt.size(), 0);
        for (const auto& e : candidates) {
            ++openedAt[e.first];
            ++openedAt[e.second];
        }
        const auto split = [&](uint32_t v) { return openedAt[v] + boundaryEdges[v] >= 2 || dart[v]; };
        const size_t before = candidates.size();
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const std::pair<uint32_t, uint32_t>& e) {
                                            return !split(e.first) || !split(e.second);
                                        }),
                         candidates.end());
        if (candidates.size() == before)
            break;
    }
    for (const auto& e : candidates)
        opened.insert(edgeKey(e.first, e.second));
    return !opened.empty();
}

// The corners of a vertex around which the faces connect without crossing an
// opened edge form one side (union-find over the corners); every side of a
// vertex with opened edges is a vertex of the opened mesh.
void Opener::numberSides(std::vector<uint32_t>& indices, std::vector<uint32_t>& source)
{
    std::vector<uint32_t> root(3 * triangles.size());
    std::iota(root.begin(), root.end(), 0u);
    const auto find = [&](uint32_t c) {
        while (root[c] != c)
            c = root[c] = root[root[c]];
        return c;
    };
    const auto join = [&](uint32_t c, uint32_t d) { root[find(c)] = find(d); };
    TriangleTopology topology;
    for (size_t ti = 0; ti < triangles.size(); ++ti) {
        const MeshTriangle& t = *triangles[ti];
        for (int j = 0; j < 3; ++j) {
            const MeshTriangle* n = t.neighbour[j];
            const uint32_t a = t.vertex[j], b = t.vertex[(j + 1) % 3];
            if (!n || opened.count(edgeKey(a, b)))
                continue;
            const uint32_t base = uint32_t(3 * indexOf(n));
            join(uint32_t(3 * ti + j), base + uint32_t(topology.vertexIndexIn(*n, a)));
            join(uint32_t(3 * ti + (j + 1) % 3), base + uint32_t(topology.vertexIndexIn(*n, b)));
        }
    }
    const size_t vertexCount = mesh.positions.size();
    source.resize(vertexCount);
    std::iota(source.begin(), source.end(), 0u);
    std::vector<bool> numbered(vertexCount, false);
    std::unordered_map<uint32_t, uint32_t> sideVertex;
    indices = mesh.indices;
    for (size_t c = 0; c < 3 * triangles.size(); ++c) {
        const uint32_t v = triangles[c / 3]->vertex[c % 3];
        if (openedAt[v] == 0)
            continue;
        const auto inserted = sideVertex.emplace(find(uint32_t(c)), v);
        if (inserted.second && numbered[v]) {
            inserted.first->second = uint32_t(source.size());
            source.push_back(v);
        }
        numbered[v] = true;
        indices[c] = inserted.first->second;
    }
    for (size_t c = 0; c < 3 * triangles.size(); ++c) {
        const MeshTriangle& t = *triangles[c / 3];
        const int i = int(c % 3);
        if (openedAt[t.vertex[i]] > 0 && t.neighbour[i]) {
            const uint32_t b = t.vertex[(i + 1) % 3];
            edgesAt[t.vertex[i]].push_back({b, level.edge(t.vertex[i], b), indices[c]});
        }
    }
}

// The vertex sharpness of copy `copy` of split vertex v (0 for none). A
// permanent corner gives infinite. A vertex that is a corner only while its
// semi-sharp edges and its own finite sharpness last (items) stays one for K
// steps after the step in which the last of them runs out, K = ceil(max) - 1
// under the uniform method, and that step blends the corner and crease rules
// by W, the mean over the items still sharp at level K of what is left of
// them. The copy holds its own semi-sharp edges C of those; a vertex
// sharpness K + y with mean(C, y) = W keeps it a corner as long and blends
// its step by the same W.
float Opener::copySharpness(uint32_t v, uint32_t copy) const
{
    const float vs = level.vertex(v);
    const std::vector<EdgeAtSplit>& edges = edgesAt.at(v);
    int infiniteEdges = boundaryEdges[v];
    std::vector<float> items;
    for (const EdgeAtSplit& e : edges) {
        infiniteEdges += e.sharpness >= infiniteSharpness ? 1 : 0;
        if (isSemiSharp(e.sharpness))
            items.push_back(e.sharpness);
    }
    if (vs >= infiniteSharpness || infiniteEdges >= 3)
        return infiniteSharpness;
    if (vs > 0.0f)
        items.push_back(vs);
    if (items.empty())
        return 0.0f;
    const float K = std::ceil(*std::max_element(items.begin(), items.end())) - 1.0f;
    double sum = 0.0;
    int count = 0;
    for (float s : items) {
        if (s > K) {
            sum += double(s - K);
            ++count;
        }
    }
    const double W = sum / double(count);
    double own = 0.0;
    int ownCount = 0;
    for (const EdgeAtSplit& e : edges) {
        if (e.copy == copy && isSemiSharp(e.sharpness) && e.sharpness > K) {
            own += double(e.sharpness - K);
            ++ownCount;
        }
    }
    const double y = std::min(1.0, std::max(W * double(ownCount + 1) - own, 1e-6));
    return K + float(y);
}

void Opener::tagCopies(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& source,
                       SharpnessTags& tags) const
{
    tags.method = mesh.sharpness.method;
    std::unordered_map<uint64_t, size_t> cornerOf;  // a tagged edge's first corner, running from a to b
    for (const SharpEdge& e : mesh.sharpness.edges)
        cornerOf.emplace(edgeKey(e.a, e.b), SIZE_MAX);
    for (size_t c = 0; c < mesh.indices.size() / 3 * 3; ++c) {
        const auto found = cornerOf.find(edgeKey(mesh.indices[c], mesh.indices[c / 3 * 3 + (c + 1) % 3]));
        if (found != cornerOf.end() && found->second == SIZE_MAX)
            found->second = c;
    }
    for (const SharpEdge& e : mesh.sharpness.edges) {
        const uint64_t k = edgeKey(e.a, e.b);
        const size_t c = cornerOf.at(k);
        if (opened.count(k))
            continue;
        if (c == SIZE_MAX) {
            tags.edges.push_back(e);  // no edge of the mesh: without effect, as in the mesh
            continue;
        }
        const uint32_t a = indices[c], b = indices[c / 3 * 3 + (c + 1) % 3];
        const bool sameWay = mesh.indices[c] == e.a;
        tags.edges.push_back({sameWay ? a : b, sameWay ? b : a, e.sharpness});
    }
    for (const SharpCorner& c : mesh.sharpness.corners)
        if (c.vertex >= openedAt.size() || openedAt[c.vertex] == 0)
            tags.corners.push_back(c);
    for (uint32_t copy = 0; copy < source.size(); ++copy) {
        if (openedAt[source[copy]] == 0)
            continue;
        const float s = copySharpness(source[copy], copy);
        if (s > 0.0f)
            tags.corners.push_back({copy, s});
    }
    for (uint32_t v = 0; v < openedAt.size(); ++v)
        if (dart[v] && openedAt[v] > 0)
            tags.slitDarts.push_back(v);
    ruleCreaseWeights(indices, source, tags);
}

// A boundary vertex of valence above 7 weighs its interior edges with the
// crease weights of its valence (usesCreaseWeights). Every copy of a split
// vertex lies on the boundary of the opened mesh, with one edge more than
// its side has faces; where that fan would decide otherwise than the
// vertex's, the copy gets the vertex's decision as its rule, so that the
// opened mesh refines to the same surface.
void Opener::ruleCreaseWeights(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& source,
                               SharpnessTags& tags) const
{
    std::vector<int> valence(mesh.positions.size(), 0), sideFaces(source.size(), 0);
    for (size_t c = 0; c < 3 * triangles.size(); ++c) {
        valence[triangles[c / 3]->vertex[c % 3]] = triangles[c / 3]->valence[c % 3];
        ++sideFaces[indices[c]];
    }
    for (uint32_t copy = 0; copy < source.size(); ++copy) {
        const uint32_t v = source[copy];
        if (openedAt[v] == 0)
            continue;
        const int k = boundaryEdges[v] > 0 && usesCreaseWeights(CornerBoundary, valence[v]) ? valence[v] : 0;
        const int copyValence = sideFaces[copy] + 1;
        const int own = usesCreaseWeights(CornerBoundary, copyValence) ? copyValence : 0;
        if (k != own)
            tags.creaseWeights.push_back({copy, k});
    }
}

} // namespace

std::unique_ptr<Model3D> SideSplit::open(const Model3D& mesh, std::vector<uint32_t>* sourceVertex)
{
    if (sourceVertex)
        sourceVertex->clear();
    if (mesh.sharpness.edges.empty() || !indicesWithinVertexCount(mesh.indices, mesh.positions.size()))
        return nullptr;
    TriangleTopology topology;
    LinkedTriangles linked;
    const std::vector<MeshTriangle*>& triangles = linked.records;
    if (!topology.buildTopology(mesh.indices, linked.records) || !topology.linksAreMutual(triangles)) {
        std::printf("SideSplit: the mesh's triangles cannot be linked, no edge is opened!\n");
        return nullptr;
    }
    Opener opener(mesh, triangles);
    if (!opener.findOpenedEdges())
        return nullptr;
    std::unique_ptr<Model3D> out(new Model3D());
    std::vector<uint32_t> source;
    opener.numberSides(out->indices, source);
    opener.tagCopies(out->indices, source, out->sharpness);

    for (uint32_t v : source)
        out->positions.push_back(mesh.positions[v]);
    out->computeNormals();
    // Vertices that keep their number and have no other copy keep their normal.
    std::vector<int> copies(mesh.positions.size(), 0);
    for (uint32_t v : source)
        ++copies[v];
    for (size_t v = 0; v < mesh.positions.size() && v < mesh.normals.size(); ++v)
        if (copies[v] == 1)
            out->normals[v] = mesh.normals[v];
    out->polyType = mesh.polyType;
    *out->boundingBox = *mesh.boundingBox;
    out->origin = mesh.origin;
    for (const NamedMaterial* m : mesh.materials)
        out->materials.push_back(new NamedMaterial(m->name, new Material(*m->material)));
    out->setUserValue(mesh.userValue());
    out->setUserFactor(mesh.userFactor());
    if (sourceVertex)
        sourceVertex->swap(source);
    return out;
}
