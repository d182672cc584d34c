#pragma once
// The mesh opened along its infinitely sharp edges: each side of such an edge
// gets vertices of its own, so the edge becomes two boundary edges. Loop's
// boundary rules are its infinitely sharp crease rules, so the opened mesh
// refines to the same surface as the mesh, while the refined vertices, limit
// masks and normals of each side see only that side's faces: the opened
// mesh's normals are the one-sided normals of the sharp edges.
//
// Which edges open:
//   - an edge of sharpness >= SharpnessTags::infinite between two faces opens
//     when both its ends are split or darts; a vertex is split when at least
//     two of its edges are opened or boundary edges; the two conditions are
//     iterated to a fixed point. A dart (an interior vertex whose only tagged
//     edge is infinitely sharp, without a sharpness of its own) keeps one
//     vertex, whose fan the opened edge cuts: a slit dart
//     (SharpnessTags::slitDarts), which takes the dart's smooth rule over
//     its fan. A chain of sharp edges that ends in a dart thus opens up to
//     the dart; a single edge between two darts stays closed (its two sides
//     would join the same two vertices).
//   - the sides of a split vertex are the fans of faces between consecutive
//     opened or boundary edges around it; each side gets a vertex. The side
//     met first (triangles in index order) keeps the vertex's number, the
//     others are numbered from the vertex count on, in order of first use.
//
// What the opened mesh keeps: the faces, in the same order with the same
// corner order (so the level-1 triangles of both meshes are numbered alike,
// corner for corner), positions (a copy
// at its vertex's place), bounding box, origin, face type, materials, user
// value and factor and the crease method. Tags follow the rules:
//   - a split vertex whose rule is a permanent corner (three or more
//     infinitely sharp or boundary edges, or an infinite vertex sharpness)
//     gets the infinite vertex sharpness on every copy;
//   - a split vertex that is a corner only for a while (semi-sharp edges
//     besides its two opened or boundary edges, or a finite sharpness of its
//     own) gets on every copy a finite vertex sharpness that keeps the copy a
//     corner exactly as long as the vertex is one, and blends the step where
//     it turns into a crease with the same weight (transitionWeight), under
//     the uniform method. With Chaikin's method the copies' semi-sharp edges
//     see only their own side's semi-sharp edges, so the surfaces can differ.
//   - semi-sharp edges and infinitely sharp edges that stay closed are
//     renumbered to the copies that hold them; opened edges lose their tags.
//   - boundary vertices of valence above 7 take the crease weights on their
//     interior edges (usesCreaseWeights). A copy whose side has seven faces
//     or more would, though its vertex (an interior crease) does not; the
//     copies of a split boundary vertex of valence above 7 may not, though
//     the vertex does. Such copies get the vertex's decision as their rule
//     (SharpnessTags::creaseWeights: the vertex's valence, or 0).
// Normals: vertices that are not split keep theirs; each copy of a split
// vertex gets the area-weighted normal of its side's faces
// (Model3D::computeNormals restricted to the side).
//
// Patches: buildPatches puts a patch's first corner where its table block
// needs it (TriangleTopology::normaliseCornerOrder), and a corner that turns
// into a boundary corner can move it: the level-1 patch p of both meshes is
// the same triangle, but its pattern row r names the same point only once
// each patch's rotation (the place of controlPoints[0] in its triangle) is
// undone. On the crease examples 132 of the block's 1536 patches and 36 of
// the capsule's 864 are rotated differently.
//
// The surfaces differ only under Chaikin's method (above).

#include "mesh/Model3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class SideSplit {
public:
    // The opened mesh, or null when no edge opens (the caller then keeps one
    // normal per vertex). sourceVertex, when given, receives per vertex of the
    // opened mesh the vertex of mesh it copies (empty when null is returned).
    // Null, with the topology message, when the mesh's triangles cannot be
    // linked (an edge of more than two triangles, inconsistent orientation).
    static std::unique_ptr<Model3D> open(const Model3D& mesh, std::vector<uint32_t>* sourceVertex = nullptr);
};
