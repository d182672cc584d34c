/*
 * Follows one triangle down the refinement, halving its grid indices alongside the child numbers,
 * then reads the vertices off the finest triangles.
 */
#include "PatchGrid.h"

#include "bft/TableLayout.h"

#include <cstddef>
#include <utility>

namespace PatchGrid {

std::vector<uint32_t> gridVertices(const std::vector<uint32_t>& fineIndices, uint32_t t, Grid corners, int level)
{
    const int s = TableLayout::verticesPerEdge(level);
    std::vector<std::pair<uint32_t, Grid>> current = {{t, corners}};
    for (int step = 0; step < level; ++step) {
        std::vector<std::pair<uint32_t, Grid>> children;
        for (const auto& [parent, g] : current) {
            // The index i s + j is linear, so the mean of two corners is their edge's midpoint: 0,
            // 2, 8 give 1, 5, 4.
            const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
            // Corner order must match the refined index list, since the last loop pairs them
            // corner by corner.
            const Grid childGrids[4] = {{g[0], g01, g02}, {g[1], g12, g01}, {g[2], g02, g12}, {g01, g12, g02}};
            for (uint32_t c = 0; c < 4; ++c)
                children.push_back({4 * parent + c, childGrids[c]});
        }
        current.swap(children);
    }
    std::vector<uint32_t> at(std::size_t(s) * s, ~0u);
    // Triangles sharing a grid point write the same entry again.
    for (const auto& [tri, g] : current)
        for (int i = 0; i < 3; ++i)
            at[g[i]] = fineIndices[3 * tri + i];
    return at;
}

}  // namespace PatchGrid
