/*
 * Finds the limit masks of one vertex by refining a small copy of its surroundings instead of the
 * whole mesh. The constructor indexes triangles and tagged edges by vertex, and those tables are
 * only read afterwards. A query cuts out the triangles near the vertex and gives each local vertex
 * a row of weights. It then alternates a Loop step with a trim back to the nearby triangles until
 * the tags at the vertex have settled. The masks found there are multiplied through the rows,
 * which turns them into weights over the mesh's own vertices.
 */
#include "prep/refine/SettledLimit.h"

#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"
#include "prep/VertexTriangles.h"

#include <algorithm>
#include <memory>

namespace {

// The neighbourhood being refined: its triangles, the weight vector of each
// vertex over the vertices of the level asked for, its tags and the vertex.
struct Neighbourhood {
    std::vector<uint32_t> indices;
    size_t vertexCount = 0;
    // Columns per row of weights: the vertex count at the start. It stays fixed while vertexCount
    // changes from step to step, so column k means the same starting vertex throughout.
    size_t width = 0;
    std::vector<double> weights;
    SharpnessTags tags;
    uint32_t vertex = 0;
};

// Receives the masks of one Loop step and writes the resulting rows. Vertex points fill the first
// vertexCount rows under their old numbers, and edge points follow in the order of the calls. The
// input is held by reference and must stay unchanged during the step.
class WeightVectors : public LoopStepTarget {
public:
    WeightVectors(const std::vector<double>& in, size_t width, size_t vertexCount)
        : in(in), width(width), out(vertexCount * width, 0.0)
    {
    }
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override { accumulate(mask, v * width); }
    void edgePoint(const std::vector<WeightedVertex>& mask) override
    {
        // Growing may move the storage, so accumulate is handed an offset and takes its pointer
        // after the resize. The new row must be zero because accumulate adds to it.
        out.resize(out.size() + width, 0.0);
        accumulate(mask, out.size() - width);
    }

    const std::vector<double>& in;
    const size_t width;
    std::vector<double> out;

private:
    void accumulate(const std::vector<WeightedVertex>& mask, size_t first)
    {
        double* sum = &out[first];
        for (const WeightedVertex& term : mask) {
            const double* vector = &in[term.vertex * width];
            for (size_t k = 0; k < width; ++k)
                sum[k] += vector[k] * double(term.weight);
        }
    }
};

// Scans the tags directly, since the tables behind SettledLimit::unsettled describe the starting
// level and not the refined neighbourhood.
bool unsettledIn(const SharpnessTags& tags, uint32_t v)
{
    for (const SharpCorner& c : tags.corners)
        if (c.vertex == v && isSemiSharp(c.sharpness))
            return true;
    for (const SharpEdge& e : tags.edges)
        if ((e.a == v || e.b == v) && isSemiSharp(e.sharpness))
            return true;
    return false;
}

// Keeps the triangles that touch the vertex or one of its neighbours, and
// the vertices and tags they use, each in its order.
void keepNearVertex(Neighbourhood& n)
{
    const size_t triangles = n.indices.size() / 3;
    // Two passes are needed: the marks of the vertex and its neighbours must be complete before a
    // triangle can be judged by them.
    std::vector<uint8_t> near(n.vertexCount, 0);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* c = &n.indices[3 * t];
        if (c[0] == n.vertex || c[1] == n.vertex || c[2] == n.vertex)
            near[c[0]] = near[c[1]] = near[c[2]] = 1;
    }
    std::vector<uint32_t> kept;
    std::vector<bool> used(n.vertexCount, false);
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* c = &n.indices[3 * t];
        if (!near[c[0]] && !near[c[1]] && !near[c[2]])
            continue;
        for (int i = 0; i < 3; ++i) {
            kept.push_back(c[i]);
            used[c[i]] = true;
        }
    }
    std::vector<uint32_t> number(n.vertexCount, 0);
    size_t count = 0;
    // Rows move down in place. This works because count never exceeds v, so a row is read before
    // anything overwrites it. With vertices 0, 2 and 3 used, row 2 moves to row 1 and row 3 to row
    // 2.
    for (size_t v = 0; v < n.vertexCount; ++v) {
        if (!used[v])
            continue;
        number[v] = uint32_t(count);
        if (count != v)
            std::copy_n(&n.weights[v * n.width], n.width, &n.weights[count * n.width]);
        ++count;
    }
    for (uint32_t& v : kept)
        v = number[v];
    n.tags.keepVertices(used, number);
    n.indices.swap(kept);
    n.vertex = number[n.vertex];
    n.vertexCount = count;
    n.weights.resize(count * n.width);
}

