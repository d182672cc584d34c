/*
 * Splits each triangle of a mesh into four by one step of Loop subdivision. The array form of
 * refineOnce links the triangles, moves the old vertices, then adds one new vertex per edge along
 * with the child triangles. Old vertices keep their numbers and edge points follow them. Results
 * gather in a RefinedMesh and are swapped in at the end, so a refused mesh is left as it was.
 */
#include "prep/LoopRefinement.h"

#include "mesh/Model3D.h"
#include "prep/EdgeMap.h"
#include "prep/LoopMasks.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <cstdio>

namespace {

// The arrays of the refined mesh, filled while the input stays untouched.
struct RefinedMesh {
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
};

// Visits each vertex through the first triangle corner that names it. False means a mask could not
// be gathered, and out is then only partly filled.
bool addVertexPoints(const std::vector<MeshTriangle*>& triangles, const LoopMasks& masks,
                     const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, RefinedMesh& out)
{
    std::vector<bool> seen(positions.size(), false);
    std::vector<WeightedVertex> mask;
    for (const MeshTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = t->vertex[i];
            if (seen[v])
                continue;
            if (!masks.vertexMask(*t, i, mask))
                return false;
            // Reads the unrefined arrays and writes to out, so no mask sees a vertex already
            // moved.
            out.positions[v] = applyMask(mask, positions);
            out.normals[v] = applyMask(mask, normals);
            seen[v] = true;
        }
    }
    return true;
}

void addEdgePointsAndChildren(const std::vector<MeshTriangle*>& triangles, const LoopMasks& masks,
                              const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                              RefinedMesh& out)
{
    EdgeMap edges(triangles.size() * 3 / 2 + 3);
    std::vector<WeightedVertex> mask;
    out.indices.reserve(triangles.size() * 12);
    for (const MeshTriangle* t : triangles) {
        uint32_t e[3];
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = t->vertex[j];
            const uint32_t b = t->vertex[(j + 1) % 3];
            // The first triangle to reach an edge creates its point; a later one must reuse that
            // number, or the children would come apart along the edge.
            const int64_t known = edges.find(a, b);
            if (known >= 0) {
                e[j] = uint32_t(known);
                continue;
            }
            masks.edgeMask(*t, j, mask);
            out.positions.push_back(applyMask(mask, positions));
            out.normals.push_back(applyMask(mask, normals));
            e[j] = uint32_t(out.positions.size() - 1);
            edges.insert(a, b, e[j]);
        }
        const uint32_t* c = t->vertex;
        // Three corner children, then the middle one, all wound like the parent: e[0] lies between
        // c[0] and c[1], e[2] between c[2] and c[0].
        const uint32_t children[12] = {c[0], e[0], e[2], c[1], e[1], e[0], c[2], e[2], e[1], e[0], e[1], e[2]};
        out.indices.insert(out.indices.end(), children, children + 12);
    }
}

} // namespace

bool refineOnce(std::vector<uint32_t>& indices, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                bool loopWeights)
{
    // Positions and normals are read with the same indices, so the shorter array sets the limit.
    if (!indicesWithinVertexCount(indices, std::min(positions.size(), normals.size())))
        return false;
    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    if (!topology.buildTopology(indices, triangles)) {
        TriangleTopology::deleteTriangles(triangles);
        return false;
    }
    const LoopMasks masks(loopWeights);
    RefinedMesh out;
    const size_t vertexCount = positions.size();
    // A closed mesh has three edges per two triangles: a tetrahedron reserves 4 + 6 + 3 = 13
    // places and fills 10.
    out.positions.reserve(vertexCount + triangles.size() * 3 / 2 + 3);
    out.normals.reserve(out.positions.capacity());
    // Sets the size, not just the room, so that the first edge point pushed gets number
    // vertexCount.
    out.positions.assign(vertexCount, Vec3());
    out.normals.assign(vertexCount, Vec3());
    const bool ok = addVertexPoints(triangles, masks, positions, normals, out);
    if (ok)
        addEdgePointsAndChildren(triangles, masks, positions, normals, out);
    // The masks walk these records, so they are freed only after both passes, whatever the
    // outcome.
    TriangleTopology::deleteTriangles(triangles);
    if (!ok)
        return false;
    indices.swap(out.indices);
    positions.swap(out.positions);
    normals.swap(out.normals);
    return true;
}

bool refineOnce(Model3D* model, bool loopWeights)
{
    if (!model) {
        std::printf("Invalid Model!");
        return false;
    }
    if (model->positions.empty() || model->normals.empty() || model->indices.empty())
        return false;
    return refineOnce(model->indices, model->positions, model->normals, loopWeights);
}
