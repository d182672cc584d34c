#pragma once
// The mesh opened along its UV seams, as a mesh of its own whose positions are
// the texture coordinates (u, v, 0): refining it with Loop's rules refines
// the texture coordinates, face-varying, by the rule asked for.
//
// Its vertices are the distinct pairs (mesh vertex, texture index) of the
// triangle corners, numbered in order of first use (triangles in index order,
// corners 0, 1, 2). Two triangles that share an edge of the mesh share it here
// only when both name the same texture indices at its ends; otherwise the edge
// is a seam and becomes two boundary edges, and Loop's boundary rules are its
// infinitely sharp crease rules. A pair whose corners around the vertex form
// fans that no shared edge connects (the same texture index named again
// across a seam or beyond another index) gets one vertex per fan, so that
// every vertex here is a disk or a half disk, as OpenSubdiv splits a
// face-varying value shared by disjoint spans. The faces stay in order with the same corner
// order, so refined triangle t of both meshes is the same triangle, corner
// for corner (as with SideSplit's opened mesh).
//
// Tags, by rule:
//   - smooth: the mesh's tags carry over, an edge to every copy of it that is
//     still an edge here, a vertex sharpness to every copy of the vertex;
//   - corners: the same, and every copy that is a corner of its UV chart (a
//     boundary vertex here that only one triangle uses) keeps its place;
//   - linear: every edge and every vertex infinitely sharp, so every step is
//     linear: edge points are midpoints and vertices stay, exactly;
//   - smooth and corners also keep every copy of a pair split into fans in
//     place (an infinitely sharp corner), as OpenSubdiv keeps a value that
//     disjoint spans share.
//   - smooth and corners give a copy whose fan would decide the crease
//     weights of a boundary vertex of valence above 7 otherwise than its
//     vertex the vertex's decision (SharpnessTags::creaseWeights): a chart
//     boundary inside the surface refines by 3/8, 3/8 as the surface does.
// Normals are (0, 0, 1); bounding box the extent of the (u, v, 0), origin 0,
// face type as the mesh's.

#include "mesh/Model3D.h"
#include "mesh/UvInterpolation.h"

#include <cstdint>
#include <memory>
#include <vector>

class SeamSplit {
public:
    // The opened mesh, or null when mesh has no texture coordinates (quietly)
    // or when they do not fit its triangles (one texture index per corner,
    // each naming a pair; with a message). sourceVertex, when given, receives
    // per vertex of the opened mesh the vertex of mesh it is a copy of.
    static std::unique_ptr<Model3D> open(const Model3D& mesh, UvInterpolation rule,
                                         std::vector<uint32_t>* sourceVertex = nullptr);
    // Whether the mesh's texture coordinates fit its triangles as above
    // (quietly; true for none).
    static bool fits(const Model3D& mesh);
};
