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
#include <vector>

class SurfaceMesh {
public:
    std::vector<Vec3> positions;     // welded vertices
    std::vector<Vec3> normals;       // unit normals, one per welded vertex
    std::vector<uint32_t> triangles; // three welded vertex numbers each
    size_t emittedVertices = 0;
    size_t openEdges = 0;            // edges used by one triangle only

    // Triangles of a strip without its degenerate joins, each keeping the
    // winding of the strip's first triangle.
    static std::vector<uint32_t> stripTriangles(const std::vector<uint32_t>& strip);

    // Welds the emitted vertices and builds the triangles of every patch. A
    // welded vertex keeps the normal of its first copy; a triangle whose
    // corners weld together is dropped.
    void build(const std::vector<Vec3>& emittedPositions, const std::vector<Vec3>& emittedNormals,
               size_t patternVertexCount, const std::vector<uint32_t>& strip);

    // Writes "v", "vn" and "f a//a b//b c//c" lines, floats with 9 significant
    // digits (they read back to the same float). False when the file cannot be written.
    bool writeObj(const std::string& path) const;

private:
    static size_t countOpenEdges(const std::vector<uint32_t>& triangles);
};
