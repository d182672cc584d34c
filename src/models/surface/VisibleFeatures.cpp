/*
 * Runs the compute pass that marks, level by level, the features a view needs, and keeps those
 * marks from one call to the next. mark does the work: create makes or keeps the level's two
 * buffers, stale marks are zeroed, then one program is dispatched for up to four stages over the
 * same bindings. The buffer it returns stays owned by the level, and is gone after release or
 * after a mark whose counts need another size.
 */
#include "models/surface/VisibleFeatures.h"

#include "framework/GLError.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

enum Stage { spreadStage = 0, settleStage = 1, testStage = 2, featureStage = 3 };

// Vertices come first, then edges, then patches: with 10 vertices, 20 edges and 8 patches there
// are 38 words, and patch p has word 30 + p, as patchMarkBase gives it.
uint32_t markWords(const VisibleFeatures::Inputs& inputs)
{
    return inputs.level1Vertices + inputs.edges + inputs.patches;
}

}  // namespace

VisibleFeatures::VisibleFeatures() = default;
VisibleFeatures::~VisibleFeatures() = default;

void VisibleFeatures::reset(int level)
{
    // Lowers a flag only, so no GL call is made here; the next mark does the clearing. The spread
    // stays, since it comes from the row weights and not from the control points.
    if (level >= 0 && level < GpuLayout::levelCount)
        levels[level].current = false;
}

void VisibleFeatures::release(int level)
{
    // A fresh Level also sets spreadOf to -1 and current to false, so the next mark allocates,
    // clears and spreads again.
    if (level >= 0 && level < GpuLayout::levelCount)
        levels[level] = Level();
}

size_t VisibleFeatures::getBytes() const
{
    size_t bytes = 0;
    for (const Level& held : levels)
        for (const BufferTexture* buffer : {held.marks.get(), held.spread.get()})
            if (buffer)
                bytes += buffer->getBytes();
    return bytes;
}

bool VisibleFeatures::create(Level& held, const Inputs& inputs)
{
    const size_t words = markWords(inputs);
    // Testing marks alone is enough to know that spread exists too, because a failure below drops
    // both.
    if (held.marks && held.marks->getBytes() == words * sizeof(uint32_t))
        return true;
    held = Level();
    held.marks.reset(new BufferTexture());
    held.spread.reset(new BufferTexture());
    if (!held.marks->create(GL_R32UI, words * sizeof(uint32_t), nullptr)
        || !held.spread->create(GL_R32F, size_t(inputs.patches) * sizeof(float), nullptr)) {
        std::printf("Failed to create the marks of level %d (%u patches)!\n", inputs.level, inputs.patches);
        held = Level();
        return false;
    }
    return true;
}

const BufferTexture* VisibleFeatures::mark(ProgramObject* program, const Inputs& inputs, const float clip[16],
                                           const BufferTexture& bounds)
{
    if (!program || inputs.level < 0 || inputs.level >= GpuLayout::levelCount || !inputs.records
        || !inputs.weights || !inputs.level1Positions || !inputs.drawRecords || inputs.patches == 0)
        return nullptr;
    Level& held = levels[inputs.level];
    if (!create(held, inputs))
        return nullptr;
    // Must come after create, which leaves current false on new buffers: they are created without
    // data, and the stages would otherwise read undefined words.
    if (!held.current) {
        const uint32_t zero = 0;
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, held.marks->getBuffer());
        glClearBufferData(GL_SHADER_STORAGE_BUFFER, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    }
    program->use();
    held.marks->bindStorage(0);
    held.spread->bindStorage(1);
    bounds.bindStorage(2);
    inputs.records->bind(0);
    program->setUniform1i("RecordSampler", 0);
    inputs.weights->bind(1);
    program->setUniform1i("TableSampler", 1);
    inputs.level1Positions->bind(2);
    program->setUniform1i("VerticesSampler", 2);
    inputs.drawRecords->bind(3);
    program->setUniform1i("DrawSampler", 3);
    program->setUniformMatrix4fv("mClip", 1, false, clip);
    program->setUniform1i("iPatternRows", GpuLayout::patternRows(inputs.level));
    program->setUniform1i("bLimit", inputs.limit ? 1 : 0);
    program->setUniform1i("iVertexCount", int(inputs.level1Vertices));
    program->setUniform1i("iEdgeCount", int(inputs.edges));
    program->setUniform1i("iPatchCount", int(inputs.patches));
    program->setUniform1i("iWordCount", int(markWords(inputs)));
    // The spread once per level and rows; the settling only where an
    // evaluation has read marks since they were cleared.
    const int rows = inputs.limit ? 1 : 0;
    program->setUniform1i("iCopies", inputs.copies > 0 ? inputs.copies : 1);
    // On the first call for a level, spread, test and feature run; on the next with the same rows,
    // settle, test and feature. Switching between plain and limit rows runs the spread again.
    const struct {
        Stage stage;
        uint32_t invocations;
        bool runs;
    } stages[4] = {{spreadStage, inputs.patches, held.spreadOf != rows},
                   {settleStage, markWords(inputs), held.current},
                   {testStage, inputs.patches, true},
                   {featureStage, inputs.patches, true}};
    for (const auto& step : stages) {
        if (!step.runs)
            continue;
        program->setUniform1i("iStage", step.stage);
        dispatchInvocations(step.invocations, GpuLayout::workGroupSize);
        // Without this barrier a stage might not see the storage writes of the one before it.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }
    held.spreadOf = rows;
    held.current = true;
    // Makes the marks and bounds visible to later texture fetches and to GL calls that read or
    // write the buffers, such as the clear above.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    for (int binding = 0; binding < 3; ++binding)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), 0);
    // Counts down so that texture unit 0 is the active one at the end.
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    glUseProgram(0);
    VELTRIA_CHECK_GL();
    return held.marks.get();
}
