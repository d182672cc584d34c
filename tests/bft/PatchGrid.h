#pragma once
// Where the vertices of repeated CPU refinement sit on a patch's grid, for
// tests that hold the GPU rows against the refinement vertex by vertex.

#include <array>
#include <cstdint>
#include <vector>

namespace PatchGrid {

// Three grid indices of a triangle's corners.
using Grid = std::array<int, 3>;

// The vertices of the level-(1 + L) mesh that lie on the grid of level-1
// triangle t (refinement puts the four children of triangle x at 4x .. 4x+3),
// indexed by grid index i s + j with s = TableLayout::verticesPerEdge(L);
// corners gives the grid indices of t's three corners. Grid points no
// triangle reaches hold ~0u.
std::vector<uint32_t> gridVertices(const std::vector<uint32_t>& fineIndices, uint32_t t, Grid corners, int level);

}  // namespace PatchGrid
