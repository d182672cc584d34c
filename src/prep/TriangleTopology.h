#pragma once
// Triangle adjacency, corner classification, validation and one-ring patches.
//
// buildTopology links every triangle to the triangles across its edges (using
// per-vertex triangle lists, so the cost grows with the fan sizes, not with
// the square of the triangle count), classifies each corner and rejects
// meshes the GPU evaluation cannot handle. buildPatches turns a (once
// refined) triangle mesh into one patch per triangle (a PatchList), its
// control points in the column order of the basis function tables.
//
// All failures print their reason to stdout and return false. Every walk
// around a vertex stops after maxWalkSteps steps, so broken neighbour links
// (edges shared by more than two triangles, flipped triangles) can never loop
// forever; such a mesh is refused.

#include "prep/MeshTriangle.h"
#include "prep/PatchList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Model3D;

class TriangleTopology {
public:
    static constexpr int maxValence = 18;
    static constexpr int maxWalkSteps = 1000;

    // Position (0, 1, 2) of the first corner holding v, or -1.
    int vertexIndexIn(const MeshTriangle& t, uint32_t v) const;
    bool containsVertex(const MeshTriangle& t, uint32_t v) const;

    // Creates one record per index triple (in order) into triangles (cleared
    // first), links neighbours and classifies every corner. The records are
    // one block, triangles[0] its start. On failure the records stay in
    // triangles; the caller deletes them in every case (deleteTriangles).
    bool buildTopology(const std::vector<uint32_t>& indices, std::vector<MeshTriangle*>& triangles) const;
    // The records of the once-refined mesh, linked from those of the coarse
    // mesh (buildTopology, corners in index order) instead of from vertex
    // fans: refinedIndices holds the children of coarse triangle t at
    // 4t .. 4t + 3 as loopStep numbers them, and the coarse corners are
    // classified. The links, corner classes and valences equal those
    // buildTopology makes from refinedIndices. False, with nothing made, when the
    // coarse links are not mutual and consistently oriented (an edge of more
    // than two triangles, a flipped neighbour, a repeated corner) or the
    // counts disagree; buildTopology then handles the mesh.
    bool linkRefinedTriangles(const std::vector<MeshTriangle*>& coarse, const std::vector<uint32_t>& refinedIndices,
                              std::vector<MeshTriangle*>& triangles) const;
    // True when every link of the records is answered by the neighbour
    // across the same edge, run the other way, no triangle repeats a corner
    // and no two links of a triangle reach the same neighbour: every edge
    // lies in at most two triangles, consistently oriented.
    bool linksAreMutual(const std::vector<MeshTriangle*>& triangles) const;
    // Classifies every corner of linked records, refusing valences above
    // maxValence, as buildTopology does.
    bool classifyCorners(const std::vector<MeshTriangle*>& triangles) const;
    // Sets cornerType[i] and valence[i] from the neighbour links.
    bool classifyCorner(MeshTriangle& t, int i) const;

    // Each step makes old corner 2 corner 0 and keeps the neighbours' edge
    // numbers pointing at the right edge.
    void rotateCorners(MeshTriangle& t, int steps) const;
    // Puts the corner that selects the table block first: an isolated corner,
    // else the extraordinary corner of an interior triangle, else a
    // boundary-edge corner, else the first corner of a run of boundary corners.
    void normaliseCornerOrder(MeshTriangle& t) const;

    // Appends the control points beyond the three corners to ring: one run of
    // neighbours per corner, in the order corner 1, 2, 0, turning in the
    // triangle's own rotational direction. False when a walk breaks off.
    bool gatherOneRing(const MeshTriangle& t, std::vector<uint32_t>& ring) const;

    // One patch per triangle of a triangle mesh, patch p for triangle p;
    // patches is cleared first and left empty on failure. The model form also
    // refuses indices that are not below the vertex count.
    bool buildPatches(const Model3D* model, PatchList& patches) const;
    // With coarse, the linked records of the mesh indices refines (see
    // linkRefinedTriangles), the refined triangles are linked from them.
    // across, when given, receives per patch three words when the records
    // were linked that way: for each edge e of the patch (corners as the
    // patch lists them), the patch across it times 4 plus its number of the
    // same edge, or noPatch at the boundary; it is left empty otherwise.
    static constexpr uint32_t noPatch = 0xFFFFFFFFu;
    bool buildPatches(const std::vector<uint32_t>& indices, PatchList& patches,
                      const std::vector<MeshTriangle*>* coarse = nullptr,
                      std::vector<uint32_t>* across = nullptr) const;

    // Walking around vertex v: forward crosses x's edge that starts at v,
    // backward its edge that ends at v. Null at the boundary.
    MeshTriangle* turnForward(const MeshTriangle& x, uint32_t v) const;
    MeshTriangle* turnBackward(const MeshTriangle& x, uint32_t v) const;
    // The last triangle reached from start turning forward (or backward)
    // around v before the boundary. Null, with the walk message, when the
    // fan closes instead or the walk does not end within maxWalkSteps.
    const MeshTriangle* lastBeforeBoundary(const MeshTriangle& start, uint32_t v, bool forward) const;
    // Prints the message for a walk that did not close within maxWalkSteps.
    void reportLongWalk() const;

    // Frees the block of records buildTopology made and clears triangles.
    static void deleteTriangles(std::vector<MeshTriangle*>& triangles);

private:
    void linkNeighbours(MeshTriangle& t, MeshTriangle* const* fanTriangles, const std::vector<size_t>& fanStart) const;
    bool walkFan(MeshTriangle& t, int i, int& count) const;
    void listAcross(const std::vector<MeshTriangle*>& triangles, std::vector<uint32_t>& across) const;
    void classifyChildren(const MeshTriangle& parent, MeshTriangle* child) const;
    bool countOpenFan(MeshTriangle* start, uint32_t v, bool forward, int& count) const;
    int firstCorner(const MeshTriangle& t) const;
    bool walkRunForward(const MeshTriangle* entry, const MeshTriangle* exit, uint32_t c,
                        std::vector<uint32_t>& ring, bool& open) const;
    bool walkRunTail(const MeshTriangle* exit, uint32_t c, std::vector<uint32_t>& ring) const;
    bool boundaryOffset(const MeshTriangle& t, uint32_t& offset) const;
    static size_t expectedPointCount(const MeshTriangle& t);
    bool appendPatch(const MeshTriangle& t, PatchList& patches) const;
};

// True when every index is below vertexCount; prints the first bad index otherwise.
bool indicesWithinVertexCount(const std::vector<uint32_t>& indices, size_t vertexCount);
