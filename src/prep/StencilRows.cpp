#include "prep/StencilRows.h"

#include "framework/HugePages.h"
#include "prep/EdgeMap.h"
#include "prep/LoopMasks.h"
#include "prep/LoopRefinement.h"
#include "prep/LoopScheme.h"
#include "prep/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <memory>

namespace {

int roundUpToFour(int n)
{
    return n <= 0 ? 0 : (n + 3) / 4 * 4;
}

// Rows are collected first, each as a run of one shared pool, and written
// once the strides are known.
template <typename Entry>
struct RowPool {
    std::vector<Entry> entries;
    std::vector<size_t> start;
    std::vector<uint32_t> length;

    // Room for the rows and entries expected, so that growing copies nothing.
    void reserve(size_t rows, size_t entryCount)
    {
        HugePages::reserve(start, rows);
        HugePages::reserve(length, rows);
        HugePages::reserve(entries, entryCount);
    }
    void resize(size_t rows)
    {
        start.resize(rows, 0);
        length.resize(rows, 0);
    }
    void set(size_t r, const std::vector<Entry>& row)
    {
        start[r] = entries.size();
        length[r] = uint32_t(row.size());
        entries.insert(entries.end(), row.begin(), row.end());
    }
    size_t rows() const { return start.size(); }
    size_t longest() const { return length.empty() ? 0 : *std::max_element(length.begin(), length.end()); }
};

// Ring flags of the normal rows.
enum RingFlag : signed char { RingNotWritten = 0, RingClosed = -1, RingOpen = -2 };

// The weight rows are the masks of the CPU step, taken through its own
// traversal; the normal rows follow from the refined numbering.
//
// When the strides follow from the largest valence alone (every vertex mask
// holds at most the vertex and its ring, every ring fits), the rows go
// straight into the final arrays (direct); otherwise, or when a row turns
// out longer after all (overflowed), they are pooled first and written once
// the longest is known.
class StencilRowBuilder : public LoopStepTarget {
public:
    StencilRowBuilder(size_t vertexCount, const SharpnessLevel* sharpness, bool tryDirect)
        : vertexCount(vertexCount), masks(useLoopWeights, sharpness), tryDirect(tryDirect)
    {
    }

    bool build(const std::vector<MeshTriangle*>& triangles, StencilRows& rows);
    // A direct build met a row longer than its stride; rows is incomplete.
    bool overflowed() const { return overflow; }

    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override
    {
        if (direct)
            writeVertexRow(v, mask);
        else
            vertexRows.set(v, mask);
    }
    void edgePoint(const std::vector<WeightedVertex>& mask) override
    {
        if (direct) {
            const size_t r = out->vertexRows.size() / vertexStride;
            out->vertexRows.resize(out->vertexRows.size() + vertexStride, 0.0f);
            writeVertexRow(r, mask);
            return;
        }
        const size_t r = vertexRows.rows();
        vertexRows.resize(r + 1);
        vertexRows.set(r, mask);
    }

private:
    bool collectNormalRows(const std::vector<MeshTriangle*>& triangles);
    bool cornerRing(const MeshTriangle& t, int i, std::vector<uint32_t>& ring, bool& closed) const;
    bool edgeRing(const MeshTriangle& t, int j, std::vector<uint32_t>& ring, bool& closed) const;
    bool addNormalRow(size_t r, const MeshTriangle& t, int k, bool corner);
    bool toEdgePoints(uint32_t v, std::vector<uint32_t>& ring) const;
    bool edgePoint(uint32_t a, uint32_t b, uint32_t& number) const;
    void write(int largestValence, StencilRows& rows) const;
    void startDirect(int largestValence, size_t triangleCount, StencilRows& rows);
    void writeVertexRow(size_t r, const std::vector<WeightedVertex>& mask);
    void writeNormalRow(size_t r, const std::vector<uint32_t>& ring, RingFlag flag);

