/*
 * Builds and keeps, for each level with and without the limit, the weights and per-patch records
 * that the surface's evaluation reads. get() does the work on first request: it takes the shared
 * weight table from the resources, puts the model's own rows behind a copy of it if there are any,
 * and then writes records that refer to those weights. Records are made last, so their presence
 * marks a complete level. A level without own rows points straight at the shared table, which
 * therefore has to outlive it.
 */
#include "models/surface/PatchInputs.h"

#include "models/surface/SurfacePreparation.h"
#include "models/surface/SurfaceResources.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "gpu/BufferTexture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A weight buffer holding the shared table (copied on the GPU) followed by the
// model's own rows; null when GL refuses.
std::unique_ptr<BufferTexture> createWeights(const BufferTexture& shared, const ModelRows& rows)
{
    // The own rows start at this byte, right after the shared table, so texel numbers into the
    // shared part stay valid in the combined buffer. get() derives rowsTexel from the same size.
    const size_t sharedBytes = shared.getBytes();
    const size_t rowBytes = rows.weights.size() * sizeof(float);
    std::unique_ptr<BufferTexture> weights(new BufferTexture());
    if (!weights->create(GL_RGBA32F, sharedBytes + rowBytes, nullptr))
        return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_READ_BUFFER, shared.getBuffer());
    glBindBuffer(GL_COPY_WRITE_BUFFER, weights->getBuffer());
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(sharedBytes));
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(sharedBytes), GLsizeiptr(rowBytes), rows.weights.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, GLuint(previous));
    return weights;
}

// The records of every patch (PatchEvaluation::build), made and uploaded a
// run of patches at a time: a record does not depend on other patches, and
// the whole list on the CPU beside its GPU copy would double the largest
// buffer of a big mesh. Null when GL refuses.
std::unique_ptr<BufferTexture> createRecords(const PatchList& patches, int level, int maxValence,
                                             const ModelRows& rows, uint32_t rowsTexel, int rowsPerVertex)
{
    const size_t recordBytes = size_t(PatchEvaluation::texelsPerPatch) * 4 * sizeof(uint32_t);
    std::unique_ptr<BufferTexture> records(new BufferTexture());
    if (!records->create(GL_RGBA32UI, patches.size() * recordBytes, nullptr))
        return nullptr;
    const size_t runLength = 65536;
    std::vector<PatchTriangle> run;
    ModelRows runRows;
    // The run gets the strides but not the weights, which createWeights has already put in their
    // buffer.
    runRows.level = rows.level;
    runRows.rowsPerVertex = rows.rowsPerVertex;
    runRows.rowStride = rows.rowStride;
    GLint previous = 0;
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_WRITE_BUFFER, records->getBuffer());
    for (size_t first = 0; first < patches.size(); first += runLength) {
        const size_t last = std::min(patches.size(), first + runLength);
        run.assign(patches.begin() + long(first), patches.begin() + long(last));
        runRows.patchFirst.clear();
        // patchFirst may be shorter than the patch list or empty. Its slice starts at the same
        // patch as the run, so entry i belongs to patch i of both: with 70000 entries the second
        // run gets 4464, and runs beyond the end get none.
        if (first < rows.patchFirst.size())
            runRows.patchFirst.assign(rows.patchFirst.begin() + long(first),
                                      rows.patchFirst.begin() + long(std::min(last, rows.patchFirst.size())));
        const std::vector<uint32_t> words =
            PatchEvaluation::build(run, level, maxValence, &runRows, rowsTexel, rowsPerVertex);
        // Writing at first * recordBytes relies on build() returning exactly recordBytes for each
        // patch of the run.
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(first * recordBytes),
                        GLsizeiptr(words.size() * sizeof(uint32_t)), words.data());
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, GLuint(previous));
    return records;
}

}  // namespace

PatchInputs::PatchInputs(const SurfacePreparation& preparation_, SurfaceResources& resources_,
                         bool followSharpness_)
    : preparation(preparation_), resources(resources_), followSharpness(followSharpness_)
{
}

PatchInputs::~PatchInputs() = default;

// Returns the held level, or builds it; null means a level out of range, no patches, no shared
// table or a buffer that could not be made. The pointer refers into this object, and release()
// empties what it points to.
const PatchInputs::Level* PatchInputs::get(int level, bool limit)
{
    if (level < 0 || level >= GpuLayout::levelCount || preparation.getPatches().empty())
        return nullptr;
    Level& held = levels[limit][level];
    if (held.records)
        return &held;
    const SurfaceResources::SharedLevel* shared = resources.level(level);
    // The limit has a table of its own, but the shared level is needed in both cases for its
    // maxValence.
    const BufferTexture* table = limit ? resources.limitTable(level) : shared ? shared->table.get() : nullptr;
    if (!shared || !table)
        return nullptr;
    const ModelRows rows = preparation.buildModelRows(level, shared->maxValence, followSharpness, limit, level1Indices);
    // A GL_RGBA32F texel is 16 bytes, so after a table of 4800 bytes the model's rows begin at
    // texel 300.
    const uint32_t rowsTexel = uint32_t(table->getBytes() / 16);
    // A model with no patches of its own skips the copy and uses the shared table. On failure
    // records is still null, so the next call starts over.
    if (rows.ownPatchCount() > 0 && !(held.ownWeights = createWeights(*table, rows))) {
        std::printf("Failed to create the surface buffers of level %d!\n", level);
        return nullptr;
    }
    held.weights = held.ownWeights ? held.ownWeights.get() : table;
    const int rowsPerVertex = limit ? GpuLayout::limitRowsPerVertex : 1;
    held.records = createRecords(preparation.getPatches(), level, shared->maxValence, rows, rowsTexel, rowsPerVertex);
    if (!held.records) {
        std::printf("Failed to create the surface buffers of level %d!\n", level);
        // Clears the own weights along with the pointer to them, so nothing of the failed level
        // stays behind.
        held = Level();
        return nullptr;
    }
    return &held;
}

// Drops both variants of the level, with and without the limit; the next get() builds them again.
void PatchInputs::release(int level)
{
    if (level >= 0 && level < GpuLayout::levelCount)
        for (Level* limitOrNot : levels)
            limitOrNot[level] = Level();
}

// Shared tables are left out, since they belong to the resources and would otherwise be counted
// once for every user.
size_t PatchInputs::getBytes() const
{
    size_t bytes = 0;
    for (const Level* limitOrNot : levels) {
        for (int level = 0; level < GpuLayout::levelCount; ++level) {
            const Level& held = limitOrNot[level];
            if (held.records)
                bytes += held.records->getBytes();
            if (held.ownWeights)
                bytes += held.ownWeights->getBytes();
        }
    }
    return bytes;
}
