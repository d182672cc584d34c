#include "bft/GeneratorMesh.h"

#include "bft/TriangleConfiguration.h"
#include "prep/LoopScheme.h"

GeneratorMesh::GeneratorMesh(const TriangleConfiguration& configuration, int rowLength, int gridSide_)
    : gridSide(gridSide_)
{
    mesh.width = rowLength;
    mesh.vertexCount = size_t(configuration.pointCount);
    mesh.weights.assign(mesh.vertexCount * size_t(rowLength), 0.0f);
    for (int k = 0; k < configuration.pointCount; ++k)
        mesh.weights[size_t(k) * rowLength + k] = 1.0f;
    mesh.indices.assign(configuration.triangles.begin(), configuration.triangles.end());
    mesh.grid.assign(mesh.indices.size(), -1);
    if (mesh.grid.size() >= 3) {
        mesh.grid[0] = 0;
        mesh.grid[1] = gridSide - 1;
        mesh.grid[2] = gridSide * gridSide - 1;
    }
}

bool GeneratorMesh::subdivide()
{
    return mesh.refine(useLoopWeights);
}

int GeneratorMesh::extractRows(float* block) const
{
    return mesh.extractRows(gridSide, mesh.width, block);
}
