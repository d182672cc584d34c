#include "prep/TriangleTopology.h"

// The one-ring of a triangle and the patches of a mesh: the part of
// TriangleTopology that walks linked records (TriangleTopology.cpp links and
// classifies them).

#include "framework/HugePages.h"
#include "framework/LoadProgress.h"
#include "mesh/Model3D.h"

#include <algorithm>
#include <cstdio>

// One-ring

// Run of corner c: turns away from the triangle starting at the entry
// triangle, appending the vertex before c in each triangle met. Reaching the
// exit triangle closes the run (its far vertex opens the next run, so it is
// dropped); reaching the boundary leaves the run open for its tail.
bool TriangleTopology::walkRunForward(const MeshTriangle* entry, const MeshTriangle* exit, uint32_t c,
                                      std::vector<uint32_t>& ring, bool& open) const
{
    const MeshTriangle* cur = entry;
    for (int steps = 0; steps < maxWalkSteps; ++steps) {
        const int k = vertexIndexIn(*cur, c);
        if (k < 0)
            break;
        const int j = (k + 2) % 3;
        ring.push_back(cur->vertex[j]);
        const MeshTriangle* nxt = cur->neighbour[j];
        if (!nxt)
            return true;
        if (nxt == exit) {
            ring.pop_back();
            open = false;
            return true;
        }
        cur = nxt;
    }
    reportLongWalk();
    return false;
}

// Tail of an open run: the neighbours of c on the far side of the boundary
// gap, from the boundary towards the exit triangle.
bool TriangleTopology::walkRunTail(const MeshTriangle* exit, uint32_t c, std::vector<uint32_t>& ring) const
{
    std::vector<uint32_t> tail; // collected away from the exit triangle, appended reversed
    const MeshTriangle* cur = exit;
    for (int steps = 0; steps < maxWalkSteps; ++steps) {
        const int k = vertexIndexIn(*cur, c);
        if (k < 0)
            break;
        if (cur != exit)
            tail.push_back(cur->vertex[(k + 1) % 3]);
        cur = cur->neighbour[k];
        if (!cur) {
            ring.insert(ring.end(), tail.rbegin(), tail.rend());
            return true;
        }
    }
    reportLongWalk();
    return false;
}

