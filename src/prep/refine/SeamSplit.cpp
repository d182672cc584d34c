#include "prep/refine/SeamSplit.h"

#include "prep/CornerType.h"
#include "prep/scheme/LoopScheme.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace {

uint64_t pairKey(uint32_t a, uint32_t b)
{
    return (uint64_t(a) << 32) | b;
}

uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return a < b ? pairKey(a, b) : pairKey(b, a);
}

}  // namespace

bool SeamSplit::fits(const Model3D& mesh)
{
    if (mesh.texCoordIndices.empty() && mesh.texCoords.empty())
        return true;
    if (mesh.texCoordIndices.size() != mesh.indices.size() || mesh.texCoords.size() % 2 != 0)
        return false;
    const size_t pairs = mesh.texCoords.size() / 2;
    for (uint32_t t : mesh.texCoordIndices) {
        if (t >= pairs)
            return false;
    }
    return true;
}

namespace {

// Per corner, the number of its (vertex, texture index) pair, pairs in
// order of first use.
std::vector<uint32_t> pairsOfCorners(const Model3D& mesh)
{
    std::unordered_map<uint64_t, uint32_t> pairOf;
    std::vector<uint32_t> pairs;
    pairs.reserve(mesh.indices.size());
    for (size_t c = 0; c < mesh.indices.size(); ++c) {
        const uint64_t key = pairKey(mesh.indices[c], mesh.texCoordIndices[c]);
        pairs.push_back(pairOf.emplace(key, uint32_t(pairOf.size())).first->second);
    }
    return pairs;
}

uint32_t findRoot(std::vector<uint32_t>& parent, uint32_t c)
{
    while (parent[c] != c)
        c = parent[c] = parent[parent[c]];
    return c;
}

// The fans of the corners: corners of one vertex in two triangles that share
// an edge with the same pair at both of its ends (an edge that is no seam)
// join one fan. A pair used by fans that no such edge connects is split
// into one value per fan, as OpenSubdiv does with a face-varying value
// shared by disjoint spans of faces around a vertex: each fan then ends at
// seams on both sides, a boundary of its own. Returns per corner the first
// corner of its fan.
std::vector<uint32_t> fansOfCorners(const std::vector<uint32_t>& pairs)
{
    std::vector<uint32_t> parent(pairs.size());
    for (uint32_t c = 0; c < parent.size(); ++c)
        parent[c] = c;
    std::unordered_map<uint64_t, uint32_t> firstSideOf;  // edge of pairs -> corner at its lower pair's end
    for (uint32_t c = 0; c < pairs.size(); ++c) {
        const uint32_t next = c / 3 * 3 + (c + 1) % 3;
        const bool lowFirst = pairs[c] < pairs[next];
        const uint32_t low = lowFirst ? c : next, high = lowFirst ? next : c;
        const auto inserted = firstSideOf.emplace(edgeKey(pairs[c], pairs[next]), low);
        if (inserted.second)
            continue;
        // The other triangle's corners at the same two pairs.
        const uint32_t otherLow = inserted.first->second;
        const uint32_t otherHigh = pairs[otherLow / 3 * 3 + (otherLow + 1) % 3] == pairs[high]
                                       ? otherLow / 3 * 3 + (otherLow + 1) % 3
                                       : otherLow / 3 * 3 + (otherLow + 2) % 3;
        parent[findRoot(parent, low)] = findRoot(parent, otherLow);
        parent[findRoot(parent, high)] = findRoot(parent, otherHigh);
    }
    std::vector<uint32_t> fans(pairs.size());
    std::vector<uint32_t> first(pairs.size(), UINT32_MAX);
    for (uint32_t c = 0; c < pairs.size(); ++c) {
        uint32_t& f = first[findRoot(parent, c)];
        if (f == UINT32_MAX)
            f = c;
        fans[c] = f;
    }
    return fans;
}

// The opened mesh's vertices: one per fan of a distinct (vertex, texture
// index) pair, in order of first use. Returns per vertex whether its pair is
// split into several fans.
std::vector<bool> numberCopies(const Model3D& mesh, Model3D& out, std::vector<uint32_t>& source)
{
    const std::vector<uint32_t> pairs = pairsOfCorners(mesh);
    const std::vector<uint32_t> fans = fansOfCorners(pairs);
    std::unordered_map<uint32_t, uint32_t> copyOf;
    std::vector<uint32_t> pairOfCopy, copiesOfPair(pairs.size(), 0);
    out.indices.reserve(mesh.indices.size());
    for (size_t c = 0; c < mesh.indices.size(); ++c) {
        const uint32_t t = mesh.texCoordIndices[c];
        const auto inserted = copyOf.emplace(fans[c], uint32_t(source.size()));
        if (inserted.second) {
            source.push_back(mesh.indices[c]);
            out.positions.emplace_back(mesh.texCoords[2 * t], mesh.texCoords[2 * t + 1], 0.0f);
            pairOfCopy.push_back(pairs[c]);
            ++copiesOfPair[pairs[c]];
        }
        out.indices.push_back(inserted.first->second);
    }
    std::vector<bool> split(source.size());
    for (size_t v = 0; v < split.size(); ++v)
        split[v] = copiesOfPair[pairOfCopy[v]] > 1;
    return split;
}

// Per opened edge (both directions as one), the number of triangles using it.
std::unordered_map<uint64_t, int> edgeUses(const std::vector<uint32_t>& indices)
{
    std::unordered_map<uint64_t, int> uses;
    for (size_t c = 0; c < indices.size(); ++c)
        ++uses[edgeKey(indices[c], indices[c / 3 * 3 + (c + 1) % 3])];
    return uses;
}

// The mesh's tags on the copies: an edge on every opened edge between copies
// of its ends, a vertex on every copy.
void carryTags(const Model3D& mesh, const std::vector<uint32_t>& source,
               const std::unordered_map<uint64_t, int>& uses, SharpnessTags& tags)
{
    std::unordered_map<uint64_t, float> edgeSharpness;
    for (const SharpEdge& e : mesh.sharpness.edges)
        edgeSharpness[edgeKey(e.a, e.b)] = e.sharpness;
    for (const auto& use : uses) {
        const uint32_t a = uint32_t(use.first >> 32), b = uint32_t(use.first);
        const auto found = edgeSharpness.find(edgeKey(source[a], source[b]));
        if (found != edgeSharpness.end())
            tags.edges.push_back({a, b, found->second});
    }
    std::unordered_map<uint32_t, float> cornerSharpness;
    for (const SharpCorner& c : mesh.sharpness.corners)
        cornerSharpness[c.vertex] = c.sharpness;
    for (uint32_t v = 0; v < source.size(); ++v) {
        const auto found = cornerSharpness.find(source[v]);
        if (found != cornerSharpness.end())
            tags.corners.push_back({v, found->second});
    }
    tags.method = mesh.sharpness.method;
}

// The vertices marked become infinitely sharp corners (any sharpness carried
// over is replaced).
void tagCorners(const std::vector<bool>& corner, SharpnessTags& tags)
{
    std::vector<SharpCorner> kept;
    for (const SharpCorner& c : tags.corners) {
        if (!corner[c.vertex])
            kept.push_back(c);
    }
    for (uint32_t v = 0; v < corner.size(); ++v) {
        if (corner[v])
            kept.push_back({v, SharpnessTags::infinite});
    }
    tags.corners.swap(kept);
}

// Copies on the boundary of their chart that only one triangle uses.
std::vector<bool> chartCorners(const std::vector<uint32_t>& indices, size_t vertexCount,
                               const std::unordered_map<uint64_t, int>& uses)
{
    std::vector<int> triangles(vertexCount, 0);
    std::vector<bool> onBoundary(vertexCount, false);
    for (uint32_t v : indices)
        ++triangles[v];
    for (const auto& use : uses) {
        if (use.second == 1) {
            onBoundary[use.first >> 32] = true;
            onBoundary[uint32_t(use.first)] = true;
        }
    }
    std::vector<bool> corner(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        corner[v] = onBoundary[v] && triangles[v] == 1;
    return corner;
}

void tagEverything(size_t vertexCount, const std::unordered_map<uint64_t, int>& uses, SharpnessTags& tags)
{
    tags = SharpnessTags();
    for (const auto& use : uses)
        tags.edges.push_back({uint32_t(use.first >> 32), uint32_t(use.first), SharpnessTags::infinite});
    for (uint32_t v = 0; v < vertexCount; ++v)
        tags.corners.push_back({v, SharpnessTags::infinite});
}

// Per vertex of a mesh with these edge uses: its valence (edges) and whether
// one of its edges bounds a single triangle.
void fansOfVertices(const std::unordered_map<uint64_t, int>& uses, size_t vertexCount, std::vector<int>& valence,
                    std::vector<bool>& boundary)
{
    valence.assign(vertexCount, 0);
    boundary.assign(vertexCount, false);
    for (const auto& use : uses) {
        for (uint32_t v : {uint32_t(use.first >> 32), uint32_t(use.first)}) {
            ++valence[v];
            if (use.second == 1)
                boundary[v] = true;
        }
    }
}

// A boundary vertex of valence above 7 weighs its interior edges with the
// crease weights of its valence (usesCreaseWeights). A copy on a seam is a
// boundary vertex of its chart with a fan of its own; where that fan would
// decide otherwise than the mesh's vertex, the copy gets the vertex's
// decision as its rule, so that the texture coordinates refine by the
// surface's rule there (and an interior vertex's copies by 3/8, 3/8, as
// OpenSubdiv's face-varying boundaries do).
void ruleCreaseWeights(const Model3D& mesh, const std::vector<uint32_t>& source,
                       const std::unordered_map<uint64_t, int>& uses, SharpnessTags& tags)
{
    std::vector<int> valence, copyValence;
    std::vector<bool> boundary, copyBoundary;
    fansOfVertices(edgeUses(mesh.indices), mesh.positions.size(), valence, boundary);
    fansOfVertices(uses, source.size(), copyValence, copyBoundary);
    for (uint32_t copy = 0; copy < source.size(); ++copy) {
        const uint32_t v = source[copy];
        const int k = boundary[v] && usesCreaseWeights(CornerBoundary, valence[v]) ? valence[v] : 0;
        const int own = copyBoundary[copy] && usesCreaseWeights(CornerBoundary, copyValence[copy])
                            ? copyValence[copy] : 0;
        if (k != own)
            tags.creaseWeights.push_back({copy, k});
    }
}

}  // namespace

std::unique_ptr<Model3D> SeamSplit::open(const Model3D& mesh, UvInterpolation rule,
                                         std::vector<uint32_t>* sourceVertex)
{
    if (sourceVertex)
        sourceVertex->clear();
    if (mesh.texCoordIndices.empty() && mesh.texCoords.empty())
        return nullptr;
    if (!fits(mesh)) {
        std::printf("Texture coordinates do not fit the triangles: the surface is drawn without them.\n");
        return nullptr;
    }
    std::unique_ptr<Model3D> out(new Model3D());
    std::vector<uint32_t> source;
    std::vector<bool> corners = numberCopies(mesh, *out, source);
    const std::unordered_map<uint64_t, int> uses = edgeUses(out->indices);
    if (rule == UvInterpolation::linear) {
        tagEverything(source.size(), uses, out->sharpness);
    } else {
        carryTags(mesh, source, uses, out->sharpness);
        if (rule == UvInterpolation::corners) {
            const std::vector<bool> chart = chartCorners(out->indices, source.size(), uses);
            for (size_t v = 0; v < corners.size(); ++v)
                corners[v] = corners[v] || chart[v];
        }
        tagCorners(corners, out->sharpness);
        ruleCreaseWeights(mesh, source, uses, out->sharpness);
    }
    out->normals.assign(source.size(), Vec3(0.0f, 0.0f, 1.0f));
    for (const Vec3& p : out->positions)
        out->boundingBox->extend(p);
    out->polyType = mesh.polyType;
    if (sourceVertex)
        sourceVertex->swap(source);
    return out;
}
