#pragma once
// The working mesh of the table generator: a triangle mesh whose vertices
// carry weight vectors (rowLength floats: the combination of the
// configuration's control points each vertex stands for) and whose triangles
// remember where their corners lie in the (s x s) grid of the central
// triangle. Subdividing it with the Loop rules and reading the weight vectors
// of the grid points gives one block of a basis function table.

#include "prep/MeshTriangle.h"

#include <vector>

class TriangleConfiguration;

class GeneratorMesh {
public:
    // Control point k becomes vertex k with the unit weight vector e_k; the
    // first triangle (the central one) gets grid indices (0, s - 1, s s - 1).
    GeneratorMesh(const TriangleConfiguration& configuration, int rowLength, int gridSide);
    ~GeneratorMesh();
    GeneratorMesh(const GeneratorMesh&) = delete;
    GeneratorMesh& operator=(const GeneratorMesh&) = delete;

    // One Loop step; false when the corners cannot be classified.
    bool subdivide();
    // Copies the weight vectors of the central triangle's grid points, in
    // grid order, as rows of rowLength floats into block; returns the rows.
    int extractRows(float* block) const;

    int vertexCount() const { return int(weights.size()) / rowLength; }
    int triangleCount() const { return int(triangles.size()); }

private:
    struct Triangle {
        MeshTriangle topology;
        int gridIndex[3];
    };

    const float* weightsOf(uint32_t vertex) const { return &weights[vertex * rowLength]; }
    void linkNeighbours();
    bool classifyCorners();
    void computeVertexPoints(std::vector<float>& out) const;
    void interiorPoint(const MeshTriangle& t, int i, float* out) const;
    void boundaryPoint(const MeshTriangle& t, int i, float* out) const;
    void edgePoint(const MeshTriangle& t, int i, float* out) const;
    void splitTriangles(std::vector<float>& newWeights);

    int rowLength;
    int gridSide;
    std::vector<float> weights;       // rowLength floats per vertex
    std::vector<Triangle*> triangles; // owned
};
