#pragma once
// The subdivided surface as a plain indexed mesh: the vertices the surface
// program emitted (pattern vertex r of patch p at p * patternVertexCount + r),
// the triangles of the pattern's strip in every patch, and the vertices that
// several patches emit welded together where their positions are equal bit
// for bit. Nothing here touches OpenGL.

#include "framework/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class SurfaceMesh {
public:
    std::vector<Vec3> positions;     // welded vertices
    // Unit normals: first the normal of each welded vertex's first copy
    // (normal v of vertex v), then every other normal a copy of a vertex
    // carries (the sides of a sharp edge), once per vertex.
    std::vector<Vec3> normals;
    std::vector<uint32_t> triangles;       // three welded vertex numbers each
    std::vector<uint32_t> cornerNormals;   // per triangle corner, its normal
    // Texture coordinates (u, v pairs), each distinct value once, in order of
    // first use by the triangle corners; empty without them.
    std::vector<float> texCoords;
    std::vector<uint32_t> cornerTexCoords; // per triangle corner, its pair
    size_t emittedVertices = 0;
    size_t openEdges = 0;            // edges used by one triangle only

    // Triangles of a strip without its degenerate joins, each keeping the
    // winding of the strip's first triangle.
    static std::vector<uint32_t> stripTriangles(const std::vector<uint32_t>& strip);

    // Welds the emitted vertices and builds the triangles of every patch. A
    // triangle corner keeps the normal (and, when emittedTexCoords is given,
    // two floats per emitted vertex, the texture coordinate) its patch
    // emitted; a triangle whose corners weld together is dropped.
    void build(const std::vector<Vec3>& emittedPositions, const std::vector<Vec3>& emittedNormals,
               size_t patternVertexCount, const std::vector<uint32_t>& strip,
               const std::vector<float>* emittedTexCoords = nullptr);

    // Writes "v", "vn" and "f a//na b//nb c//nc" lines, floats with 9
    // significant digits (they read back to the same float); with texture
    // coordinates, "vt" lines after the "vn" lines and "f a/ta/na ..." faces.
    // A surface whose vertices carry one normal each gets vn line v for
    // vertex v. False when the file cannot be written.
    bool writeObj(const std::string& path) const;

private:
    uint32_t texCoordOf(const float* uv);
    std::unordered_map<uint64_t, uint32_t> texCoordNumbers;
    static size_t countOpenEdges(const std::vector<uint32_t>& triangles);
};