bool TriangleTopology::gatherOneRing(const MeshTriangle& t, std::vector<uint32_t>& ring) const
{
    const uint32_t* c = t.vertex;
    MeshTriangle* const* nb = t.neighbour;
    bool open[3] = {true, true, true};
    if (nb[0] && !walkRunForward(nb[0], nb[1], c[1], ring, open[1]))
        return false;
    if (nb[1]) {
        if (open[1] && !walkRunTail(nb[1], c[1], ring))
            return false;
        if (!walkRunForward(nb[1], nb[2], c[2], ring, open[2]))
            return false;
    }
    if (nb[2]) {
        if (open[2] && !walkRunTail(nb[2], c[2], ring))
            return false;
        if (!walkRunForward(nb[2], nb[0], c[0], ring, open[0]))
            return false;
    }
    if (nb[0] && open[0] && !walkRunTail(nb[0], c[0], ring))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Patches

bool TriangleTopology::buildPatches(const Model3D* model, PatchList& patches) const
{
    if (!model)
        return false;
    patches.clear();
    if (!indicesWithinVertexCount(model->indices, model->positions.size()))
        return false;
    return buildPatches(model->indices, patches);
}

bool TriangleTopology::buildPatches(const std::vector<uint32_t>& indices, PatchList& patches,
                                    const std::vector<MeshTriangle*>* coarse, std::vector<uint32_t>* across) const
{
    patches.clear();
    if (across)
        across->clear();
    std::vector<MeshTriangle*> triangles;
    // Both stay: coarse linking is ~1.5x faster and yields across; fans link non-mutual meshes.
    const bool linkedFromCoarse = coarse && linkRefinedTriangles(*coarse, indices, triangles);
    bool ok = linkedFromCoarse || buildTopology(indices, triangles);
    if (ok) {
        // Every rotation is done before any ring is gathered.
        size_t points = 0;
        for (MeshTriangle* t : triangles) {
            normaliseCornerOrder(*t);
            points += expectedPointCount(*t);
        }
        if (linkedFromCoarse && across && triangles.size() < (size_t(1) << 30))
            listAcross(triangles, *across);
        // The walks append a point they then drop, so the last patch may
        // briefly need more than its own points.
        patches.reserve(triangles.size(), points + PatchTriangle::maxControlPoints);
        for (size_t n = 0; ok && n < triangles.size(); ++n) {
            if (n % 16384 == 0)
                LoadProgress::report("patches", double(n) / double(triangles.size()));
            ok = appendPatch(*triangles[n], patches);
        }
        if (!ok) {
            patches.clear();
            if (across)
                across->clear();
        }
    }
    deleteTriangles(triangles);
    return ok;
}

// The records are one block in patch order, so a record's place in the
// block is its patch.
void TriangleTopology::listAcross(const std::vector<MeshTriangle*>& triangles, std::vector<uint32_t>& across) const
{
    const MeshTriangle* block = triangles.front();
    HugePages::assign(across, 3 * triangles.size(), noPatch);
    for (size_t n = 0; n < triangles.size(); ++n)
        for (int e = 0; e < 3; ++e)
            if (const MeshTriangle* neighbour = triangles[n]->neighbour[e])
                across[3 * n + size_t(e)] = uint32_t(neighbour - block) * 4u + uint32_t(triangles[n]->neighbourEdge[e]);
}

// The points gatherOneRing lists for t: each corner's neighbours but the
// other two corners, less one for each interior edge, whose far vertex
// neighbours both its ends. Only sizes the point array: a mesh where it is
// wrong still gets the right patches.
size_t TriangleTopology::expectedPointCount(const MeshTriangle& t)
{
    int count = 3;
    for (int i = 0; i < 3; ++i)
        count += t.valence[i] - 2 - (t.neighbour[i] ? 1 : 0);
    return size_t(std::min(std::max(count, 3), PatchTriangle::maxControlPoints));
}

// Corners, then the ring, appended in place to the list's point array.
bool TriangleTopology::appendPatch(const MeshTriangle& t, PatchList& patches) const
{
    std::vector<uint32_t>& points = patches.openPatch();
    const size_t first = points.size();
    points.insert(points.end(), t.vertex, t.vertex + 3);
    if (!gatherOneRing(t, points))
        return false;
    if (points.size() - first > size_t(PatchTriangle::maxControlPoints)) {
        std::printf("The model you try to process exceeds the maximum allowed valence! Contact your artist!\n"
                    "The maximum valence allowed is %d!\n",
                    maxValence);
        return false;
    }
    uint32_t valence[3], cornerType[3], offset = 0;
    for (int i = 0; i < 3; ++i) {
        valence[i] = uint32_t(t.valence[i]);
        cornerType[i] = uint32_t(t.cornerType[i]);
    }
    return boundaryOffset(t, offset) && patches.closePatch(valence, cornerType, offset);
}

// For a boundary corner 0: the triangles met from the trailing edge of
// corner 0, turning backward around it, up to the boundary (t not counted).
bool TriangleTopology::boundaryOffset(const MeshTriangle& t, uint32_t& offset) const
{
    offset = 0;
    if (t.cornerType[0] != CornerBoundary)
        return true;
    const MeshTriangle* cur = t.neighbour[2];
    for (int steps = 0; steps < maxWalkSteps; ++steps) {
        if (!cur)
            return true;
        ++offset;
        cur = turnBackward(*cur, t.vertex[0]);
    }
    reportLongWalk();
    return false;
}

// ---------------------------------------------------------------------------

bool indicesWithinVertexCount(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    for (uint32_t index : indices) {
        if (index >= vertexCount) {
            std::printf("Index %u exceeds the vertex count %zu!\n", index, vertexCount);
            return false;
        }
    }
    return true;
}
