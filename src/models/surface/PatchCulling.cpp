/*
 * Keeps per-patch bounds for each level and, from them, lists of the patch batches a view can
 * show, made by compute passes. Bounds come first: writeBounds() gets its buffer from boundsFor(),
 * which also marks every list of the level invalid, and cull() then either returns a list that
 * still matches the view or runs the pass into the one used longest ago. One clock stamps the
 * lists at each use to find that one. keptCount() reads the result of a level's last cull back to
 * the CPU.
 */
#include "models/surface/PatchCulling.h"

#include "framework/GLError.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/ProgramObject.h"


#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {


// Clears units units - 1 down to 0, in that order so that unit 0 is the active one afterwards.
void unbindTextures(int units)
{
    for (int unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
}

}  // namespace

PatchCulling::PatchCulling() = default;
// The fence is a bare GL handle that no smart pointer frees, so it is deleted here, with the GL
// context still current.
PatchCulling::~PatchCulling()
{
    if (fence)
        glDeleteSync(fence);
}

// The size is the header, two words per patch and one word per chunk, a partly filled chunk
// counting as a whole one. Were a chunk 256 patches, 1000 patches would take 2000 + 4 words after
// the header.
size_t PatchCulling::listWords(uint32_t patches)
{
    const size_t chunk = size_t(GpuLayout::cullChunk);
    return size_t(GpuLayout::cullHeaderWords) + 2 * size_t(patches) + (patches + chunk - 1) / chunk;
}

const BufferTexture* PatchCulling::boundsFor(int level, uint32_t patches)
{
    if (level < 0 || level >= GpuLayout::levelCount || patches == 0)
        return nullptr;
    Level& held = levels[level];
    // The lists go invalid even when the buffers are kept, because the caller asks for the bounds
    // in order to write new ones.
    for (List& list : held.lists)
        list.valid = false;
    for (AdaptiveList& list : adaptiveLists[level])
        list.valid = false;
    // Bounds and lists are sized by the patch count, so another count replaces them together.
    if (!held.bounds || held.patches != patches) {
        held.patches = patches;
        held.bounds.reset(new BufferTexture());
        bool created =
            held.bounds->create(GL_RGBA32F, size_t(patches) * GpuLayout::boundsTexels * 4 * sizeof(float), nullptr);
        for (List& list : held.lists) {
            list.words.reset(new BufferTexture());
            // After one failure the remaining creates are skipped, and release() below drops
            // whatever was made, so a level never keeps half its buffers.
            created = created && list.words->create(GL_R32UI, listWords(patches) * sizeof(uint32_t), nullptr);
        }
        if (!created) {
            std::printf("Failed to create the culling buffers of level %d (%u patches)!\n", level, patches);
            release(level);
            return nullptr;
        }
    }
    return held.bounds.get();
}

bool PatchCulling::writeBounds(ProgramObject* program, const SurfaceInputs& inputs, uint32_t patches)
{
    if (!program || !inputs.surface || !inputs.drawRecords)
        return false;
    const BufferTexture* bounds = boundsFor(inputs.level, patches);
    if (!bounds)
        return false;
    program->use();
    bounds->bindStorage(0);
    inputs.drawRecords->bind(0);
    program->setUniform1i("DrawSampler", 0);
    inputs.surface->bind(1);
    program->setUniform1i("SurfaceSampler", 1);
    // Without marks the mark sampler shares the draw records' unit (both unsigned).
    if (inputs.marks)
        inputs.marks->bind(2);
    program->setUniform1i("MarkSampler", inputs.marks ? 2 : 0);
    program->setUniform1i("bMarked", inputs.marks ? 1 : 0);
    program->setUniform1i("iPatchMarkBase", inputs.patchMarkBase);
    program->setUniform1i("iSegments", GpuLayout::segments(inputs.level));
    program->setUniform1i("iEdgeBase", inputs.edgeBase);
    program->setUniform1i("iInsideBase", inputs.insideBase);
    program->setUniform1i("iPatchCount", int(patches));
    dispatchInvocations(patches, GpuLayout::workGroupSize);
    // The bounds are read next through a sampler in the cull pass, and without this barrier that
    // fetch could miss the values just written.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    unbindTextures(3);
    glUseProgram(0);
    VELTRIA_CHECK_GL();
    return true;
}