    size_t vertexCount;
    TriangleTopology topology;
    LoopMasks masks;
    bool tryDirect;
    bool direct = false;
    bool overflow = false;
    size_t vertexStride = 0, normalStride = 0;
    StencilRows* out = nullptr;
    EdgeMap edges;
    RowPool<WeightedVertex> vertexRows;
    RowPool<uint32_t> normalRows;
    std::vector<signed char> ringFlags;
    std::vector<uint32_t> ring;  // scratch
};

bool StencilRowBuilder::build(const std::vector<MeshTriangle*>& triangles, StencilRows& rows)
{
    int largestValence = -1;
    for (const MeshTriangle* t : triangles)
        largestValence = std::max({largestValence, int(t->valence[0]), int(t->valence[1]), int(t->valence[2])});
    // A closed mesh has 3/2 edges per triangle; a vertex mask holds the
    // vertex and its ring (about 7 entries), an edge mask 4 or 2, a normal
    // ring 4 to 6 and about 6 entries.
    const size_t expectedRows = vertexCount + triangles.size() * 3 / 2 + 3;
    // A ring has at most as many points as the largest valence, an edge
    // point's ring 6; a vertex mask at most the vertex and its ring.
    direct = tryDirect && largestValence >= 6;
    if (direct) {
        startDirect(largestValence, triangles.size(), rows);
    } else {
        vertexRows.reserve(expectedRows, 7 * vertexCount + 4 * (expectedRows - vertexCount));
        normalRows.reserve(expectedRows, 6 * expectedRows);
        vertexRows.resize(vertexCount);
    }
    std::vector<uint32_t> refinedIndices;
    if (!loopStep(triangles, masks, vertexCount, *this, edges, refinedIndices) || overflow)
        return false;
    const size_t rowCount = direct ? rows.vertexRows.size() / vertexStride : vertexRows.rows();
    if (direct) {
        rows.edgeVertexCount = int(rowCount - vertexCount);
        HugePages::assign(rows.normalRows, rowCount * normalStride, 0.0f);
    } else {
        normalRows.resize(rowCount);
    }
    HugePages::assign(ringFlags, rowCount, static_cast<signed char>(RingNotWritten));
    if (!collectNormalRows(triangles) || overflow)
        return false;
    if (!direct)
        write(largestValence, rows);
    return true;
}

void StencilRowBuilder::startDirect(int largestValence, size_t triangleCount, StencilRows& rows)
{
    out = &rows;
    rows.vertexCount = int(vertexCount);
    rows.vertexStride = 2 * roundUpToFour(largestValence + 1);
    rows.normalStride = roundUpToFour(largestValence + 2);
    vertexStride = size_t(rows.vertexStride);
    normalStride = size_t(rows.normalStride);
    // A mesh has at most three edges per triangle; room that is never
    // written is never touched.
    HugePages::reserve(rows.vertexRows, (vertexCount + 3 * triangleCount + 3) * vertexStride);
    rows.vertexRows.assign(vertexCount * vertexStride, 0.0f);
}

void StencilRowBuilder::writeVertexRow(size_t r, const std::vector<WeightedVertex>& mask)
{
    const size_t count = mask.size();
    if (2 * count > vertexStride) {
        overflow = true;
        return;
    }
    float* row = &out->vertexRows[r * vertexStride];
    for (size_t p = 0; p < count; ++p) {
        row[2 * p] = mask[p].weight;
        row[2 * p + 1] = float(mask[p].vertex);
    }
    if (count > 0 && 2 * count < vertexStride)
        row[2 * count] = -1.0f;
}

void StencilRowBuilder::writeNormalRow(size_t r, const std::vector<uint32_t>& ring, RingFlag flag)
{
    const size_t count = ring.size();
    if (2 + count > normalStride) {
        overflow = true;
        return;
    }
    float* row = &out->normalRows[r * normalStride];
    row[0] = float(flag);
    row[1] = float(count);
    for (size_t n = 0; n < count; ++n)
        row[2 + n] = float(ring[n]);
    if (2 + count < normalStride)
        row[2 + count] = -1.0f;
}

// The row of a vertex or edge point is written from the first triangle that
// reaches it: corners 0, 1, 2 first, then edges 0, 1, 2.
bool StencilRowBuilder::collectNormalRows(const std::vector<MeshTriangle*>& triangles)
{
    for (const MeshTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i)
            if (!addNormalRow(t->vertex[i], *t, i, true))
                return false;
        for (int j = 0; j < 3; ++j)
            if (!addNormalRow(size_t(edges.find(t->vertex[j], t->vertex[(j + 1) % 3])), *t, j, false))
                return false;
    }
    return true;
}

bool StencilRowBuilder::addNormalRow(size_t r, const MeshTriangle& t, int k, bool corner)
{
    if (ringFlags[r] != RingNotWritten)
        return true;
    bool closed = false;
    if (!(corner ? cornerRing(t, k, ring, closed) : edgeRing(t, k, ring, closed)))
        return false;
    const RingFlag flag = closed ? RingClosed : RingOpen;
    if (direct)
        writeNormalRow(r, ring, flag);
    else
        normalRows.set(r, ring);
    ringFlags[r] = flag;
    return !overflow;
}

// Ring of a vertex point: the edge points of the vertex's edges, counter-clockwise.
bool StencilRowBuilder::cornerRing(const MeshTriangle& t, int i, std::vector<uint32_t>& ring, bool& closed) const
{
    const uint32_t v = t.vertex[i];
    closed = t.cornerType[i] == CornerInterior;
    if (closed) {
        // From t's two other corners on, turning backward until the fan closes.
        ring = {t.vertex[(i + 1) % 3], t.vertex[(i + 2) % 3]};
        const MeshTriangle* cur = topology.turnBackward(t, v);
        for (int steps = 0;; ++steps) {
            const MeshTriangle* nxt = cur ? topology.turnBackward(*cur, v) : nullptr;
            if (nxt == &t)
                break;
            if (!nxt || steps >= TriangleTopology::maxWalkSteps) {
                topology.reportLongWalk();
                return false;
            }
            ring.push_back(cur->vertex[(topology.vertexIndexIn(*cur, v) + 2) % 3]);
            cur = nxt;
        }
    } else if (t.cornerType[i] == CornerIsolated) {
        ring = {t.vertex[(i + 1) % 3], t.vertex[(i + 2) % 3]};
    } else {
        // From the boundary edge reached turning forward, back across the fan
        // to the other boundary edge.
        if (!boundaryFan(topology, t, v, ring))
            return false;
    }
    return toEdgePoints(v, ring);
}

