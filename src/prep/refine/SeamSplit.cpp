#include "prep/refine/SeamSplit.h"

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

// The opened mesh's vertices: one per distinct (vertex, texture index) of
// the corners, in order of first use.
void numberCopies(const Model3D& mesh, Model3D& out, std::vector<uint32_t>& source)
{
    std::unordered_map<uint64_t, uint32_t> copyOf;
    out.indices.reserve(mesh.indices.size());
    for (size_t c = 0; c < mesh.indices.size(); ++c) {
        const uint32_t t = mesh.texCoordIndices[c];
        const auto inserted = copyOf.emplace(pairKey(mesh.indices[c], t), uint32_t(source.size()));
        if (inserted.second) {
            source.push_back(mesh.indices[c]);
            out.positions.emplace_back(mesh.texCoords[2 * t], mesh.texCoords[2 * t + 1], 0.0f);
        }
        out.indices.push_back(inserted.first->second);
    }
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

// Copies on the boundary of their chart that only one triangle uses become
// corners (any sharpness carried over is replaced).
void tagChartCorners(const std::vector<uint32_t>& indices, size_t vertexCount,
                     const std::unordered_map<uint64_t, int>& uses, SharpnessTags& tags)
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
    std::vector<SharpCorner> kept;
    for (const SharpCorner& c : tags.corners) {
        if (!(onBoundary[c.vertex] && triangles[c.vertex] == 1))
            kept.push_back(c);
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        if (onBoundary[v] && triangles[v] == 1)
            kept.push_back({v, SharpnessTags::infinite});
    }
    tags.corners.swap(kept);
}

void tagEverything(size_t vertexCount, const std::unordered_map<uint64_t, int>& uses, SharpnessTags& tags)
{
    tags = SharpnessTags();
    for (const auto& use : uses)
        tags.edges.push_back({uint32_t(use.first >> 32), uint32_t(use.first), SharpnessTags::infinite});
    for (uint32_t v = 0; v < vertexCount; ++v)
        tags.corners.push_back({v, SharpnessTags::infinite});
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
    numberCopies(mesh, *out, source);
    const std::unordered_map<uint64_t, int> uses = edgeUses(out->indices);
    if (rule == UvInterpolation::linear) {
        tagEverything(source.size(), uses, out->sharpness);
    } else {
        carryTags(mesh, source, uses, out->sharpness);
        if (rule == UvInterpolation::corners)
            tagChartCorners(out->indices, source.size(), uses, out->sharpness);
    }
    out->normals.assign(source.size(), Vec3(0.0f, 0.0f, 1.0f));
    for (const Vec3& p : out->positions)
        out->boundingBox->extend(p);
    out->polyType = mesh.polyType;
    if (sourceVertex)
        sourceVertex->swap(source);
    return out;
}
