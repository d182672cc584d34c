/*
 * Builds the pattern arrays on the CPU, then hands them to two GL buffers; the caller owns the
 * returned object, and deleting it deletes both buffer objects.
 */
#include "bft/TrianglePattern.h"

#include "bft/TrianglePatternGeometry.h"
#include "gpu/BufferObject.h"

TrianglePattern* TrianglePattern::create(int level)
{
    const TrianglePatternGeometry geometry(level);
    TrianglePattern* pattern = new TrianglePattern;
    pattern->vertexBuffer = new BufferObject(GL_ARRAY_BUFFER);
    pattern->indexBuffer = new BufferObject(GL_ELEMENT_ARRAY_BUFFER);
    // The destructor deletes both buffer objects, so this one exit also covers the case where only
    // one of them got a name.
    if (pattern->vertexBuffer->getId() == 0 || pattern->indexBuffer->getId() == 0) {
        delete pattern;
        return nullptr;
    }
    pattern->vertexCount = geometry.vertexCount();
    pattern->verticesPerEdge = geometry.verticesPerEdge();
    pattern->barycentrics = geometry.barycentrics;
    // The first argument counts vertices, the second bytes: level 1 has 6 vertices of 3 floats, so
    // 6 and 72.
    pattern->vertexBuffer->upload(geometry.vertexCount(),
                                  GLsizeiptr(geometry.vertices.size() * sizeof(float)),
                                  geometry.vertices.data(), GL_STATIC_DRAW, GL_FLOAT);
    pattern->indexBuffer->upload(int(geometry.indices.size()),
                                 GLsizeiptr(geometry.indices.size() * sizeof(uint32_t)),
                                 geometry.indices.data(), GL_STATIC_DRAW, GL_UNSIGNED_INT);
    return pattern;
}

TrianglePattern::~TrianglePattern()
{
    delete indexBuffer;
    delete vertexBuffer;
}
