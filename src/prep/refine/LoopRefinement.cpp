/*
 * Refines a triangle mesh by one Loop step. The index list is linked into neighbour records, a
 * mask is worked out for each refined vertex, and the masks go to a LoopStepTarget that decides
 * what they are applied to. Vertex points are sent before edge points, and both passes visit the
 * triangles in list order, so the numbering follows from the index list alone. The array form of
 * refineOnce collects its results in separate buffers and swaps them in only after the step has
 * succeeded.
 */
#include "prep/refine/LoopRefinement.h"

#include "framework/HugePages.h"
#include "mesh/Model3D.h"
#include "prep/EdgeMap.h"
#include "prep/LinkedTriangles.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/TriangleTopology.h"

#include <algorithm>
#include <memory>
#include <cstdio>

namespace {

// The first corner that meets a vertex supplies its mask; seen skips the later ones, so a vertex
// shared by six triangles is still sent once.
bool addVertexPoints(const std::vector<MeshTriangle*>& triangles, const LoopMasks& masks, size_t vertexCount,
                     LoopStepTarget& target)
{
    std::vector<bool> seen(vertexCount, false);
    std::vector<WeightedVertex> mask;
    for (const MeshTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = t->vertex[i];
            if (seen[v])
                continue;
            if (!masks.vertexMask(*t, i, mask))
                return false;
            target.vertexPoint(v, mask);
            seen[v] = true;
        }
    }
    return true;
}

// An edge gets its number from the first triangle that reaches it, and later triangles look it up
// in edges. With 4 vertices and triangles (0,1,2), (2,1,3), the first makes points 4, 5, 6; the
// second finds 5 again and adds 7 and 8, so its children are (2,5,8), (1,7,5), (3,8,7), (5,7,8).
void addEdgePointsAndChildren(const std::vector<MeshTriangle*>& triangles, const LoopMasks* masks,
                              size_t vertexCount, LoopStepTarget& target, EdgeMap& edges,
                              std::vector<uint32_t>& indices)
{
    std::vector<WeightedVertex> mask;
    indices.clear();
    HugePages::reserve(indices, triangles.size() * 12);
    uint32_t next = uint32_t(vertexCount);
    for (const MeshTriangle* t : triangles) {
        uint32_t e[3];
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = t->vertex[j];
            const uint32_t b = t->vertex[(j + 1) % 3];
            const int64_t known = edges.find(a, b);
            if (known >= 0) {
                e[j] = uint32_t(known);
                continue;
            }
            // Without masks, mask stays empty and the target only learns that another edge point
            // exists.
            if (masks)
                masks->edgeMask(*t, j, mask);
            // The target is not told the number, so this call and next++ must stay paired: call n,
            // counted from 0, is refined vertex vertexCount + n.
            target.edgePoint(mask);
            e[j] = next++;
            edges.insert(a, b, e[j]);
        }
        const uint32_t* c = t->vertex;
        const uint32_t children[12] = {c[0], e[0], e[2], c[1], e[1], e[0], c[2], e[2], e[1], e[0], e[1], e[2]};
        indices.insert(indices.end(), children, children + 12);
    }
}

// Positions and normals of the refined mesh, filled while the input stays
// untouched.
class PositionsAndNormals : public LoopStepTarget {
public:
    PositionsAndNormals(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals, size_t expectedEdges)
        : inPositions(positions), inNormals(normals)
    {
        // Reserving before assign leaves room for the edge points that are appended behind the
        // vertex points. The first positions.size() slots must exist up front because vertexPoint
        // writes by number; a vertex no triangle uses keeps its Vec3().
        outPositions.reserve(positions.size() + expectedEdges);
        outNormals.reserve(outPositions.capacity());
        outPositions.assign(positions.size(), Vec3());
        outNormals.assign(positions.size(), Vec3());
    }
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override
    {
        outPositions[v] = applyMask(mask, inPositions);
        outNormals[v] = applyMask(mask, inNormals);
    }
    void edgePoint(const std::vector<WeightedVertex>& mask) override
    {
        outPositions.push_back(applyMask(mask, inPositions));
        outNormals.push_back(applyMask(mask, inNormals));
    }

    const std::vector<Vec3>& inPositions;
    const std::vector<Vec3>& inNormals;
    std::vector<Vec3> outPositions;
    std::vector<Vec3> outNormals;
};

} // namespace