// Ring of the edge point of edge j = (a, b) of t, with c the third corner:
// b, ep(b, c), ep(c, a), a and, when a is interior in t, the two edge points
// of the neighbour's other edges, closing the ring.
bool StencilRowBuilder::edgeRing(const MeshTriangle& t, int j, std::vector<uint32_t>& ring, bool& closed) const
{
    const uint32_t a = t.vertex[j];
    const uint32_t b = t.vertex[(j + 1) % 3];
    const uint32_t c = t.vertex[(j + 2) % 3];
    uint32_t bc, ca;
    if (!edgePoint(b, c, bc) || !edgePoint(c, a, ca))
        return false;
    ring = {b, bc, ca, a};
    closed = t.cornerType[j] == CornerInterior;
    if (!closed)
        return true;
    const MeshTriangle& n = *t.neighbour[j];
    const int r = (t.neighbourEdge[j] + 1) % 3;
    uint32_t ad, db;
    if (!edgePoint(n.vertex[r], n.vertex[(r + 1) % 3], ad) || !edgePoint(n.vertex[(r + 1) % 3], n.vertex[(r + 2) % 3], db))
        return false;
    ring.push_back(ad);
    ring.push_back(db);
    return true;
}

bool StencilRowBuilder::toEdgePoints(uint32_t v, std::vector<uint32_t>& ring) const
{
    for (uint32_t& x : ring)
        if (!edgePoint(v, x, x))
            return false;
    return true;
}

bool StencilRowBuilder::edgePoint(uint32_t a, uint32_t b, uint32_t& number) const
{
    const int64_t found = edges.find(a, b);
    if (found < 0) {
        topology.reportLongWalk();
        return false;
    }
    number = uint32_t(found);
    return true;
}

void StencilRowBuilder::write(int largestValence, StencilRows& rows) const
{
    rows.vertexCount = int(vertexCount);
    rows.edgeVertexCount = int(vertexRows.rows() - vertexCount);
    rows.vertexStride = 2 * roundUpToFour(std::max(largestValence + 1, int(vertexRows.longest())));
    rows.normalStride = roundUpToFour(std::max(largestValence + 2, int(normalRows.longest()) + 2));

    const size_t vs = size_t(rows.vertexStride), ns = size_t(rows.normalStride);
    HugePages::assign(rows.vertexRows, vertexRows.rows() * vs, 0.0f);
    HugePages::assign(rows.normalRows, normalRows.rows() * ns, 0.0f);
    for (size_t r = 0; r < vertexRows.rows(); ++r) {
        const WeightedVertex* pairs = vertexRows.entries.data() + vertexRows.start[r];
        const size_t count = vertexRows.length[r];
        float* out = &rows.vertexRows[r * vs];
        for (size_t p = 0; p < count; ++p) {
            out[2 * p] = pairs[p].weight;
            out[2 * p + 1] = float(pairs[p].vertex);
        }
        if (count > 0 && 2 * count < vs)
            out[2 * count] = -1.0f;
    }
    for (size_t r = 0; r < normalRows.rows(); ++r) {
        if (ringFlags[r] == RingNotWritten)
            continue;
        const uint32_t* entries = normalRows.entries.data() + normalRows.start[r];
        const size_t count = normalRows.length[r];
        float* out = &rows.normalRows[r * ns];
        out[0] = float(ringFlags[r]);
        out[1] = float(count);
        for (size_t n = 0; n < count; ++n)
            out[2 + n] = float(entries[n]);
        if (2 + count < ns)
            out[2 + count] = -1.0f;
    }
}

} // namespace

bool buildStencilRows(const std::vector<uint32_t>& indices, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags)
{
    rows = StencilRows();
    if (!indicesWithinVertexCount(indices, vertexCount))
        return false;
    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    bool ok = topology.buildTopology(indices, triangles);
    if (ok) {
        std::unique_ptr<SharpnessLevel> sharpness;
        if (tags && !tags->empty())
            sharpness.reset(new SharpnessLevel(*tags, triangles, vertexCount));
        StencilRowBuilder builder(vertexCount, sharpness.get(), true);
        ok = builder.build(triangles, rows);
        if (!ok && builder.overflowed()) {
            rows = StencilRows();
            StencilRowBuilder pooled(vertexCount, sharpness.get(), false);
            ok = pooled.build(triangles, rows);
        }
    }
    TriangleTopology::deleteTriangles(triangles);
    if (!ok)
        rows = StencilRows();
    return ok;
}
