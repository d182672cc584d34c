#pragma once
// The stencil tables of the first GPU subdivision step as float textures: the
// rows of buildStencilRows (StencilRows.h), packed row after row into RGBA
// float textures (the vertex points' rows at their stride, then the edge
// points' at theirs, counted in texels row by row) whose width is a power of
// two and whose height is what the rows need.
// Needs a current OpenGL context.

#include <cstddef>

class DataAsTexture;
class Model3D;
struct StencilRows;

class SubdivisionStencil {
public:
    DataAsTexture* vertexStencil = nullptr; // (weight, vertex) pairs per refined vertex
    DataAsTexture* normalStencil = nullptr; // refined one-ring per refined vertex
    int vertexCount = 0;                    // V: refined vertices 0 .. V - 1 are vertex points
    int edgeVertexCount = 0;                // E: refined vertices V .. V + E - 1 are edge points
    int vertexStride = 0;                   // floats per vertex row of a vertex point
    int normalStride = 0;                   // floats per normal row of a vertex point
    int edgeVertexStride = 0;               // floats per vertex row of an edge point
    int edgeNormalStride = 0;               // floats per normal row of an edge point

    SubdivisionStencil() = default;
    ~SubdivisionStencil();
    SubdivisionStencil(const SubdivisionStencil&) = delete;
    SubdivisionStencil& operator=(const SubdivisionStencil&) = delete;
};

// Builds both tables for a triangle model (its index list, vertex count and
// sharpness tags are read). Null when the model is null, its topology is
// refused (the message is printed there), or a table does not fit the largest
// square texture or cannot be uploaded. The caller owns the result.
SubdivisionStencil* buildSubdivisionStencil(const Model3D* model);

// Uploads rows built already (buildStencilRows); pads them to whole texture
// rows in place (within the room the builder left). Null when a table does
// not fit or cannot be uploaded.
SubdivisionStencil* uploadSubdivisionStencil(StencilRows& rows);
