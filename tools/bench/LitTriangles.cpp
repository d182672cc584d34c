/*
 * Keeps positions, normals and indices in three buffers and draws them with client-state vertex
 * arrays. setIndices supplies the triangle list for both ways of drawing; setVertices is needed
 * only for draw, as drawInterleaved takes its vertices from the caller's buffer. Both end in
 * drawArrays, which differs only in buffers, stride and offset.
 */
#include "LitTriangles.h"

#include "framework/GLError.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "models/ShaderPool.h"

namespace {

// count is in vertices of three floats, so 100 vertices make 1200 bytes. replace requires storage
// of at least that size, because glBufferSubData cannot enlarge a buffer.
void fillBuffer(GLuint buffer, const float* values, size_t count, bool replace)
{
    const GLsizeiptr bytes = GLsizeiptr(count * 3 * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (replace)
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, values);
    else
        glBufferData(GL_ARRAY_BUFFER, bytes, values, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

LitTriangles::LitTriangles()
{
    glGenBuffers(3, buffers);
}

LitTriangles::~LitTriangles()
{
    if (buffers[0] != 0)
        glDeleteBuffers(3, buffers);
}

void LitTriangles::setIndices(const std::vector<uint32_t>& indices)
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexCount = GLsizei(indices.size());
}

void LitTriangles::setVertices(const float* positions, const float* normals, size_t count)
{
    // vertexCount starts at 0, so the first filled mesh allocates; a later change of count
    // allocates anew.
    const bool replace = vertexCount == count;
    fillBuffer(buffers[0], positions, count, replace);
    fillBuffer(buffers[1], normals, count, replace);
    vertexCount = count;
}

bool LitTriangles::draw(int lightingModel, float smoothness) const
{
    return drawArrays(buffers[0], buffers[1], 0, 0, lightingModel, smoothness);
}

bool LitTriangles::drawInterleaved(GLuint vertexBuffer, int lightingModel, float smoothness) const
{
    // Vertices lie 24 bytes apart and the normal begins 12 bytes into each.
    return drawArrays(vertexBuffer, vertexBuffer, GLsizei(6 * sizeof(float)), 3 * sizeof(float), lightingModel,
                      smoothness);
}

bool LitTriangles::drawArrays(GLuint positionBuffer, GLuint normalBuffer, GLsizei stride, size_t normalOffset,
                              int lightingModel, float smoothness) const
{
    // A missing pool, package or program ends the call before any GL state is changed.
    ShaderPool* pool = ShaderPool::getInstance();
    ShaderPackage* package = pool ? pool->generalLighting() : nullptr;
    ProgramObject* program = package ? package->getProgram() : nullptr;
    if (!program)
        return false;
    program->use();
    program->setUniform1i("iLightingModel", lightingModel);
    program->setUniform1f("fSurfaceSmoothness", smoothness);
    program->setUniform1i("bDrawNormals", 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // glVertexPointer and glNormalPointer record the buffer bound when they are called, so each
    // bind must come directly before its own pointer call.
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, normalBuffer);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(normalOffset));
    // With an index buffer bound, the null pointer in the draw call means byte offset 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    program->unuse();
    VELTRIA_CHECK_GL();
    return true;
}
