#include "prep/TriangleTopology.h"

#include "framework/HugePages.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <type_traits>

namespace {

bool sameVertices(const MeshTriangle& a, const MeshTriangle& b)
{
    return a.vertex[0] == b.vertex[0] && a.vertex[1] == b.vertex[1] && a.vertex[2] == b.vertex[2];
}

template <typename T>
void rotateOnce(T (&x)[3])
{
    const T last = x[2];
    x[2] = x[1];
    x[1] = x[0];
    x[0] = last;
}

} // namespace

int TriangleTopology::vertexIndexIn(const MeshTriangle& t, uint32_t v) const
{
    for (int i = 0; i < 3; ++i)
        if (t.vertex[i] == v)
            return i;
    return -1;
}

bool TriangleTopology::containsVertex(const MeshTriangle& t, uint32_t v) const
{
    return vertexIndexIn(t, v) >= 0;
}

MeshTriangle* TriangleTopology::turnForward(const MeshTriangle& x, uint32_t v) const
{
    const int k = vertexIndexIn(x, v);
    return k < 0 ? nullptr : x.neighbour[k];
}

MeshTriangle* TriangleTopology::turnBackward(const MeshTriangle& x, uint32_t v) const
{
    const int k = vertexIndexIn(x, v);
    return k < 0 ? nullptr : x.neighbour[(k + 2) % 3];
}

const MeshTriangle* TriangleTopology::lastBeforeBoundary(const MeshTriangle& start, uint32_t v,
                                                         bool forward) const
{
    const MeshTriangle* cur = &start;
    for (int steps = 0; steps < maxWalkSteps; ++steps) {
        const MeshTriangle* nxt = forward ? turnForward(*cur, v) : turnBackward(*cur, v);
        if (!nxt)
            return cur;
        if (nxt == &start)
            break;
        cur = nxt;
    }
    reportLongWalk();
    return nullptr;
}

void TriangleTopology::reportLongWalk() const
{
    std::printf("The model has either a vertex with valence > 1000 or a double-sided triangle.\n"
                "Please contact your artist!");
}

static_assert(TriangleTopology::maxValence <= int(PatchList::largestField), "every valence fits a patch's fields");
static_assert(std::is_trivially_destructible<MeshTriangle>::value, "the record block is freed without destructors");

void TriangleTopology::deleteTriangles(std::vector<MeshTriangle*>& triangles)
{
    // The records are trivially destructible: freeing the block is enough.
    if (!triangles.empty())
        ::operator delete(triangles.front());
    triangles.clear();
}

// ---------------------------------------------------------------------------
// Adjacency and classification

namespace {

// Triangles around each vertex, in creation order, packed into one array
// (the fan of v is triangles[start[v]] .. triangles[start[v + 1] - 1]).
struct VertexFans {
    std::vector<size_t> start;
    std::vector<MeshTriangle*> triangles;

