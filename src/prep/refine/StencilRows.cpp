#include "prep/refine/StencilRows.h"

#include "framework/HugePages.h"
#include "prep/EdgeMap.h"
#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

int roundUpToFour(int n)
{
    return n <= 0 ? 0 : (n + 3) / 4 * 4;
}

// Room behind a table of floatCount floats for its padding to whole texture
// rows (SubdivisionStencil): less than one row of the smallest power-of-two
// square of RGBA texels that holds it, so that padding never moves the table.
size_t paddingRoom(size_t floatCount)
{
    size_t side = 1;
    while (side * side * 4 < floatCount)
        side *= 2;
    return 4 * side;
}

// Writes one vertex row of length floats: the pairs, -1 when the row has
// room, zeros to its end.
void fillVertexRow(float* row, size_t length, const WeightedVertex* pairs, size_t count)
{
    for (size_t p = 0; p < count; ++p) {
        row[2 * p] = pairs[p].weight;
        row[2 * p + 1] = float(pairs[p].vertex);
    }
    size_t k = 2 * count;
    if (count > 0 && k < length)
        row[k++] = -1.0f;
    std::fill(row + k, row + length, 0.0f);
}

// Ring flags of the normal rows.
enum RingFlag : signed char { RingNotWritten = 0, RingClosed = -1, RingOpen = -2 };

// Writes one normal row of length floats: flag, ring length, ring, -1 when
// the row has room, zeros to its end; all zeros for a row not written.
void fillNormalRow(float* row, size_t length, RingFlag flag, const uint32_t* ring, size_t count)
{
    size_t k = 0;
    if (flag != RingNotWritten) {
        row[0] = float(flag);
        row[1] = float(count);
        for (size_t n = 0; n < count; ++n)
            row[2 + n] = float(ring[n]);
        k = 2 + count;
        if (k < length)
            row[k++] = -1.0f;
    }
    std::fill(row + k, row + length, 0.0f);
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
    // The longest of rows first .. last - 1.
    size_t longest(size_t first, size_t last) const
    {
        return first >= last ? 0 : *std::max_element(length.begin() + long(first), length.begin() + long(last));
    }
};

// The weight rows are the masks of the CPU step, taken through its own
// traversal; the normal rows follow from the refined numbering.
//
// The strides usually follow from the largest valence alone (every vertex
// mask holds at most the vertex and its ring, every edge mask four vertices,
// every ring fits): the rows then go straight into the final arrays
// (direct). When a row turns out longer after all (overflowed), the rows are
// built again, pooled first and written once the longest are known.
class StencilRowBuilder : public LoopStepTarget {
public:
    StencilRowBuilder(size_t vertexCount, const SharpnessLevel* sharpness, bool direct)
        : vertexCount(vertexCount), masks(sharpness), direct(direct)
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
            const size_t r = vertexCount + edgeRows++;
            out->vertexRows.resize(out->vertexRows.size() + size_t(out->edgeVertexStride));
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
    void edgeRing(const MeshTriangle& t, int j, std::vector<uint32_t>& ring, bool& closed) const;
    bool addNormalRow(size_t r, const MeshTriangle& t, int k, bool corner);
    bool toEdgePoints(uint32_t v, std::vector<uint32_t>& ring) const;
    uint32_t edgePointOf(const MeshTriangle& t, int j) const;
    void write(int largestValence, StencilRows& rows) const;
    void startDirect(int largestValence, size_t triangleCount, StencilRows& rows);
    void finishDirect();
    void clearUnusedRows();
    static bool oneBlock(const std::vector<MeshTriangle*>& triangles);
    void writeVertexRow(size_t r, const std::vector<WeightedVertex>& mask);
    void writeNormalRow(size_t r, const std::vector<uint32_t>& ring, RingFlag flag);

    size_t vertexCount;
    TriangleTopology topology;
    LoopMasks masks;
    bool direct;
    bool overflow = false;
    size_t edgeRows = 0;
    StencilRows* out = nullptr;
    EdgeMap edges;
    // The refined triangles, four per input triangle: they name the edge
    // point of every edge of every input triangle (edgePointOf).
    std::vector<uint32_t> refinedIndices;
    const MeshTriangle* firstTriangle = nullptr;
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
    if (direct) {
        startDirect(largestValence, triangles.size(), rows);
    } else {
        vertexRows.reserve(expectedRows, 7 * vertexCount + 4 * (expectedRows - vertexCount));
        normalRows.reserve(expectedRows, 6 * expectedRows);
        vertexRows.resize(vertexCount);
    }
    firstTriangle = triangles.empty() ? nullptr : triangles.front();
    if (!oneBlock(triangles)) {
        std::printf("The triangle records are not one block!\n");
        return false;
    }
    if (!loopStep(triangles, masks, vertexCount, *this, edges, refinedIndices) || overflow)
        return false;
    const size_t rowCount = direct ? vertexCount + edgeRows : vertexRows.rows();
    if (direct)
        finishDirect();
    else
        normalRows.resize(rowCount);
    HugePages::assign(ringFlags, rowCount, static_cast<signed char>(RingNotWritten));
    if (!collectNormalRows(triangles) || overflow)
        return false;
    if (direct)
        clearUnusedRows();
    else
        write(largestValence, rows);
    return true;
}

