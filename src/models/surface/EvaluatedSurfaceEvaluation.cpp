// EvaluatedSurface's evaluation passes: the weighted sums of every surface
// vertex, or of the features marked for a view (VisibleFeatures).
#include "models/surface/EvaluatedSurface.h"

#include "models/surface/ControlPoints.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/SurfaceResources.h"
#include "framework/GLError.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

namespace {

// Copies an RGB float texture into the buffer of a buffer texture of the same
// texel count, on the GPU (a pixel pack into the buffer).
void copyTextureToBuffer(const DataAsTexture* texture, const BufferTexture* buffer)
{
    // Both bindings are saved first and put back at the end, so the copy leaves the caller's
    // texture and pack buffer as they were.
    GLint previousTexture = 0, previousPack = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previousPack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->getBuffer());
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    // With a pack buffer bound, the null pointer is byte offset 0 in that buffer, so the texels
    // never pass through client memory. An RGB float texel takes 12 bytes, so rows follow each
    // other without padding at the default pack alignment of 4.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(previousPack));
}

}  // namespace

// Refreshes the buffer copies that evaluate samples, positions in the first and normals in the
// second. The generation is compared first, so evaluating several levels from unchanged control
// points copies only once.
void EvaluatedSurface::copyLevel1Buffers()
{
    if (level1Generation != points.getGeneration()) {
        copyTextureToBuffer(points.getPositions1(), level1Buffers[0].get());
        copyTextureToBuffer(points.getNormals1(), level1Buffers[1].get());
        level1Generation = points.getGeneration();
    }
}

// Runs two dispatches into the level's vertex buffer, first the corner and edge vertices, then the
// inside ones. Null marks evaluate everything. The level's buffer and jobs are used without a
// check, so they must exist before the call.
void EvaluatedSurface::evaluate(int level, const BufferTexture* marks, uint32_t patchMarkBase)
{
    const SurfaceResources::Programs& programs = *resources.programs();
    const PatchInputs::Level& patchInputs = *inputs.get(level, limit);
    Level& held = levels[level];
    copyLevel1Buffers();
    // The corner and edge vertices, one invocation each, by their jobs ...
    const BufferTexture* sources[4] = {patchInputs.records.get(), patchInputs.weights, level1Buffers[0].get(),
                                       level1Buffers[1].get()};
    const char* samplers[4] = {"RecordSampler", "TableSampler", "VerticesSampler", "NormalsSampler"};
    ProgramObject* program = programs.evaluation;
    held.surface->bindStorage(0);
    program->use();
    held.jobs->bind(0);
    program->setUniform1i("JobSampler", 0);
    for (int k = 0; k < 4; ++k) {
        sources[k]->bind(1 + k);
        program->setUniform1i(samplers[k], 1 + k);
    }
    const SurfaceLayout& layout = preparation.getLayout();
    // Corner and edge vertices take the numbers below insideBase and inside vertices start at it,
    // so the same value is the first dispatch's invocation count and the second one's output
    // offset.
    const uint32_t insideBase = layout.getInsideBase(level);
    program->setUniform1i("iVertexCount", int(insideBase));
    program->setUniform1i("iJobRowBits", GpuLayout::jobRowBits(level));
    program->setUniform1i("bLimit", limit ? 1 : 0);
    // Without marks the mark sampler shares unit 0 with another unsigned one.
    const int markUnit = 5;
    if (marks)
        marks->bind(markUnit);
    // Unit 0 holds the unsigned job buffer at this point. Pointing the sampler at a unit used by
    // another sampler type would make the dispatch fail, even if the shader never read it.
    program->setUniform1i("MarkSampler", marks ? markUnit : 0);
    program->setUniform1i("bMarked", marks ? 1 : 0);
    program->setUniform1i("iEdgeBase", int(preparation.getLevel1VertexCount()));
    program->setUniform1i("iSegments", GpuLayout::segments(level));
    dispatchInvocations(insideBase, GpuLayout::workGroupSize);
    // ... and the inside vertices, rowsPerInvocation of one patch per invocation.
    const uint32_t insideCount = SurfaceLayout::insideCount(level);
    const uint32_t patches = uint32_t(preparation.getPatches().size());
    ProgramObject* inside = programs.insideEvaluation;
    if (insideCount > 0) {
        const uint32_t rows = uint32_t(GpuLayout::rowsPerInvocation);
        // Rounds up so that a last, partly filled chunk still gets an invocation: 10 inside
        // vertices at 4 rows each give (10 + 3) / 4 = 3 chunks.
        const uint32_t chunks = (insideCount + rows - 1) / rows;
        inside->use();
        for (int k = 0; k < 4; ++k)
            inside->setUniform1i(samplers[k], 1 + k);
        // Only unit 0 changes hands, from the jobs to the inside rows. The four sources and the
        // marks are still bound from the first dispatch.
        resources.level(level)->insideRows->bind(0);
        inside->setUniform1i("InsideRowSampler", 0);
        inside->setUniform1i("iPatchCount", int(patches));
        inside->setUniform1i("iInsideCount", int(insideCount));
        inside->setUniform1i("iChunks", int(chunks));
        inside->setUniform1i("iInsideBase", int(insideBase));
        inside->setUniform1i("bLimit", limit ? 1 : 0);
        inside->setUniform1i("MarkSampler", marks ? markUnit : 0);
        inside->setUniform1i("bMarked", marks ? 1 : 0);
        inside->setUniform1i("iPatchMarkBase", int(patchMarkBase));
        dispatchInvocations(patches * chunks, GpuLayout::workGroupSize);
    }
    // Shader storage writes are not ordered against later reads by themselves. The barrier covers
    // texel fetches, storage access, transform feedback and buffer updates that follow.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT
                    | GL_TRANSFORM_FEEDBACK_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    // Counting down clears the mark unit too, bound or not, and leaves unit 0 active.
    for (int unit = markUnit; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    glUseProgram(0);
    VELTRIA_CHECK_GL();
}
