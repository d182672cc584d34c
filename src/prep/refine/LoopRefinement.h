#pragma once
// One step of Loop subdivision on the CPU, in place: every triangle splits
// into four, every edge gains an edge point, every vertex moves to its vertex
// point. Its vertex numbering and triangle order are shared with the stencil
// rows of the GPU step, so the GPU writes refined vertex r where this step
// puts it:
//   - vertices 0 .. V-1 are the vertex points, same numbers;
//   - edge points follow, V, V+1, ..., in order of first appearance, visiting
//     the triangles in index order and their edges 0, 1, 2;
//   - triangle (c0, c1, c2) with edge points e0, e1, e2 becomes
//     (c0, e0, e2), (c1, e1, e0), (c2, e2, e1), (e0, e1, e2), in that order.
// Normals get the same weighted sums as positions and are not renormalised.

#include "framework/Vec3.h"
#include "prep/scheme/LoopMasks.h"

#include <cstdint>
#include <vector>

class EdgeMap;
class Model3D;
struct MeshTriangle;
struct SharpnessTags;

// Receives the masks of one Loop step, refined vertex by refined vertex, and
// applies them to whatever the vertices carry (positions and normals in
// refineOnce, weight vectors over control points in the patch rows).
class LoopStepTarget {
public:
    virtual ~LoopStepTarget() = default;
    // The vertex point of input vertex v: refined vertex v. Vertices that no
    // triangle uses get no call.
    virtual void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) = 0;
    // The next edge point: refined vertex V + (number of edge points before it).
    virtual void edgePoint(const std::vector<WeightedVertex>& mask) = 0;
    // False for a target that only counts the refined vertices: where the
    // masks cannot fail (mutual neighbour links, no sharpness) the step then
    // skips them, calls no vertexPoint and gives every edgePoint an empty mask.
    virtual bool needsMasks() const { return true; }
};

// The structure of one Loop step on an index list over vertexCount vertices:
// every vertex point (triangles in order, corners 0, 1, 2, first visit) and
// then every edge point (in their numbering order) goes to target, and
// refinedIndices receives the children in the order above. False, with the
// bad index or the topology message, when the mesh cannot be linked or a
// walk breaks off; target may then have received some masks.
// With tags, the masks follow the sharp edges and vertices they name and,
// when refinedTags is given too, it receives the tags of the refined mesh
// (see SharpnessLevel::subdivided); without, every interior edge is smooth.
// linkedTriangles, when given, receives the linked records of the input
// triangles (TriangleTopology::buildTopology; the caller frees them with
// deleteTriangles, whatever the result), which are otherwise freed here.
bool loopStep(const std::vector<uint32_t>& indices, size_t vertexCount,
              LoopStepTarget& target, std::vector<uint32_t>& refinedIndices, const SharpnessTags* tags = nullptr,
              SharpnessTags* refinedTags = nullptr, std::vector<MeshTriangle*>* linkedTriangles = nullptr);

// The same on triangles already linked by TriangleTopology, with masks of the
// caller's choice; edges receives the number of every edge point, keyed by
// its edge. Every other Loop step over the same triangles (the stencil rows of
// the GPU step) goes through here, so all of them number and sum alike.
bool loopStep(const std::vector<MeshTriangle*>& triangles, const LoopMasks& masks, size_t vertexCount,
              LoopStepTarget& target, EdgeMap& edges, std::vector<uint32_t>& refinedIndices);

// The model's sharpness tags are followed and replaced by those of the
// refined mesh. Prints "Invalid Model!" for a null model; returns false without a message
// when positions, normals or indices are empty; prints the topology message
// or the bad index on other failures. The model is unchanged on failure.
// The weights are those useLoopWeights chooses (LoopScheme.h).
bool refineOnce(Model3D* model);

// The same on plain arrays; every index must be below both array sizes.
// tags, when given, are followed and replaced by those of the refined mesh.
bool refineOnce(std::vector<uint32_t>& indices, std::vector<Vec3>& positions, std::vector<Vec3>& normals,
                SharpnessTags* tags = nullptr);
