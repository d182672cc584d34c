/*
 * Wraps the pool lookup, buffer creation and instanced draw calls the models share, and reports a
 * missing program or buffer as null, which the caller must check.
 */
#include "models/ModelResources.h"
#include "gpu/BufferObject.h"
#include "gpu/ShaderPackage.h"
#include "models/ShaderPool.h"

ProgramObject* catalogueProgram(int slot)
{
    // The first call may load the whole catalogue, so a GL context must be current.
    ShaderPool* pool = ShaderPool::getInstance();
    ShaderPackage* package = pool ? pool->getPackage(slot) : nullptr;
    return package ? package->getProgram() : nullptr;
}

BufferObject* createBuffer(GLenum target, int count, size_t bytes, const void* data, GLenum type)
{
    // The caller owns the returned object and deletes it.
    BufferObject* buffer = new BufferObject(target);
    if (buffer->getId() == 0) {
        delete buffer;
        return nullptr;
    }
    buffer->upload(count, GLsizeiptr(bytes), data, GL_STATIC_DRAW, type);
    return buffer;
}

void drawArraysInstanced(GLenum mode, int first, int count, int instances)
{
    // Without the extension the core call needs GL 3.1 or newer.
    if (GLEW_EXT_draw_instanced)
        glDrawArraysInstancedEXT(mode, first, count, instances);
    else
        glDrawArraysInstanced(mode, first, count, instances);
}

void drawElementsInstanced(GLenum mode, int count, GLenum type, int instances)
{
    if (GLEW_EXT_draw_instanced)
        glDrawElementsInstancedEXT(mode, count, type, nullptr, instances);
    else
        glDrawElementsInstanced(mode, count, type, nullptr, instances);
}