// Multiplies a mask over the refined vertices by their rows. Column k belongs to vertices[k], a
// mapping that trimming leaves intact because it renumbers rows and not columns.
void compose(const std::vector<WeightedVertex>& mask, const Neighbourhood& n, const std::vector<uint32_t>& vertices,
             double scale, std::vector<PreciseWeightedVertex>& out)
{
    std::vector<double> sum(n.width, 0.0);
    for (const WeightedVertex& term : mask) {
        const double* vector = &n.weights[term.vertex * n.width];
        for (size_t k = 0; k < n.width; ++k)
            sum[k] += vector[k] * double(term.weight);
    }
    out.clear();
    for (size_t k = 0; k < n.width; ++k)
        if (sum[k] != 0.0)
            out.push_back({scale * sum[k], vertices[k]});
}

} // namespace

SettledLimit::SettledLimit(const std::vector<uint32_t>& indices_, size_t vertexCount, const SharpnessTags& tags_)
    : indices(indices_), tags(tags_)
{
    listVertexTriangles(indices, vertexCount, fanStart, fanTriangles);
    // Counts are stored one place later so that the running sum yields start offsets. Edges (0,1)
    // and (1,2) on three vertices count as 0, 1, 2, 1 and sum to 0, 1, 3, 4. The filling pass
    // below must skip the same edges as this one, or the offsets no longer match.
    tagStart.assign(vertexCount + 1, 0);
    for (const SharpEdge& e : tags.edges)
        if (std::max(e.a, e.b) < vertexCount) {
            ++tagStart[size_t(e.a) + 1];
            ++tagStart[size_t(e.b) + 1];
        }
    for (size_t v = 1; v < tagStart.size(); ++v)
        tagStart[v] += tagStart[v - 1];
    tagEdges.resize(tagStart.back());
    std::vector<uint32_t> nextTag(tagStart.begin(), tagStart.end() - 1);
    for (size_t n = 0; n < tags.edges.size(); ++n)
        if (std::max(tags.edges[n].a, tags.edges[n].b) < vertexCount) {
            tagEdges[nextTag[tags.edges[n].a]++] = uint32_t(n);
            tagEdges[nextTag[tags.edges[n].b]++] = uint32_t(n);
        }
    // When a vertex is tagged more than once, the last tag counts.
    vertexSharpness.assign(vertexCount, 0.0f);
    for (const SharpCorner& c : tags.corners)
        if (c.vertex < vertexCount)
            vertexSharpness[c.vertex] = c.sharpness;
}

bool SettledLimit::unsettled(uint32_t v) const
{
    if (size_t(v) >= vertexSharpness.size())
        return false;
    if (isSemiSharp(vertexSharpness[v]))
        return true;
    for (uint32_t k = tagStart[v]; k < tagStart[size_t(v) + 1]; ++k)
        if (isSemiSharp(tags.edges[tagEdges[k]].sharpness))
            return true;
    return false;
}

