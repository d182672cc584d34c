#pragma once
// Small meshes with infinitely sharp edges for the checks of the opened mesh
// (SideSplit) and its one-sided normals: creases between sides of chosen
// face counts, corners where three sharp edges meet, and dart chains.

#include "prep/TestMeshes.h"

#include <string>
#include <vector>

namespace SideFixtures {

// A cube of quads, n x n per face, each quad (a, b, c, d) held as (a, b, c),
// (a, c, d) as the file readers hold quads; the rim of the top face and,
// with allRims, every edge of the cube infinitely sharp.
TestMesh cube(int n, bool allRims);

// TestMeshes::grid(6, 6) with the given tags; vertex (x, y) is
// TestMeshes::gridVertex(6, x, y).
TestMesh grid(const std::string& name, const std::vector<SharpEdge>& edges,
              const std::vector<SharpCorner>& corners = {});
// Edges of that grid along row y from column x0 to x1, and along column x
// from row y0 to y1.
std::vector<SharpEdge> row(int y, int x0, int x1, float s = SharpnessTags::infinite);
std::vector<SharpEdge> column(int x, int y0, int y1, float s = SharpnessTags::infinite);
std::vector<SharpEdge> join(std::vector<SharpEdge> a, const std::vector<SharpEdge>& b);

// A crease through the centre (vertex 0, valence k) of a closed-fan disc
// (TestMeshes::disc), from the boundary through ring-1 vertex 0, the centre
// and ring-1 vertex j back to the boundary: the centre's sides have j and
// k - j faces.
TestMesh discCrease(int k, int j);

// The open disc of a boundary vertex of valence 10 (TestMeshes::disc(9,
// false), its centre 0) cut by a sharp chain from the centre through ring-1
// vertex 4 to the boundary: the centre, which takes the crease weights,
// splits into sides of 4 and 5 faces, whose fans would not.
TestMesh fanCut();

} // namespace SideFixtures