// Records made by buildTopology: one block, in order, so that a record's
// place in the block is its triangle's number.
bool StencilRowBuilder::oneBlock(const std::vector<MeshTriangle*>& triangles)
{
    for (size_t n = 0; n < triangles.size(); ++n)
        if (triangles[n] != triangles.front() + n)
            return false;
    return true;
}

// Strides from the largest valence; the vertex points' rows are written in
// place, the edge points' appended.
void StencilRowBuilder::startDirect(int largestValence, size_t triangleCount, StencilRows& rows)
{
    out = &rows;
    rows.vertexCount = int(vertexCount);
    rows.vertexStride = 2 * roundUpToFour(largestValence + 1);
    rows.normalStride = roundUpToFour(largestValence + 2);
    rows.edgeVertexStride = 8;
    rows.edgeNormalStride = 8;
    // A mesh has at most three edges per triangle; room that is never
    // written is never touched.
    const size_t most =
        vertexCount * size_t(rows.vertexStride) + (3 * triangleCount + 3) * size_t(rows.edgeVertexStride);
    HugePages::reserve(rows.vertexRows, most + paddingRoom(most));
    rows.vertexRows.resize(vertexCount * size_t(rows.vertexStride));
}

// The edge points are known: the normal table takes its final size.
void StencilRowBuilder::finishDirect()
{
    out->edgeVertexCount = int(edgeRows);
    const size_t floats = vertexCount * size_t(out->normalStride) + edgeRows * size_t(out->edgeNormalStride);
    HugePages::reserve(out->normalRows, floats + paddingRoom(floats));
    out->normalRows.resize(floats);
}

// Vertices that no triangle uses got neither row in a direct build.
void StencilRowBuilder::clearUnusedRows()
{
    for (size_t v = 0; v < vertexCount; ++v) {
        if (ringFlags[v] == RingNotWritten) {
            fillVertexRow(out->vertexRows.data() + out->vertexRowStart(v), size_t(out->vertexStride), nullptr, 0);
            fillNormalRow(out->normalRows.data() + out->normalRowStart(v), size_t(out->normalStride), RingNotWritten,
                          nullptr, 0);
        }
    }
}

void StencilRowBuilder::writeVertexRow(size_t r, const std::vector<WeightedVertex>& mask)
{
    const size_t length = size_t(out->vertexRowLength(r));
    if (2 * mask.size() > length) {
        overflow = true;
        return;
    }
    fillVertexRow(out->vertexRows.data() + out->vertexRowStart(r), length, mask.data(), mask.size());
}

void StencilRowBuilder::writeNormalRow(size_t r, const std::vector<uint32_t>& ring, RingFlag flag)
{
    const size_t length = size_t(out->normalRowLength(r));
    if (2 + ring.size() > length) {
        overflow = true;
        return;
    }
    fillNormalRow(out->normalRows.data() + out->normalRowStart(r), length, flag, ring.data(), ring.size());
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
            if (!addNormalRow(edgePointOf(*t, j), *t, j, false))
                return false;
    }
    return true;
}

bool StencilRowBuilder::addNormalRow(size_t r, const MeshTriangle& t, int k, bool corner)
{
    if (ringFlags[r] != RingNotWritten)
        return true;
    bool closed = false;
    if (corner) {
        if (!cornerRing(t, k, ring, closed))
            return false;
    } else {
        edgeRing(t, k, ring, closed);
    }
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
        ring = {edgePointOf(t, i), edgePointOf(t, (i + 2) % 3)};
        const MeshTriangle* cur = topology.turnBackward(t, v);
        for (int steps = 0;; ++steps) {
            const MeshTriangle* nxt = cur ? topology.turnBackward(*cur, v) : nullptr;
            if (nxt == &t)
                break;
            if (!nxt || steps >= TriangleTopology::maxWalkSteps) {
                topology.reportLongWalk();
                return false;
            }
            // The edge of cur from its corner before v to v.
            ring.push_back(edgePointOf(*cur, (topology.vertexIndexIn(*cur, v) + 2) % 3));
            cur = nxt;
        }
        return true;
    }
    if (t.cornerType[i] == CornerIsolated) {
        ring = {edgePointOf(t, i), edgePointOf(t, (i + 2) % 3)};
        return true;
    }
    // From the boundary edge reached turning forward, back across the fan
    // to the other boundary edge.
    return boundaryFan(topology, t, v, ring) && toEdgePoints(v, ring);
}