// Fills the list with four dispatches of one program, told apart by iStage: one invocation per
// patch, one per chunk, a single one, then one per chunk again. The stages share the list buffer
// as storage, and its header is rewritten first so that no count of an earlier run carries over.
void PatchCulling::runCull(ProgramObject* program, const BufferTexture& bounds, uint32_t patches,
                           const CullView& view, int copies, int stripLength, const BufferTexture& list)
{
    // The header: the command's index count, and zero in the words the stages count in.
    uint32_t header[GpuLayout::cullHeaderWords] = {uint32_t(stripLength)};
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, list.getBuffer());
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(header), header);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    program->use();
    list.bindStorage(0);
    bounds.bind(0);
    program->setUniform1i("BoundsSampler", 0);
    program->setUniformMatrix4fv("mClip", 1, false, view.clip);
    program->setUniform4f("vEye", view.eye[0], view.eye[1], view.eye[2], 1.0f);
    program->setUniform1i("iHidden", view.hiddenSide);
    program->setUniform1i("iNearCheck", view.nearCheck ? 1 : 0);
    program->setUniform1i("iPatchCount", int(patches));
    // The program is given at least one patch per batch, even when copies is zero or negative.
    program->setUniform1i("iCopies", std::max(copies, 1));
    const uint32_t chunks = (patches + GpuLayout::cullChunk - 1) / GpuLayout::cullChunk;
    const uint32_t invocations[4] = {patches, chunks, 1, chunks};
    for (int stage = 0; stage < 4; ++stage) {
        program->setUniform1i("iStage", stage);
        dispatchInvocations(invocations[stage], GpuLayout::workGroupSize);
        // Each stage works on words that earlier stages wrote to the same buffer, so their writes
        // have to be visible before the next dispatch.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }
    // The finished list is used in three more ways: as the indirect draw command, as a texture,
    // and by the buffer read in keptCount().
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    unbindTextures(1);
    glUseProgram(0);
    VELTRIA_CHECK_GL();
}

// A list is reused when it is valid and both view and copies are equal. stripLength is not
// compared, so calls with the same level and copies have to pass the same value, or the command
// keeps the earlier index count.
const BufferTexture* PatchCulling::cull(ProgramObject* program, int level, const CullView& view, int copies,
                                        int stripLength)
{
    if (!program || level < 0 || level >= GpuLayout::levelCount || !levels[level].bounds)
        return nullptr;
    Level& held = levels[level];
    int chosen = -1;
    for (int k = 0; k < listsPerLevel && chosen < 0; ++k) {
        const List& list = held.lists[k];
        if (list.valid && list.view == view && list.copies == copies)
            chosen = k;
    }
    if (chosen < 0) {
        // The list used longest ago (an invalid one first) is made anew.
        chosen = 0;
        for (int k = 1; k < listsPerLevel; ++k) {
            const List& list = held.lists[k];
            const List& best = held.lists[chosen];
            // With both lists valid and last used at 7 and 5, the second is taken. An invalid list
            // at index 0 is kept as the choice whatever the other one holds.
            if (best.valid && (!list.valid || list.lastUse < best.lastUse))
                chosen = k;
        }
        List& list = held.lists[chosen];
        runCull(program, *held.bounds, held.patches, view, copies, stripLength, *list.words);
        list.valid = true;
        list.view = view;
        list.copies = copies;
    }
    // Reuse counts as a use too, so two views that alternate each keep their own list.
    held.lists[chosen].lastUse = ++clock;
    held.lastList = chosen;
    return held.lists[chosen].words.get();
}

// Assigning empty objects frees the buffers and sets lastList back to -1, after which cull()
// returns null for the level until its bounds are made again.
void PatchCulling::release(int level)
{
    if (level < 0 || level >= GpuLayout::levelCount)
        return;
    levels[level] = Level();
    for (AdaptiveList& list : adaptiveLists[level])
        list = AdaptiveList();
}

size_t PatchCulling::getBytes() const
{
    size_t bytes = 0;
    for (const Level& held : levels) {
        if (held.bounds)
            bytes += held.bounds->getBytes();
        for (const List& list : held.lists)
            if (list.words)
                bytes += list.words->getBytes();
    }
    for (const auto& level : adaptiveLists)
        for (const AdaptiveList& list : level)
            if (list.words)
                bytes += list.words->getBytes();
    return bytes + (counts ? counts->getBytes() : 0);
}

// Counts patches from the header's batch count and the last batch's first patch. The read makes
// the CPU wait for the GPU, so it does not belong in a frame's normal path.
int PatchCulling::keptCount(int level) const
{
    if (level < 0 || level >= GpuLayout::levelCount || levels[level].lastList < 0)
        return -1;
    const Level& held = levels[level];
    const List& list = held.lists[held.lastList];
    // The last list is invalid once the bounds have been asked for again since its cull.
    if (!list.valid)
        return -1;
    uint32_t header[GpuLayout::cullHeaderWords] = {};
    glBindBuffer(GL_COPY_READ_BUFFER, list.words->getBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(header), header);
    const uint32_t batches = header[GpuLayout::cullCountWord];
    uint32_t lastFirst = 0;
    // The batches' first patches follow the header in increasing order, so the entry at batches -
    // 1 is the only one that can reach past the last patch.
    if (batches > 0)
        glGetBufferSubData(GL_COPY_READ_BUFFER, (GpuLayout::cullHeaderWords + batches - 1) * sizeof(uint32_t),
                           sizeof(lastFirst), &lastFirst);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    // Every batch holds `copies` patches but the last one, which may be shorter.
    const uint32_t copies = uint32_t(list.copies);
    uint32_t patches = batches * copies;
    // With 10 patches, copies 4 and batches starting at 0 and 8, the product is 8, the last batch
    // would end at 12, and taking off the 2 that do not exist leaves 6.
    if (batches > 0 && lastFirst + copies > held.patches)
        patches -= lastFirst + copies - held.patches;
    return int(patches);
}
