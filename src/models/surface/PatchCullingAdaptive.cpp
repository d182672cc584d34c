// PatchCulling's adaptive lists: a level per patch (bft_cull_adaptive.comp).
#include "models/surface/PatchCulling.h"

#include "framework/GLError.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

namespace {

// Sizes the invocation table in runAdaptive and bounds its loop, so it has to change together with
// the stages the program knows by iStage.
constexpr int adaptiveStages = 6;

// Rounds up, so the patches after the last full chunk still get a chunk of their own, and zero
// patches give zero chunks.
uint32_t chunksOf(uint32_t patches)
{
    return (patches + GpuLayout::cullChunk - 1) / GpuLayout::cullChunk;
}

}  // namespace

// The floats are compared exactly: the smallest change of pixelsPerEdge, or a window resized by
// one pixel, makes a new list.
bool PatchCulling::AdaptiveView::operator==(const AdaptiveView& other) const
{
    return view == other.view && cullPatches == other.cullPatches && pixelsPerEdge == other.pixelsPerEdge
        && viewport[0] == other.viewport[0] && viewport[1] == other.viewport[1];
}

// After the header come two words per patch, one per edge, one per level for each chunk, and the
// padding. The edge words lie after the first word of every patch, which is the offset runAdaptive
// clears from, so the two have to agree.
size_t PatchCulling::adaptiveListWords(uint32_t patches, uint32_t edges)
{
    return size_t(GpuLayout::adaptiveHeaderWords) + 2 * size_t(patches) + edges
        + size_t(chunksOf(patches)) * GpuLayout::levelCount + GpuLayout::adaptiveListPadding;
}

// Works as cull() does, with a pair of lists per cap level. The inputs are not part of the match,
// so the draw records, edge count, copies and strip lengths have to stay the same for as long as a
// level's lists are valid.
const BufferTexture* PatchCulling::cullAdaptive(ProgramObject* program, int capLevel, const AdaptiveView& view,
                                                const AdaptiveInputs& inputs)
{
    if (!program || capLevel < 0 || capLevel >= GpuLayout::levelCount || !levels[capLevel].bounds
        || !inputs.drawRecords)
        return nullptr;
    const Level& held = levels[capLevel];
    AdaptiveList* lists = adaptiveLists[capLevel];
    int chosen = -1;
    for (int k = 0; k < listsPerLevel && chosen < 0; ++k)
        if (lists[k].valid && lists[k].view == view)
            chosen = k;
    if (chosen < 0) {
        // The list used longest ago (an invalid one first) is made anew.
        chosen = 0;
        for (int k = 1; k < listsPerLevel; ++k)
            if (lists[chosen].valid && (!lists[k].valid || lists[k].lastUse < lists[chosen].lastUse))
                chosen = k;
        AdaptiveList& list = lists[chosen];
        // The words are made on first need, so a level's second list takes no memory until another
        // view asks while the first list is still valid.
        if (!list.words) {
            list.words.reset(new BufferTexture());
            const size_t words = adaptiveListWords(held.patches, inputs.edgeCount);
            if (!list.words->create(GL_R32UI, words * sizeof(uint32_t), nullptr)) {
                std::printf("Failed to create the adaptive list of level %d (%u patches)!\n", capLevel,
                            held.patches);
                // Drops the object whose create failed, so the next call finds null words and
                // tries again.
                list = AdaptiveList();
                return nullptr;
            }
        }
        runAdaptive(program, *held.bounds, held.patches, capLevel, view, inputs, *list.words);
        // This has to follow the pass, whose closing barrier makes the counts visible to the
        // buffer copy.
        keepCounts(*list.words);
        list.valid = true;
        list.view = view;
    }
    lists[chosen].lastUse = ++clock;
    return lists[chosen].words.get();
}