// v must be below the constructor's vertexCount. On failure masks is left as it was. A vertex in
// no triangle gives false.
bool SettledLimit::limitMasks(uint32_t v, PreciseLimitMasks& masks) const
{
    // The triangles that touch v or a neighbour of v, in mesh order, their
    // vertices numbered in mesh order.
    std::vector<uint32_t> vertices;
    for (uint32_t k = fanStart[v]; k < fanStart[size_t(v) + 1]; ++k)
        vertices.insert(vertices.end(), &indices[3 * size_t(fanTriangles[k])], &indices[3 * size_t(fanTriangles[k])] + 3);
    // Neighbours share triangles, so this list holds repeats until it is sorted and made unique.
    std::vector<uint32_t> triangles;
    for (uint32_t u : vertices)
        triangles.insert(triangles.end(), fanTriangles.begin() + fanStart[u], fanTriangles.begin() + fanStart[u + 1]);
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    vertices.clear();
    for (uint32_t t : triangles)
        vertices.insert(vertices.end(), &indices[3 * size_t(t)], &indices[3 * size_t(t)] + 3);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    // Meaningful only for a vertex in the list; for another it would return the place of the next
    // larger one, hence the isLocal tests below.
    auto local = [&](uint32_t u) {
        return uint32_t(std::lower_bound(vertices.begin(), vertices.end(), u) - vertices.begin());
    };
    auto isLocal = [&](uint32_t u) { return std::binary_search(vertices.begin(), vertices.end(), u); };

    Neighbourhood n;
    for (uint32_t t : triangles)
        for (int i = 0; i < 3; ++i)
            n.indices.push_back(local(indices[3 * size_t(t) + i]));
    n.vertexCount = n.width = vertices.size();
    // Starts as the identity matrix: before any step, each vertex is exactly itself.
    n.weights.assign(n.width * n.width, 0.0);
    for (size_t k = 0; k < n.width; ++k)
        n.weights[k * n.width + k] = 1.0;
    n.vertex = local(v);
    n.tags.method = tags.method;
    // An edge with both ends in the neighbourhood is listed at each end, so repeats are removed to
    // tag it once.
    std::vector<uint32_t> tagged;
    for (uint32_t u : vertices)
        tagged.insert(tagged.end(), tagEdges.begin() + tagStart[u], tagEdges.begin() + tagStart[u + 1]);
    std::sort(tagged.begin(), tagged.end());
    tagged.erase(std::unique(tagged.begin(), tagged.end()), tagged.end());
    for (uint32_t e : tagged) {
        const SharpEdge& edge = tags.edges[e];
        if (isLocal(edge.a) && isLocal(edge.b))
            n.tags.edges.push_back({local(edge.a), local(edge.b), edge.sharpness});
    }
    for (uint32_t u : vertices)
        if (vertexSharpness[u] != 0.0f)
            n.tags.corners.push_back({local(u), vertexSharpness[u]});
    for (const CreaseWeightRule& r : tags.creaseWeights)
        if (isLocal(r.vertex))
            n.tags.creaseWeights.push_back({local(r.vertex), r.valence});
    for (unsigned u : tags.slitDarts)
        if (isLocal(u))
            n.tags.slitDarts.push_back(local(u));

    double scale = 1.0;
    // Under the uniform method a sharpness of 2.5 takes three steps, leaving scale at 8. Around a
    // regular interior vertex the neighbourhood has 19 vertices and 42 edges, so a step gives 61
    // rows and the trim returns to 19.
    for (int step = 0; step < maxSteps && unsettledIn(n.tags, n.vertex); ++step) {
        WeightVectors target(n.weights, n.width, n.vertexCount);
        std::vector<uint32_t> refined;
        SharpnessTags refinedTags;
        if (!loopStep(n.indices, n.vertexCount, target, refined, &n.tags, &refinedTags))
            return false;
        // Set explicitly so that the next step decays the sharpness by the same method.
        refinedTags.method = n.tags.method;
        n.tags = std::move(refinedTags);
        n.indices.swap(refined);
        // Must wait until loopStep is done, as target reads n.weights through its reference. The
        // row count then gives the new vertexCount, and n.vertex is still valid because vertex
        // points keep their numbers until the trim.
        n.weights.swap(target.out);
        n.vertexCount = n.weights.size() / n.width;
        keepNearVertex(n);
        scale *= 2.0;
    }

    TriangleTopology topology;
    LinkedTriangles owner;
    const std::vector<MeshTriangle*>& linked = owner.records;
    if (!topology.buildTopology(n.indices, owner.records))
        return false;
    std::unique_ptr<SharpnessLevel> sharpness;
    if (!n.tags.empty())
        sharpness.reset(new SharpnessLevel(n.tags, linked, n.vertexCount));
    // Takes a plain pointer, so sharpness is declared first and outlives the masks.
    const LoopMasks loopMasks(sharpness && !sharpness->empty() ? sharpness.get() : nullptr);
    LimitMasks limit;
    bool ok = false;
    // One corner at the vertex is enough, so the search ends at the first triangle that has it.
    for (const MeshTriangle* t : linked) {
        const int i = t->vertex[0] == n.vertex ? 0 : t->vertex[1] == n.vertex ? 1 : t->vertex[2] == n.vertex ? 2 : -1;
        if (i < 0)
            continue;
        ok = loopMasks.limitMasks(*t, i, limit);
        break;
    }
    if (!ok)
        return false;
    // Position weights form an average and need no scaling; only the tangents shrink with the
    // steps.
    compose(limit.position, n, vertices, 1.0, masks.position);
    compose(limit.tangent1, n, vertices, scale, masks.tangent1);
    compose(limit.tangent2, n, vertices, scale, masks.tangent2);
    return true;
}
