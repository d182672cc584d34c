// The evaluated route of ModelBFT: the surface's vertices evaluated once per
// change of the control points by two compute programs into a buffer, then
// drawn by copies of the tessellation pattern that only fetch them.
#include "models/ModelBFT.h"

#include "models/ModelResources.h"
#include "models/SurfaceResources.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

namespace {

// Runs the program in use with count invocations: work groups of 64, in
// rows of at most 65535 groups.
void dispatchInvocations(uint32_t count)
{
    const GLuint groups = (count + 63) / 64;
    if (groups == 0)
        return;
    const GLuint columns = std::min<GLuint>(groups, 65535);
    glDispatchCompute(columns, (groups + columns - 1) / columns, 1);
}

// A weight buffer holding the shared table (copied on the GPU) followed by the
// model's own rows; null when GL refuses.
BufferTexture* createWeights(const BufferTexture& shared, const ModelRows& rows)
{
    const size_t sharedBytes = shared.getBytes();
    const size_t rowBytes = rows.weights.size() * sizeof(float);
    BufferTexture* weights = new BufferTexture();
    if (!weights->create(GL_RGBA32F, sharedBytes + rowBytes, nullptr)) {
        delete weights;
        return nullptr;
    }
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

// Copies an RGB float texture into the buffer of a buffer texture of the same
// texel count, on the GPU (a pixel pack into the buffer).
void copyTextureToBuffer(const DataAsTexture* texture, const BufferTexture* buffer)
{
    GLint previousTexture = 0, previousPack = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previousPack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->getBuffer());
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(previousPack));
}

// Every patch once, batch.copies patches per instance: instance i draws
// patches iFirstPatch + i * iCopies + k for its copies k. The patches left
// over after the full batches are drawn with copy 0 alone (the start of the
// batch's strip and vertices), so no instance holds a patch that does not
// exist. With asPoints the pattern vertices go out as points, patch after
// patch, inside one transform feedback.
void drawPatternBatches(ProgramObject* program, const SurfaceResources::PatternBatch& batch, int patches,
                        bool asPoints)
{
    const int fullBatches = patches / batch.copies;
    const int rest = patches % batch.copies;
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.strip->getId());
    if (asPoints)
        glBeginTransformFeedback(GL_POINTS);
    const struct {
        int firstPatch, copies, instances;
    } draws[2] = {{0, batch.copies, fullBatches}, {fullBatches * batch.copies, 1, rest}};
    for (const auto& draw : draws) {
        if (draw.instances == 0)
            continue;
        program->setUniform1i("iFirstPatch", draw.firstPatch);
        program->setUniform1i("iCopies", draw.copies);
        if (asPoints)
            drawArraysInstanced(GL_POINTS, 0, draw.copies * batch.copyVertexCount, draw.instances);
        else
            drawElementsInstanced(GL_TRIANGLE_STRIP,
                                  draw.copies == batch.copies ? batch.strip->getCount() : batch.copyStripLength,
                                  GL_UNSIGNED_INT, draw.instances);
    }
    if (asPoints)
        glEndTransformFeedback();
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

void ModelBFT::releaseLevel(EvaluatedLevel& level)
{
    delete level.jobs;
    delete level.records;
    delete level.surface;
    delete level.weights;
    level = EvaluatedLevel();
}

void ModelBFT::releaseEvaluation()
{
    for (EvaluatedLevel& level : evaluated)
        releaseLevel(level);
    for (EvaluatedLevel& level : otherEvaluated)
        releaseLevel(level);
}

// The level's buffers: jobs and patch records from the CPU, the surface
// buffer empty (six floats per vertex). Kept until released.
bool ModelBFT::prepareEvaluation(int level)
{
    EvaluatedLevel& held = evaluated[level];
    if (held.surface)
        return true;
    int heldLevels = 0, oldest = -1;
    for (int other = 0; other < levelCount; ++other) {
        if (!evaluated[other].surface)
            continue;
        ++heldLevels;
        if (oldest < 0 || evaluated[other].lastUse < evaluated[oldest].lastUse)
            oldest = other;
    }
    if (heldLevels >= levelsKept)
        releaseLevel(evaluated[oldest]);
    int maxValence = 0;
    const BufferTexture* shared = SurfaceResources::instance()->sharedTable(level, maxValence);
    if (!shared || !positions1 || patches1.empty())
        return false;
    if (!level1Buffers[0]) {
        // Linear copies of the level-1 vertex textures: a buffer texel is
        // fetched with one index, no row and column to compute.
        const size_t bytes = size_t(positions1->getWidth()) * size_t(positions1->getHeight()) * 12;
        for (BufferTexture*& buffer : level1Buffers) {
            buffer = new BufferTexture();
            if (!buffer->create(GL_RGB32F, bytes, nullptr)) {
                for (BufferTexture*& created : level1Buffers) {
                    delete created;
                    created = nullptr;
                }
                return false;
            }
        }
    }
    if (!drawRecords) {
        const std::vector<uint32_t>& words = layout.getDrawRecords();
        drawRecords = new BufferTexture();
        if (!drawRecords->create(GL_RGBA32UI, words.size() * sizeof(uint32_t), words.data())) {
            delete drawRecords;
            drawRecords = nullptr;
            return false;
        }
    }
    const ModelRows rows = buildModelRows(level, maxValence);
    const uint32_t rowsTexel = uint32_t(shared->getBytes() / 16);
    if (rows.ownPatchCount() > 0 && !(held.weights = createWeights(*shared, rows))) {
        std::printf("Failed to create the surface buffers of level %d!\n", level);
        return false;
    }
    // Jobs of the corner and edge vertices only: the inside vertices follow
    // from their number (SurfaceLayout::insideRows).
    std::vector<uint32_t> jobs = layout.jobs(level);
    held.vertexCount = uint32_t(jobs.size());
    jobs.resize(std::max<size_t>(layout.getInsideBase(level), 1));
    const std::vector<uint32_t> records = PatchEvaluation::build(patches1, level, maxValence, &rows, rowsTexel);
    held.jobs = new BufferTexture();
    held.records = new BufferTexture();
    held.surface = new BufferTexture();
    if (!held.jobs->create(GL_R32UI, jobs.size() * sizeof(uint32_t), jobs.data())
        || !held.records->create(GL_RGBA32UI, records.size() * sizeof(uint32_t), records.data())
        || !held.surface->create(GL_RGB32F, size_t(held.vertexCount) * 6 * sizeof(float), nullptr)) {
        std::printf("Failed to create the surface buffers of level %d (%u vertices)!\n", level, held.vertexCount);
        releaseLevel(held);
        return false;
    }
    return true;
}