    explicit VertexFans(const std::vector<uint32_t>& indices, size_t used)
    {
        uint32_t largest = 0;
        for (size_t n = 0; n < used; ++n)
            largest = std::max(largest, indices[n]);
        HugePages::assign(start, size_t(largest) + 2, size_t(0));
        for (size_t n = 0; n < used; ++n)
            ++start[size_t(indices[n]) + 1];
        for (size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        HugePages::assign(triangles, used, static_cast<MeshTriangle*>(nullptr));
        HugePages::reserve(next, start.size() - 1);
        next.assign(start.begin(), start.end() - 1);
    }
    void append(uint32_t v, MeshTriangle* t) { triangles[next[v]++] = t; }

private:
    std::vector<size_t> next;
};

} // namespace

bool TriangleTopology::buildTopology(const std::vector<uint32_t>& indices,
                                     std::vector<MeshTriangle*>& triangles) const
{
    triangles.clear();
    const size_t used = indices.size() / 3 * 3;
    if (used == 0)
        return true;
    HugePages::reserve(triangles, used / 3);
    VertexFans fans(indices, used);
    // One block holds every record: one allocation instead of one per triangle.
    const size_t blockBytes = used / 3 * sizeof(MeshTriangle);
    void* raw = ::operator new(blockBytes);
    HugePages::advise(raw, blockBytes);
    MeshTriangle* block = static_cast<MeshTriangle*>(raw);
    for (size_t n = 0; n < used; n += 3) {
        MeshTriangle* t = new (block + n / 3) MeshTriangle();
        for (int i = 0; i < 3; ++i)
            t->vertex[i] = indices[n + i];
        for (int i = 0; i < 3; ++i)
            fans.append(t->vertex[i], t);
        triangles.push_back(t);
    }
    for (MeshTriangle* t : triangles)
        linkNeighbours(*t, fans.triangles.data(), fans.start);
    return classifyCorners(triangles);
}

bool TriangleTopology::classifyCorners(const std::vector<MeshTriangle*>& triangles) const
{
    for (MeshTriangle* t : triangles) {
        for (int l = 0; l < 3; ++l) {
            if (!classifyCorner(*t, l))
                return false;
            if (t->valence[l] > maxValence) {
                std::printf("The model you processed has a valence larger than the maximum allowed valence.\n"
                            "Please contact your artist!\nThe maximum allowed valence is %d!\n",
                            maxValence);
                return false;
            }
        }
    }
    return true;
}

// Links each edge of t to the first other triangle, in the fan of the edge's
// first vertex, that also holds its second vertex. An edge shared by more than
// two triangles therefore links to the first one; orientation is not checked.
void TriangleTopology::linkNeighbours(MeshTriangle& t, MeshTriangle* const* fanTriangles,
                                      const std::vector<size_t>& fanStart) const
{
    for (int j = 0; j < 3; ++j) {
        const uint32_t a = t.vertex[j];
        const uint32_t b = t.vertex[(j + 1) % 3];
        for (size_t f = fanStart[a]; f < fanStart[size_t(a) + 1]; ++f) {
            MeshTriangle* n = fanTriangles[f];
            if (n != &t && containsVertex(*n, b)) {
                t.neighbour[j] = n;
                t.neighbourEdge[j] = int8_t((vertexIndexIn(*n, a) + 2) % 3);
                break;
            }
        }
    }
}

// Every link of every triangle is answered by the neighbour across the same
// edge, run the other way; corners distinct, neighbours distinct.
bool TriangleTopology::linksAreMutual(const std::vector<MeshTriangle*>& triangles) const
{
    for (const MeshTriangle* t : triangles) {
        const uint32_t* c = t->vertex;
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            return false;
        for (int j = 0; j < 3; ++j) {
            const MeshTriangle* n = t->neighbour[j];
            if (!n)
                continue;
            const int k = t->neighbourEdge[j];
            if (n == t || n == t->neighbour[(j + 1) % 3] || n == t->neighbour[(j + 2) % 3] || k < 0 || k > 2)
                return false;
            if (n->neighbour[k] != t || n->neighbourEdge[k] != j || n->vertex[k] != c[(j + 1) % 3]
                || n->vertex[(k + 1) % 3] != c[j])
                return false;
        }
    }
    return true;
}

// Child j (0-2) of a coarse triangle is (c_j, e_j, e_j-1), child 3 is
// (e0, e1, e2). Child j's edge 0 halves coarse edge j, its edge 2 coarse
// edge j - 1, its edge 1 faces child 3. Across coarse edge j, neighbour n
// runs the edge as its edge k; its child k + 1 holds the other half at c_j
// as edge 2, its child k the half at c_j+1 as edge 0.
bool TriangleTopology::linkRefinedTriangles(const std::vector<MeshTriangle*>& coarse,
                                            const std::vector<uint32_t>& refinedIndices,
                                            std::vector<MeshTriangle*>& triangles) const
{
    triangles.clear();
    if (coarse.empty() || refinedIndices.size() != 12 * coarse.size() || !linksAreMutual(coarse))
        return false;
    const MeshTriangle* coarseBlock = coarse.front();
    for (size_t n = 0; n < coarse.size(); ++n)
        if (coarse[n] != coarseBlock + n)
            return false;
    const size_t count = 4 * coarse.size();
    HugePages::reserve(triangles, count);
    const size_t blockBytes = count * sizeof(MeshTriangle);
    void* raw = ::operator new(blockBytes);
    HugePages::advise(raw, blockBytes);
    MeshTriangle* block = static_cast<MeshTriangle*>(raw);
    for (size_t n = 0; n < count; ++n) {
        MeshTriangle* r = new (block + n) MeshTriangle();
        for (int i = 0; i < 3; ++i)
            r->vertex[i] = refinedIndices[3 * n + i];
        triangles.push_back(r);
    }
    for (size_t t = 0; t < coarse.size(); ++t) {
        const MeshTriangle& parent = *coarse[t];
        MeshTriangle* child = block + 4 * t;
        for (int j = 0; j < 3; ++j) {
            const MeshTriangle* after = parent.neighbour[j];
            if (after) {
                const int k = parent.neighbourEdge[j];
                child[j].neighbour[0] = block + 4 * size_t(after - coarseBlock) + size_t((k + 1) % 3);
                child[j].neighbourEdge[0] = 2;
            }
            const int before = (j + 2) % 3;
            if (const MeshTriangle* n = parent.neighbour[before]) {
                const int k = parent.neighbourEdge[before];
                child[j].neighbour[2] = block + 4 * size_t(n - coarseBlock) + size_t(k);
                child[j].neighbourEdge[2] = 0;
            }
            child[j].neighbour[1] = &child[3];
            child[j].neighbourEdge[1] = int8_t((j + 2) % 3);
            child[3].neighbour[j] = &child[(j + 1) % 3];
            child[3].neighbourEdge[j] = 1;
        }
        classifyChildren(parent, child);
    }
    return true;
}

// A vertex point keeps its coarse corner's fan, so its class and valence.
// An edge point of an interior edge has a closed fan of six triangles; one of
// a boundary edge an open fan of three (four edges), whose corners are, in
// turn from the boundary, a boundary corner, an inner one (met by a walk that
// ends at the boundary) and a boundary-edge corner.
void TriangleTopology::classifyChildren(const MeshTriangle& parent, MeshTriangle* child) const
{
    for (int j = 0; j < 3; ++j) {
        const bool interiorAfter = parent.neighbour[j] != nullptr;
        const bool interiorBefore = parent.neighbour[(j + 2) % 3] != nullptr;
        child[j].cornerType[0] = parent.cornerType[j];
        child[j].valence[0] = parent.valence[j];
        child[j].cornerType[1] = int8_t(interiorAfter ? CornerInterior : CornerBoundary);
        child[j].valence[1] = int16_t(interiorAfter ? 6 : 4);
        child[j].cornerType[2] = int8_t(interiorBefore ? CornerInterior : CornerBoundaryEdge);
        child[j].valence[2] = int16_t(interiorBefore ? 6 : 4);
        child[3].cornerType[j] = int8_t(interiorAfter ? CornerInterior : CornerBoundary);
        child[3].valence[j] = int16_t(interiorAfter ? 6 : 4);
    }
}

bool TriangleTopology::classifyCorner(MeshTriangle& t, int i) const
{
    const uint32_t v = t.vertex[i];
    MeshTriangle* leading = t.neighbour[i];
    MeshTriangle* trailing = t.neighbour[(i + 2) % 3];
    // The count is the number of edges at v: triangles of a closed fan, triangles + 1 of an open one.
    int count = 2;
    if (leading && trailing) {
        if (!walkFan(t, i, count))
            return false;
    } else if (trailing) {
        t.cornerType[i] = CornerBoundaryEdge;
        if (!countOpenFan(trailing, v, false, count))
            return false;
    } else if (leading) {
        t.cornerType[i] = CornerBoundary;
        if (!countOpenFan(leading, v, true, count))
            return false;
    } else {
        t.cornerType[i] = CornerIsolated;
    }
    t.valence[i] = int16_t(count);
    return true;
}

// Corner with both edges interior: turns forward from the leading neighbour
// until the trailing neighbour closes the fan, or until the boundary, in which
// case the rest of the fan is counted backward from the trailing neighbour.
bool TriangleTopology::walkFan(MeshTriangle& t, int i, int& count) const
{
    const uint32_t v = t.vertex[i];
    MeshTriangle* leading = t.neighbour[i];
    MeshTriangle* trailing = t.neighbour[(i + 2) % 3];
    MeshTriangle* cur = leading;
    for (;;) {
        ++count;
        MeshTriangle* nxt = turnForward(*cur, v);
        if (!nxt) {
            t.cornerType[i] = CornerBoundary;
            return countOpenFan(trailing, v, false, count);
        }
        if (nxt == leading) {
            std::printf("Model is self-intersecting!");
            return false;
        }
        if (nxt == trailing) {
            t.cornerType[i] = CornerInterior;
            return true;
        }
        if (nxt != cur && sameVertices(*cur, *nxt)) {
            std::printf("Two triangles share exactly the same 3 vertices! Contact your artist!");
            return false;
        }
        if (count > maxWalkSteps) {
            reportLongWalk();
            return false;
        }
        cur = nxt;
    }
}

// Counts one edge per triangle from start to the boundary, turning forward or backward.
bool TriangleTopology::countOpenFan(MeshTriangle* start, uint32_t v, bool forward, int& count) const
{
    MeshTriangle* cur = start;
    for (;;) {
        ++count;
        if (count > maxWalkSteps) {
            reportLongWalk();
            return false;
        }
        MeshTriangle* nxt = forward ? turnForward(*cur, v) : turnBackward(*cur, v);
        if (!nxt)
            return true;
        cur = nxt;
    }
}

// ---------------------------------------------------------------------------
// Corner order

void TriangleTopology::rotateCorners(MeshTriangle& t, int steps) const
{
    for (; steps > 0; --steps) {
        rotateOnce(t.vertex);
        rotateOnce(t.neighbour);
        rotateOnce(t.neighbourEdge);
        rotateOnce(t.cornerType);
        rotateOnce(t.valence);
        // Old edge e of t is now edge e + 1. Each neighbour is updated once,
        // even when it lies across two edges of t.
        for (int k = 0; k < 3; ++k) {
            MeshTriangle* n = t.neighbour[k];
            if (!n || (k > 0 && n == t.neighbour[0]) || (k > 1 && n == t.neighbour[1]))
                continue;
            for (int e = 0; e < 3; ++e)
                if (n->neighbour[e] == &t)
                    n->neighbourEdge[e] = int8_t((n->neighbourEdge[e] + 1) % 3);
        }
    }
}

int TriangleTopology::firstCorner(const MeshTriangle& t) const
{
    const int c[3] = {t.cornerType[0], t.cornerType[1], t.cornerType[2]};
    const int k[3] = {t.valence[0], t.valence[1], t.valence[2]};
    for (int i = 0; i < 3; ++i)
        if (c[i] == CornerIsolated)
            return i;
    if (c[0] == CornerInterior && c[1] == CornerInterior && c[2] == CornerInterior) {
        if (k[0] != 6)
            return 0;
        if (k[1] != 6)
            return 1;
        return k[2] == 6 ? 0 : 2;
    }
    for (int i = 0; i < 3; ++i)
        if (c[i] == CornerBoundaryEdge)
            return i;
    if (c[0] == CornerBoundary && c[2] != CornerBoundary)
        return 0;
    if (c[1] == CornerBoundary)
        return 1;
    if (c[2] == CornerBoundary)
        return 2;
    return 0;
}

void TriangleTopology::normaliseCornerOrder(MeshTriangle& t) const
{
    // One step brings corner 2 first, two steps corner 1.
    rotateCorners(t, (3 - firstCorner(t)) % 3);
}
