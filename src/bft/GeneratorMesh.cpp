/*
 * Sets up and refines the symbolic mesh behind one table block, with float or double weights. The
 * constructor fills one of the two meshes and leaves the other empty, so the later methods choose
 * by the same precise flag.
 */
#include "bft/GeneratorMesh.h"

#include "bft/TriangleConfiguration.h"
#include "prep/scheme/LoopScheme.h"

GeneratorMesh::GeneratorMesh(const TriangleConfiguration& configuration, int rowLength, int gridSide_,
                             bool precise_)
    : precise(precise_), gridSide(gridSide_)
{
    if (precise)
        start(configuration, rowLength, gridSide, preciseMesh);
    else
        start(configuration, rowLength, gridSide, mesh);
}

template <typename Weight>
void GeneratorMesh::start(const TriangleConfiguration& configuration, int rowLength, int side,
                          WeightMeshOf<Weight>& target)
{
    target.width = rowLength;
    target.vertexCount = size_t(configuration.pointCount);
    target.weights.assign(target.vertexCount * size_t(rowLength), Weight(0));
    // Row k gets its 1 in column k, so rowLength must be at least pointCount; with rows of 14,
    // point 2 sets float 2 * 14 + 2 = 30.
    for (int k = 0; k < configuration.pointCount; ++k)
        target.weights[size_t(k) * rowLength + k] = Weight(1);
    target.indices.assign(configuration.triangles.begin(), configuration.triangles.end());
    // Runs parallel to indices, one entry per triangle corner; for side 5 the central triangle
    // gets 0, 4 and 24.
    target.grid.assign(target.indices.size(), -1);
    if (target.grid.size() >= 3) {
        target.grid[0] = 0;
        target.grid[1] = side - 1;
        target.grid[2] = side * side - 1;
    }
}

bool GeneratorMesh::subdivide()
{
    return precise ? preciseMesh.refine() : mesh.refine();
}

int GeneratorMesh::extractLimitRows(float* block) const
{
    return precise ? preciseMesh.extractLimitRows(gridSide, preciseMesh.width, block) : -1;
}

int GeneratorMesh::extractRows(float* block) const
{
    return precise ? preciseMesh.extractRows(gridSide, preciseMesh.width, block)
                   : mesh.extractRows(gridSide, mesh.width, block);
}
