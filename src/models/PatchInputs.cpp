/*
 * Fills, on demand, the GPU buffers a model's patches need at one level, kept separately for the
 * limit and the non-limit form. get() takes the shared weight table from the resources, has the
 * preparation build the model's own rows, joins the two in one buffer where there are own rows,
 * and then builds the patch records that go with it. A filled level is returned as it stands until
 * release() empties it, so changed patches show only after a release().
 */
#include "models/PatchInputs.h"

#include "models/SurfacePreparation.h"
#include "models/SurfaceResources.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "gpu/BufferTexture.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// A weight buffer holding the shared table (copied on the GPU) followed by the
// model's own rows; null when GL refuses.
std::unique_ptr<BufferTexture> createWeights(const BufferTexture& shared, const ModelRows& rows)
{
    const size_t sharedBytes = shared.getBytes();
    const size_t rowBytes = rows.weights.size() * sizeof(float);
    std::unique_ptr<BufferTexture> weights(new BufferTexture());
    // Created without data at its full size; the two parts are written below, at offsets 0 and
    // sharedBytes.
    if (!weights->create(GL_RGBA32F, sharedBytes + rowBytes, nullptr))
        return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
    // The copy targets are separate from the vertex and element bindings, so those stay as the
    // drawing code left them.
    glBindBuffer(GL_COPY_READ_BUFFER, shared.getBuffer());
    glBindBuffer(GL_COPY_WRITE_BUFFER, weights->getBuffer());
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(sharedBytes));
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(sharedBytes), GLsizeiptr(rowBytes), rows.weights.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, GLuint(previous));
    return weights;
}

}  // namespace

PatchInputs::PatchInputs(const SurfacePreparation& preparation_, SurfaceResources& resources_,
                         bool followSharpness_)
    : preparation(preparation_), resources(resources_), followSharpness(followSharpness_)
{
}

PatchInputs::~PatchInputs() = default;

const PatchInputs::Level* PatchInputs::get(int level, bool limit)
{
    if (level < 0 || level >= GpuLayout::levelCount || preparation.getPatches().empty())
        return nullptr;
    Level& held = levels[limit][level];
    // The records are made last, so their presence marks a complete level.
    if (held.records)
        return &held;
    const SurfaceResources::SharedLevel* shared = resources.level(level);
    const BufferTexture* table = limit ? resources.limitTable(level) : shared ? shared->table.get() : nullptr;
    if (!shared || !table)
        return nullptr;
    const ModelRows rows = preparation.buildModelRows(level, shared->maxValence, followSharpness, limit);
    // An RGBA32F texel takes 16 bytes: a shared table of 4800 bytes ends at texel 300, which is
    // where createWeights() puts the model's first own row.
    const uint32_t rowsTexel = uint32_t(table->getBytes() / 16);
    if (rows.ownPatchCount() > 0 && !(held.ownWeights = createWeights(*table, rows))) {
        std::printf("Failed to create the surface buffers of level %d!\n", level);
        return nullptr;
    }
    // Not an owner: without own rows this points at the shared table, which the resources must
    // keep alive while the level is in use.
    held.weights = held.ownWeights ? held.ownWeights.get() : table;
    const int rowsPerVertex = limit ? GpuLayout::limitRowsPerVertex : 1;
    const std::vector<uint32_t> records = PatchEvaluation::build(preparation.getPatches(), level, shared->maxValence,
                                                                 &rows, rowsTexel, rowsPerVertex);
    held.records.reset(new BufferTexture());
    if (!held.records->create(GL_RGBA32UI, records.size() * sizeof(uint32_t), records.data())) {
        std::printf("Failed to create the surface buffers of level %d!\n", level);
        // Drops the own weights together with the unfinished records, so that the next call starts
        // again from nothing.
        held = Level();
        return nullptr;
    }
    return &held;
}

// Empties both forms of the level and ignores a level out of range. A pointer from get() still
// points at the slot, but its buffers are gone.
void PatchInputs::release(int level)
{
    if (level >= 0 && level < GpuLayout::levelCount)
        for (Level* limitOrNot : levels)
            limitOrNot[level] = Level();
}

size_t PatchInputs::getBytes() const
{
    size_t bytes = 0;
    for (const Level* limitOrNot : levels) {
        for (int level = 0; level < GpuLayout::levelCount; ++level) {
            const Level& held = limitOrNot[level];
            // Only buffers owned here count; a shared table behind held.weights is left out.
            if (held.records)
                bytes += held.records->getBytes();
            if (held.ownWeights)
                bytes += held.ownWeights->getBytes();
        }
    }
    return bytes;
}
