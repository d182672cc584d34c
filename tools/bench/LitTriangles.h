#pragma once
// An indexed triangle list in three buffer objects (positions, normals,
// indices), drawn with one glDrawElements through the catalogue's
// general_lighting program: the per-pixel lighting of the surface program,
// with positions and normals from vertex arrays instead of tables.

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class LitTriangles {
public:
    LitTriangles();
    ~LitTriangles();
    LitTriangles(const LitTriangles&) = delete;
    LitTriangles& operator=(const LitTriangles&) = delete;

    void setIndices(const std::vector<uint32_t>& indices);
    // The first call sizes the buffers (glBufferData); later calls with the
    // same vertex count replace the contents (glBufferSubData).
    // positions and normals hold 3 floats per vertex.
    void setVertices(const float* positions, const float* normals, size_t count);
    // Draws with the general lighting program; false when it is missing.
    bool draw(int lightingModel, float smoothness) const;
    // The same drawing with this object's indices over vertices another owner
    // keeps in one buffer, 6 floats per vertex: position, then normal.
    bool drawInterleaved(GLuint vertexBuffer, int lightingModel, float smoothness) const;

    size_t gpuBytes() const { return 24 * vertexCount + 4 * size_t(indexCount); }
    size_t triangleCount() const { return size_t(indexCount) / 3; }

private:
    // Binds the two vertex arrays (buffer, byte stride, byte offset each) and
    // draws the indexed triangles.
    bool drawArrays(GLuint positionBuffer, GLuint normalBuffer, GLsizei stride, size_t normalOffset,
                    int lightingModel, float smoothness) const;

    GLuint buffers[3] = {};
    size_t vertexCount = 0;
    GLsizei indexCount = 0;
};
