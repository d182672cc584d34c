#pragma once
// Small generated triangle meshes with known valences, for checks of the mesh
// preparation, the GPU step and the basis function tables against reference
// implementations. Every mesh is consistently oriented (counter-clockwise) and
// manifold; positions carry a small deterministic jitter so that no two
// weightings of a mesh's vertices give the same point by accident.

#include "framework/Vec3.h"
#include "mesh/SharpnessTags.h"

#include <cstdint>
#include <string>
#include <vector>

class BFTModelData;
class Model3D;

struct TestMesh {
    std::string name;
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    SharpnessTags tags;  // empty: every interior edge smooth

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
};

namespace TestMeshes {

// Triangle (0, 1, 2).
TestMesh singleTriangle();

// Open grid of columns x rows cells, vertex (x, y) numbered y * (columns + 1) + x;
// cell (x, y) holds the triangles (x,y)(x+1,y)(x+1,y+1) and (x,y)(x+1,y+1)(x,y+1),
// lower first. Interior valence 6; boundary valences 2, 3 (corners) and 4.
TestMesh grid(int columns, int rows);
uint32_t gridVertex(int columns, int x, int y);

// Closed torus of around x along cells with the grid's triangulation; every valence 6.
TestMesh torus(int around, int along);

// Closed double pyramid over a k-gon: apexes of valence k, ring vertices of valence 4.
TestMesh bipyramid(int k);

// A vertex (number 0) with two rings of neighbours: ring 1 holds sectors + 1
// vertices (sectors when closed), ring 2 twice as many; ring-1 vertices not on
// the boundary have valence 6. closed: vertex 0 interior of valence sectors;
// otherwise vertex 0 on the boundary with valence sectors + 1.
TestMesh disc(int sectors, bool closed);

// Two closed discs glued along their outer rings: a closed mesh with two
// vertices of valence k (numbers 0 and 1 + 3k), all others of valence 6 or 4.
TestMesh closedDisc(int k);

// Two boundary vertices joined by an interior edge: vertex 0 with an open fan
// of fanA triangles (valence fanA + 1, fanA >= 2) and vertex 1 + fanA / 2 with
// fanB extra triangles beyond that fan (valence 3 + fanB).
TestMesh creasePair(int fanA, int fanB);

// The set used by the reference checks: closed and open meshes, interior
// valences 3 to 18, boundary valences 2 to 10.
std::vector<TestMesh> referenceSet();

// A band between two boundary polylines, a bottom and a top one, triangulated
// in alternating runs: a run of n triangles fans one bottom vertex out to
// n + 1 top vertices (valence n + 3), the next run one top vertex to n + 1
// bottom vertices, and so on. Where two runs meet, an interior edge joins two
// such boundary vertices.
TestMesh creaseStrip(const std::vector<int>& runs);

// Meshes full of boundary vertices of valence 8 to 18, whose interior edges
// take the crease weights: two strips (runs of 3 to 15 triangles; the vertex
// of a run at either end of the band has one line neighbour only, valence
// n + 2) and a boundary fan of valence 18.
std::vector<TestMesh> creaseSet();

// Meshes with sharp and semi-sharp edges and corners that exercise every
// crease rule: edges of sharpness 0.3, 1, 1.7, 2.5 and infinite, uniform and
// Chaikin; darts, creases and corners at vertices of valence 3 to 12; chains
// of creases crossing and meeting; creases and corners on the boundary
// (boundary valences up to 6). Names tell what each mesh holds.
std::vector<TestMesh> creasedSet();

// Sharp edges at and next to a boundary vertex of valence 10, whose smooth
// interior edges take the crease weights (uniform and Chaikin): for checks
// against our own refinement only.
std::vector<TestMesh> creasedWithCreaseWeights();

// Number of distinct edges at each vertex, counted from the index list alone.
std::vector<int> valences(const std::vector<uint32_t>& indices, size_t vertexCount);
// True for each vertex on an edge used by one triangle only.
std::vector<bool> boundaryVertices(const std::vector<uint32_t>& indices, size_t vertexCount);

// Largest valence of a boundary vertex (0 for a closed mesh), counted as edges.
int largestBoundaryValence(const TestMesh& mesh);

// Largest distance between the bounding box corners of the points (0 for
// none): the scale of tolerances.
float diagonal(const std::vector<Vec3>& points);

// Copies indices, positions and tags into model and computes its normals.
void fillModel(const TestMesh& mesh, Model3D& model);

// The mesh prepared as a loaded model is: filled as above, refined once and
// its patches built. A failed preparation fails the calling test.
BFTModelData prepared(const TestMesh& mesh);

} // namespace TestMeshes