// Six dispatches of one program fill the list: three with an invocation per patch, then one per
// chunk, a single one, and one per chunk again. Nothing is read back, so the call does not wait
// for the GPU.
void PatchCulling::runAdaptive(ProgramObject* program, const BufferTexture& bounds, uint32_t patches, int capLevel,
                               const AdaptiveView& view, const AdaptiveInputs& inputs, const BufferTexture& list)
{
    // The header zero (the stages count in it), every edge word all ones
    // (the least level of an edge is found with atomicMin).
    const uint32_t header[GpuLayout::adaptiveHeaderWords] = {};
    const uint32_t allOnes = 0xFFFFFFFFu;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, list.getBuffer());
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(header), header);
    // The GPU does the fill, so no array of edgeCount words is built on the CPU. The offset skips
    // the header and one word per patch.
    if (inputs.edgeCount > 0)
        glClearBufferSubData(GL_SHADER_STORAGE_BUFFER, GL_R32UI,
                             GLintptr((GpuLayout::adaptiveHeaderWords + size_t(patches)) * sizeof(uint32_t)),
                             GLsizeiptr(size_t(inputs.edgeCount) * sizeof(uint32_t)), GL_RED_INTEGER,
                             GL_UNSIGNED_INT, &allOnes);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    program->use();
    list.bindStorage(0);
    bounds.bind(0);
    program->setUniform1i("BoundsSampler", 0);
    inputs.drawRecords->bind(1);
    program->setUniform1i("DrawSampler", 1);
    const CullView& cull = view.view;
    program->setUniformMatrix4fv("mClip", 1, false, cull.clip);
    program->setUniform4f("vEye", cull.eye[0], cull.eye[1], cull.eye[2], 1.0f);
    // With culling off, the hidden side and the near check are switched off as well, whatever the
    // view says, so neither can drop a patch.
    program->setUniform1i("iHidden", view.cullPatches ? cull.hiddenSide : 0);
    program->setUniform1i("iNearCheck", view.cullPatches && cull.nearCheck ? 1 : 0);
    program->setUniform1i("bCullPatches", view.cullPatches ? 1 : 0);
    program->setUniform2f("vViewport", float(view.viewport[0]), float(view.viewport[1]));
    program->setUniform1f("fPixelsPerEdge", view.pixelsPerEdge);
    program->setUniform1i("iCapLevel", capLevel);
    const GLuint handle = GLuint(program->getHandle());
    // These plain GL calls act on the program in use, so they have to come after use(). Element k
    // of each array belongs to pattern level k.
    glUniform1iv(glGetUniformLocation(handle, "iCopies"), GpuLayout::levelCount, inputs.copies);
    glUniform1iv(glGetUniformLocation(handle, "iStripLength"), GpuLayout::levelCount, inputs.stripLengths);
    program->setUniform1i("iPatchCount", int(patches));
    program->setUniform1i("iEdgeCount", int(inputs.edgeCount));
    const uint32_t chunks = chunksOf(patches);
    const uint32_t invocations[adaptiveStages] = {patches, patches, patches, chunks, 1, chunks};
    for (int stage = 0; stage < adaptiveStages; ++stage) {
        program->setUniform1i("iStage", stage);
        dispatchInvocations(invocations[stage], GpuLayout::workGroupSize);
        // The stages pass their results on through the list buffer, so each one's writes have to
        // be visible to the next.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    for (int unit = 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    glUseProgram(0);
    VELTRIA_CHECK_GL();
}

// A copy on the GPU and a fence: the frame that made the list never waits
// for it; the counts are read when asked for, once the GPU has passed it.
void PatchCulling::keepCounts(const BufferTexture& list)
{
    const size_t bytes = GpuLayout::levelCount * sizeof(uint32_t);
    if (!counts) {
        counts.reset(new BufferTexture());
        if (!counts->create(GL_R32UI, bytes, nullptr)) {
            // Without the buffer there is no copy and no new fence, but the list itself is still
            // good to draw. The next list made tries again.
            counts.reset();
            return;
        }
    }
    glBindBuffer(GL_COPY_READ_BUFFER, list.getBuffer());
    glBindBuffer(GL_COPY_WRITE_BUFFER, counts->getBuffer());
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                        GLintptr(GpuLayout::adaptiveCountWord * sizeof(uint32_t)), 0, GLsizeiptr(bytes));
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    // The copy above has overwritten the counts the old fence stood for, so that fence goes even
    // if nobody has read them.
    if (fence)
        glDeleteSync(fence);
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Returns the remembered number unless a fence is pending and has passed. A successful read
// deletes the fence, so later calls cost no GL work until another list is made.
long long PatchCulling::adaptiveTriangleCount(bool wait) const
{
    if (!fence || !counts)
        return triangles;
    // Without wait the timeout of zero makes this a mere poll. With wait it has no practical time
    // limit, and the flush bit is needed because a fence still sitting in the command queue would
    // never be signaled.
    const GLenum state = glClientWaitSync(fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? ~GLuint64(0) : 0);
    // A timeout or an error leaves the fence in place, and a later call asks again.
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
        return triangles;
    glDeleteSync(fence);
    fence = nullptr;
    uint32_t kept[GpuLayout::levelCount] = {};
    glBindBuffer(GL_COPY_READ_BUFFER, counts->getBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(kept), kept);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    triangles = 0;
    for (int level = 0; level < GpuLayout::levelCount; ++level)
        triangles += (long long)kept[level] << (2 * level);
    return triangles;
}