// Ring of the edge point of edge j = (a, b) of t, with c the third corner:
// b, ep(b, c), ep(c, a), a and, when a is interior in t, the two edge points
// of the neighbour's other edges, closing the ring.
void StencilRowBuilder::edgeRing(const MeshTriangle& t, int j, std::vector<uint32_t>& ring, bool& closed) const
{
    ring = {t.vertex[(j + 1) % 3], edgePointOf(t, (j + 1) % 3), edgePointOf(t, (j + 2) % 3), t.vertex[j]};
    closed = t.cornerType[j] == CornerInterior;
    if (!closed)
        return;
    const MeshTriangle& n = *t.neighbour[j];
    const int r = (t.neighbourEdge[j] + 1) % 3;
    ring.push_back(edgePointOf(n, r));
    ring.push_back(edgePointOf(n, (r + 1) % 3));
}

bool StencilRowBuilder::toEdgePoints(uint32_t v, std::vector<uint32_t>& ring) const
{
    for (uint32_t& x : ring) {
        const int64_t found = edges.find(v, x);
        if (found < 0) {
            topology.reportLongWalk();
            return false;
        }
        x = uint32_t(found);
    }
    return true;
}

// The edge point of edge j of t: the second corner of t's child at corner j
// (c_j, e_j, e_{j-1}).
uint32_t StencilRowBuilder::edgePointOf(const MeshTriangle& t, int j) const
{
    return refinedIndices[12 * size_t(&t - firstTriangle) + 3 * size_t(j) + 1];
}

void StencilRowBuilder::write(int largestValence, StencilRows& rows) const
{
    const size_t v = vertexCount, all = vertexRows.rows();
    rows.vertexCount = int(v);
    rows.edgeVertexCount = int(all - v);
    rows.vertexStride = 2 * roundUpToFour(std::max(largestValence + 1, int(vertexRows.longest(0, v))));
    rows.normalStride = roundUpToFour(std::max(largestValence, int(normalRows.longest(0, v))) + 2);
    rows.edgeVertexStride = roundUpToFour(std::max(8, 2 * int(vertexRows.longest(v, all))));
    rows.edgeNormalStride = roundUpToFour(std::max(6, int(normalRows.longest(v, all))) + 2);

    const size_t vertexFloats = v * size_t(rows.vertexStride) + (all - v) * size_t(rows.edgeVertexStride);
    const size_t normalFloats = v * size_t(rows.normalStride) + (all - v) * size_t(rows.edgeNormalStride);
    HugePages::reserve(rows.vertexRows, vertexFloats + paddingRoom(vertexFloats));
    HugePages::reserve(rows.normalRows, normalFloats + paddingRoom(normalFloats));
    rows.vertexRows.resize(vertexFloats);
    rows.normalRows.resize(normalFloats);
    for (size_t r = 0; r < all; ++r) {
        fillVertexRow(rows.vertexRows.data() + rows.vertexRowStart(r), size_t(rows.vertexRowLength(r)),
                      vertexRows.entries.data() + vertexRows.start[r], vertexRows.length[r]);
        fillNormalRow(rows.normalRows.data() + rows.normalRowStart(r), size_t(rows.normalRowLength(r)),
                      RingFlag(ringFlags[r]), normalRows.entries.data() + normalRows.start[r],
                      normalRows.length[r]);
    }
}

} // namespace

bool buildStencilRows(const std::vector<MeshTriangle*>& triangles, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags)
{
    rows = StencilRows();
    // The GPU step reads vertex numbers as floats, exact below 2^24.
    const size_t largestExact = size_t(1) << 24;
    if (vertexCount > largestExact) {
        std::printf("Too many vertices for the GPU step: %zu, at most %zu!\n", vertexCount, largestExact);
        return false;
    }
    std::unique_ptr<SharpnessLevel> sharpness;
    if (tags && !tags->empty())
        sharpness.reset(new SharpnessLevel(*tags, triangles, vertexCount));
    bool ok = false, overflowed = false;
    {
        StencilRowBuilder builder(vertexCount, sharpness.get(), true);
        ok = builder.build(triangles, rows);
        overflowed = !ok && builder.overflowed();
    }
    if (overflowed) {
        rows = StencilRows();
        StencilRowBuilder pooled(vertexCount, sharpness.get(), false);
        ok = pooled.build(triangles, rows);
    }
    if (ok && size_t(rows.rowCount()) > largestExact) {
        std::printf("Too many vertices for the GPU step: %d once refined, at most %zu!\n", rows.rowCount(),
                    largestExact);
        ok = false;
    }
    if (!ok)
        rows = StencilRows();
    return ok;
}

bool buildStencilRows(const std::vector<uint32_t>& indices, size_t vertexCount, StencilRows& rows,
                      const SharpnessTags* tags)
{
    rows = StencilRows();
    if (!indicesWithinVertexCount(indices, vertexCount))
        return false;
    LinkedTriangles linked;
    return TriangleTopology().buildTopology(indices, linked.records)
        && buildStencilRows(linked.records, vertexCount, rows, tags);
}