bool ModelBFT::evaluateSurface(int level)
{
    if (level < 0 || level >= levelCount || !mesh)
        return false;
    SurfaceResources* resources = SurfaceResources::instance();
    ProgramObject* program = resources->evaluationProgram();
    if (!program || !prepareEvaluation(level))
        return false;
    EvaluatedLevel& held = evaluated[level];
    held.lastUse = ++evaluationClock;
    if (held.generation == controlPointGeneration && held.programs == resources->getProgramGeneration())
        return true;
    int maxValence = 0;
    const BufferTexture* table = held.weights ? held.weights : resources->sharedTable(level, maxValence);

    if (level1Generation != controlPointGeneration) {
        copyTextureToBuffer(positions1, level1Buffers[0]);
        copyTextureToBuffer(normals1, level1Buffers[1]);
        level1Generation = controlPointGeneration;
    }
    // The corner and edge vertices, one invocation each, by their jobs ...
    const BufferTexture* inputs[4] = {held.records, table, level1Buffers[0], level1Buffers[1]};
    const char* inputSamplers[4] = {"RecordSampler", "TableSampler", "VerticesSampler", "NormalsSampler"};
    held.surface->bindStorage(0);
    program->use();
    held.jobs->bind(0);
    program->setUniform1i("JobSampler", 0);
    for (int k = 0; k < 4; ++k) {
        inputs[k]->bind(1 + k);
        program->setUniform1i(inputSamplers[k], 1 + k);
    }
    const uint32_t insideBase = layout.getInsideBase(level);
    program->setUniform1i("iVertexCount", int(insideBase));
    dispatchInvocations(insideBase);
    // ... and the inside vertices, sixteen of one patch per invocation.
    const uint32_t insideCount = SurfaceLayout::insideCount(level);
    ProgramObject* inside = resources->insideEvaluationProgram();
    if (insideCount > 0) {
        const uint32_t chunks = (insideCount + 15) / 16;
        inside->use();
        for (int k = 0; k < 4; ++k)
            inside->setUniform1i(inputSamplers[k], 1 + k);
        resources->insideRows(level)->bind(0);
        inside->setUniform1i("InsideRowSampler", 0);
        inside->setUniform1i("iPatchCount", int(patches1.size()));
        inside->setUniform1i("iInsideCount", int(insideCount));
        inside->setUniform1i("iChunks", int(chunks));
        inside->setUniform1i("iInsideBase", int(insideBase));
        dispatchInvocations(uint32_t(patches1.size()) * chunks);
    }
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT
                    | GL_TRANSFORM_FEEDBACK_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    for (int unit = 4; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    glUseProgram(0);
    VELTRIA_CHECK_GL();
    held.generation = controlPointGeneration;
    held.programs = resources->getProgramGeneration();
    return true;
}

bool ModelBFT::drawEvaluated(ProgramObject* program, int level, bool showNormals, int lightingModel,
                             float smoothness, bool asPoints)
{
    SurfaceResources::PatternBatch batch;
    if (!program || level < 0 || level >= levelCount || !evaluated[level].surface || !drawRecords
        || !SurfaceResources::instance()->patternBatch(level, batch))
        return false;
    const EvaluatedLevel& held = evaluated[level];
    const int m = 1 << level;

    program->use();
    drawRecords->bind(0);
    program->setUniform1i("DrawSampler", 0);
    held.surface->bind(1);
    program->setUniform1i("SurfaceSampler", 1);
    program->setUniform1i("iSegments", m);
    program->setUniform1i("iEdgeBase", level1VertexCount);
    program->setUniform1i("iInsideBase", int(layout.getInsideBase(level)));
    program->setUniform1i("iLightingModel", lightingModel);
    program->setUniform1f("fSurfaceSmoothness", smoothness);
    program->setUniform1i("bDrawNormals", showNormals ? 1 : 0);

    drawPatternBatches(program, batch, int(patches1.size()), asPoints);
    program->unuse();
    for (int unit = 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    VELTRIA_CHECK_GL();
    return true;
}

size_t ModelBFT::getEvaluationBytes() const
{
    size_t bytes = drawRecords ? drawRecords->getBytes() : 0;
    for (const BufferTexture* buffer : level1Buffers)
        if (buffer)
            bytes += buffer->getBytes();
    for (const EvaluatedLevel& held : evaluated)
        for (const BufferTexture* buffer : {held.jobs, held.records, held.surface, held.weights})
            if (buffer)
                bytes += buffer->getBytes();
    return bytes;
}
