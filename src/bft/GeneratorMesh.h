#pragma once
// The working mesh of the table generator: the configuration's triangles,
// whose vertices carry weight vectors (rowLength floats: the combination of
// the configuration's control points each vertex stands for), with the
// central triangle as the region whose grid points become rows. Subdividing
// it with the Loop step of the CPU refinement and reading the weight vectors
// of the grid points gives one block of a basis function table.

#include "prep/refine/WeightMesh.h"

class TriangleConfiguration;

class GeneratorMesh {
public:
    // Control point k becomes vertex k with the unit weight vector e_k; the
    // first triangle (the central one) gets grid indices (0, s - 1, s s - 1).
    // precise: weights in double precision (PreciseWeightMesh), for the limit rows.
    GeneratorMesh(const TriangleConfiguration& configuration, int rowLength, int gridSide, bool precise = false);

    // One Loop step; false, after the topology's message, when the mesh
    // cannot be linked or classified.
    bool subdivide();
    // Copies the weight vectors of the central triangle's grid points, in
    // grid order, as rows of rowLength floats into block; returns the rows.
    int extractRows(float* block) const;
    // The same for the grid points' limits: three rows per point (position,
    // tangent 1, tangent 2), WeightMesh::extractLimitRows; -1 on failure.
    // Needs a precise mesh.
    int extractLimitRows(float* block) const;

private:
    template <typename Weight>
    static void start(const TriangleConfiguration& configuration, int rowLength, int side,
                      WeightMeshOf<Weight>& target);

    WeightMesh mesh;
    PreciseWeightMesh preciseMesh;
    bool precise;
    int gridSide;
};