bool loopStep(const std::vector<uint32_t>& indices, size_t vertexCount,
              LoopStepTarget& target, std::vector<uint32_t>& refinedIndices, const SharpnessTags* tags,
              SharpnessTags* refinedTags, std::vector<MeshTriangle*>* linkedTriangles)
{
    if (!indicesWithinVertexCount(indices, vertexCount))
        return false;
    TriangleTopology topology;
    LinkedTriangles own;
    std::vector<MeshTriangle*>& triangles = own.records;
    if (!topology.buildTopology(indices, triangles))
        return false;
    // The caller's old records are freed first. After the swap the new ones belong to the caller,
    // so the code below reads them through linked, and the later delete on triangles does not
    // reach them.
    if (linkedTriangles) {
        TriangleTopology::deleteTriangles(*linkedTriangles);
        linkedTriangles->swap(triangles);
    }
    const std::vector<MeshTriangle*>& linked = linkedTriangles ? *linkedTriangles : triangles;
    std::unique_ptr<SharpnessLevel> sharpness;
    if (tags && !tags->empty())
        sharpness.reset(new SharpnessLevel(*tags, linked, vertexCount));
    // A level without sharpness is dropped, so the masks get a null pointer and the shortcut below
    // stays available.
    if (sharpness && sharpness->empty())
        sharpness.reset();
    const LoopMasks masks(sharpness.get());
    EdgeMap edges;
    bool ok = true;
    if (!target.needsMasks() && !sharpness && topology.linksAreMutual(linked)) {
        edges.reserve(linked.size() * 3 / 2 + 3);
        addEdgePointsAndChildren(linked, nullptr, vertexCount, target, edges, refinedIndices);
    } else {
        ok = loopStep(linked, masks, vertexCount, target, edges, refinedIndices);
    }
    TriangleTopology::deleteTriangles(triangles);  // early, before the tags are subdivided: the peak stays lower
    if (ok && refinedTags) {
        // Copied separately because a mesh without sharpness yields a fresh SharpnessTags, which
        // would lose the method. The tags can be subdivided only now, as that needs the edge
        // numbers filled in by the step.
        const CreaseMethod method = tags ? tags->method : CreaseMethod::uniform;
        *refinedTags = sharpness ? sharpness->subdivided(edges) : SharpnessTags();
        refinedTags->method = method;
    }
    return ok;
}

bool loopStep(const std::vector<MeshTriangle*>& triangles, const LoopMasks& masks, size_t vertexCount,
              LoopStepTarget& target, EdgeMap& edges, std::vector<uint32_t>& refinedIndices)
{
    // A failing vertex mask stops here, before edges or refinedIndices are touched.
    if (!addVertexPoints(triangles, masks, vertexCount, target))
        return false;
    // In a closed mesh two triangles share each edge, giving 3/2 edges per triangle: 4 triangles
    // have 6 edges and reserve 9.
    edges.reserve(triangles.size() * 3 / 2 + 3);
    addEdgePointsAndChildren(triangles, &masks, vertexCount, target, edges, refinedIndices);
    return true;
}

bool refineOnce(std::vector<uint32_t>& indices, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                SharpnessTags* tags)
{
    // Each mask is applied to both arrays, so the shorter one sets the limit for the indices.
    if (!indicesWithinVertexCount(indices, std::min(positions.size(), normals.size())))
        return false;
    PositionsAndNormals out(positions, normals, indices.size() / 2 + 3);
    std::vector<uint32_t> refinedIndices;
    SharpnessTags refinedTags;
    if (!loopStep(indices, positions.size(), out, refinedIndices, tags, tags ? &refinedTags : nullptr))
        return false;
    // Nothing of the caller's is changed before this point. The swaps must wait for the end of the
    // step, since out reads positions and normals by reference.
    if (tags)
        *tags = refinedTags;
    indices.swap(refinedIndices);
    positions.swap(out.outPositions);
    normals.swap(out.outNormals);
    return true;
}

bool refineOnce(Model3D* model)
{
    if (!model) {
        std::printf("Invalid Model!");
        return false;
    }
    if (model->positions.empty() || model->normals.empty() || model->indices.empty())
        return false;
    return refineOnce(model->indices, model->positions, model->normals, &model->sharpness);
}
