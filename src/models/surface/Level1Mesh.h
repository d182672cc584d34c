#pragma once
// The level-0 surface drawn as the mesh it is. Without the limit, a level-0
// surface is the level-1 vertices in their own order and each patch draws
// one triangle through its three corners, so the pattern draw (three
// draw-record fetches per triangle corner, no vertex shared between
// triangles) can give way to one indexed draw of the level-1 triangles
// straight from the GPU step's level-1 textures, with no copy into a surface
// buffer: every vertex is shaded once per batch of the driver's vertex
// cache, as a plain mesh is. The corners keep the pattern triangle's order,
// so the picture is the pattern draw's, pixel for pixel. Needs the GL context.

#include <cstdint>
#include <memory>

class BufferObject;
class ControlPoints;
class ProgramObject;
class SurfaceLayout;
struct SurfaceLook;

class Level1Mesh {
public:
    Level1Mesh();
    ~Level1Mesh();
    Level1Mesh(const Level1Mesh&) = delete;
    Level1Mesh& operator=(const Level1Mesh&) = delete;

    // Draws the layout's patches as triangles of level-1 vertex numbers
    // (gl_VertexID is the vertex) with program (the drawing files built with
    // LEVEL1_MESH), shaded as look asks, from the GPU step's level-1
    // textures themselves; the index buffer is made on the first call. False
    // when it cannot be made.
    bool draw(ProgramObject* program, const ControlPoints& points, const SurfaceLayout& layout,
              const SurfaceLook& look);
    void release();
    size_t getBytes() const;

private:
    bool create(const SurfaceLayout& layout);

    std::unique_ptr<BufferObject> triangles;  // GL_ELEMENT_ARRAY_BUFFER, three corners per patch
};
