#include "models/surface/EvaluatedSurface.h"

#include "models/surface/ControlPoints.h"
#include "models/surface/CornerNormals.h"
#include "models/surface/CullView.h"
#include "models/ModelResources.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/SurfaceResources.h"
#include "models/surface/UvSurface.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/ComputeShader.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The generic attribute of the drawing program that gives each instance its
// first patch (aFirstPatch), or -1.
GLint firstPatchAttribute(ProgramObject* program)
{
    return glGetAttribLocation(GLuint(program->getHandle()), "aFirstPatch");
}

// Patches of the draw records built and uploaded at a time: the whole
// records are never held on the CPU.
constexpr uint32_t drawRecordRun = 1u << 16;

// The layout's draw records into a new buffer texture, a run at a time.
bool createDrawRecords(const SurfaceLayout& layout, BufferTexture& records)
{
    const uint32_t patches = layout.getPatchCount();
    const size_t recordBytes = SurfaceLayout::drawWordsPerPatch * sizeof(uint32_t);
    if (!records.create(GL_RGB32UI, size_t(patches) * recordBytes, nullptr))
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_COPY_WRITE_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_WRITE_BUFFER, records.getBuffer());
    for (uint32_t first = 0; first < patches; first += drawRecordRun) {
        const uint32_t count = std::min(drawRecordRun, patches - first);
        const std::vector<uint32_t> run = layout.drawRecords(first, count);
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(size_t(first) * recordBytes),
                        GLsizeiptr(size_t(count) * recordBytes), run.data());
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, GLuint(previous));
    return true;
}

// Binds the pattern batch's vertices and strip.
void bindBatch(const SurfaceResources::PatternBatch& batch)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vertices->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.strip->getId());
}

void unbindBatch()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Every patch once, batch.copies patches per instance: instance i draws
// patches first + i * copies + k for its copies k. The patches left
// over after the full batches are drawn with copy 0 alone (the start of the
// batch's strip and vertices), so no instance holds a patch that does not
// exist. With asPoints the pattern vertices go out as points, patch after
// patch, inside one transform feedback.
void drawPatternBatches(ProgramObject* program, const SurfaceResources::PatternBatch& batch, int patches,
                        bool asPoints)
{
    const int fullBatches = patches / batch.copies;
    const int rest = patches % batch.copies;
    const GLint first = firstPatchAttribute(program);
    bindBatch(batch);
    if (asPoints)
        glBeginTransformFeedback(GL_POINTS);
    const struct {
        int firstPatch, copies, instances;
    } draws[2] = {{0, batch.copies, fullBatches}, {fullBatches * batch.copies, 1, rest}};
    for (const auto& draw : draws) {
        if (draw.instances == 0)
            continue;
        if (first >= 0)
            glVertexAttribI1ui(GLuint(first), GLuint(draw.firstPatch));
        program->setUniform1i("iInstanceStride", draw.copies);
        if (asPoints)
            drawArraysInstanced(GL_POINTS, 0, draw.copies * batch.copyVertexCount, draw.instances);
        else
            drawElementsInstanced(GL_TRIANGLE_STRIP,
                                  draw.copies == batch.copies ? batch.strip->getCount() : batch.copyStripLength,
                                  GL_UNSIGNED_INT, draw.instances);
    }
    if (asPoints)
        glEndTransformFeedback();
    unbindBatch();
}

// The batches kept, one instance each, as one indirect draw whose command
// the cull pass wrote at the start of the list's buffer; the list itself
// gives each instance its first patch (the program has aFirstPatch).
void drawKeptBatches(ProgramObject* program, const SurfaceResources::PatternBatch& batch, const BufferTexture& kept)
{
    const GLuint first = GLuint(firstPatchAttribute(program));
    bindBatch(batch);
    program->setUniform1i("iInstanceStride", 0);
    glBindBuffer(GL_ARRAY_BUFFER, kept.getBuffer());
    glEnableVertexAttribArray(first);
    glVertexAttribIPointer(first, 1, GL_UNSIGNED_INT, 0,
                           reinterpret_cast<const void*>(GpuLayout::cullHeaderWords * sizeof(uint32_t)));
    glVertexAttribDivisor(first, 1);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, kept.getBuffer());
    glDrawElementsIndirect(GL_TRIANGLE_STRIP, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glVertexAttribDivisor(first, 0);
    glDisableVertexAttribArray(first);
    unbindBatch();
}

}  // namespace

bool EvaluatedSurface::copiesLevel1(int level) const
{
    return level == 0 && !limit && level0FromLevel1;
}

EvaluatedSurface::EvaluatedSurface(const SurfacePreparation& preparation_, const ControlPoints& points_,
                                   PatchInputs& inputs_, SurfaceResources& resources_, const Options& options)
    : preparation(preparation_), points(points_), inputs(inputs_), resources(resources_), limit(options.limit),
      level0FromLevel1(options.level0FromLevel1), visibleOnly(options.visibleOnly)
{
}

EvaluatedSurface::~EvaluatedSurface() = default;

ProgramObject* EvaluatedSurface::drawingProgram() const
{
    const SurfaceResources::Programs* programs = resources.programs();
    if (ProgramObject* cornered = programs && corners ? resources.corneredDrawing() : nullptr)
        return cornered;
    const bool sided = programs && sides && programs->sidedDrawing;
    return sided ? programs->sidedDrawing : programs ? programs->drawing : nullptr;
}

void EvaluatedSurface::releaseLevel(int level)
{
    levels[level] = Level();
    if (level == 0)
        level1Mesh.release();
    culling.release(level);
    visible.release(level);
    inputs.release(level);
}

void EvaluatedSurface::release()
{
    for (int level = 0; level < GpuLayout::levelCount; ++level)
        releaseLevel(level);
}

// What an evaluated level reads: linear copies of the level-1 vertex textures
// (a buffer texel is fetched with one index, no row and column to compute;
// the copy of level 0 does not read them) and the draw records.
bool EvaluatedSurface::createEvaluationBuffers()
{
    if (!level1Buffers[0]) {
        const DataAsTexture* positions1 = points.getPositions1();
        const size_t bytes = size_t(positions1->getWidth()) * size_t(positions1->getHeight()) * 12;
        for (std::unique_ptr<BufferTexture>& buffer : level1Buffers) {
            buffer.reset(new BufferTexture());
            if (!buffer->create(GL_RGB32F, bytes, nullptr)) {
                for (std::unique_ptr<BufferTexture>& created : level1Buffers)
                    created.reset();
                return false;
            }
        }
    }
    return getDrawRecords() != nullptr;
}

// Made on the first request: a copied level 0 drawn as the level-1 mesh
// needs no records, and on a big mesh they are the largest buffer of it.
const BufferTexture* EvaluatedSurface::getDrawRecords()
{
    if (!drawRecords) {
        drawRecords.reset(new BufferTexture());
        if (!createDrawRecords(preparation.getLayout(), *drawRecords))
            drawRecords.reset();
    }
    return drawRecords.get();
}

// The layout is asked once per level, so a refused level is reported once.
bool EvaluatedSurface::levelNumbered(int level)
{
    const unsigned bit = 1u << level;
    if (!(levelsChecked & bit) && !preparation.getLayout().numbersLevel(level))
        levelsRefused |= bit;
    levelsChecked |= bit;
    return !(levelsRefused & bit);
}

// The level's jobs from the CPU (none for a copied level) and its surface
// buffer, empty. Kept until released; a third level held frees the one used
// longest ago.
bool EvaluatedSurface::createLevel(int level)
{
    Level& held = levels[level];
    const bool copy = copiesLevel1(level);
    if (held.surface && (copy || held.jobs))
        return true;
    if (!levelNumbered(level))
        return false;
    if (held.surface)
        releaseLevel(level);  // copied so far, evaluated from here on: made anew with its jobs
    int heldLevels = 0, oldest = -1;
    for (int other = 0; other < GpuLayout::levelCount; ++other) {
        if (!levels[other].surface)
            continue;
        ++heldLevels;
        if (oldest < 0 || levels[other].lastUse < levels[oldest].lastUse)
            oldest = other;
    }
    if (heldLevels >= levelsKept)
        releaseLevel(oldest);
    if (!resources.level(level) || !points.getPositions1() || preparation.getPatches().empty()
        || (!copy && (!createEvaluationBuffers() || !inputs.get(level, limit))))
        return false;
    const SurfaceLayout& layout = preparation.getLayout();
    held.vertexCount = layout.getVertexCount(level);
    held.surface.reset(new BufferTexture());
    bool created =
        held.surface->create(GL_RGB32F, size_t(held.vertexCount) * GpuLayout::surfaceFloats * sizeof(float), nullptr);
    if (created && !copy) {
        // Jobs of the corner and edge vertices only: the inside vertices
        // follow from their number (SurfaceLayout::insideRows).
        std::vector<uint32_t> jobs = layout.jobs(level);
        jobs.resize(std::max<size_t>(layout.getInsideBase(level), 1));
        held.jobs.reset(new BufferTexture());
        created = held.jobs->create(GL_R32UI, jobs.size() * sizeof(uint32_t), jobs.data());
    }
    if (!created) {
        std::printf("Failed to create the surface buffers of level %d (%u vertices)!\n", level, held.vertexCount);
        releaseLevel(level);
        return false;
    }
    return true;
}

bool EvaluatedSurface::prepare(int level)
{
    if (level < 0 || level >= GpuLayout::levelCount || !preparation.getMesh())
        return false;
    if (sides && !(sides->prepare(level) && sides->prepareBuffer(level)))
        return false;
    if (uvs)
        uvs->prepare(level);  // a draw whose texture coordinates failed goes without
    if (!resources.programs() || !createLevel(level))
        return false;
    Level& held = levels[level];
    held.lastUse = ++clock;
    const bool copy = copiesLevel1(level);
    if (held.generation == points.getGeneration() && held.programs == resources.getProgramGeneration()
        && held.limit == limit && held.copied == copy)
        return true;
    if (!copy && !inputs.get(level, limit))
        return false;
    held.complete = false;
    held.marked = false;
    if (!copy && defersEvaluation(level)) {
        visible.reset(level);
    } else if (!copy) {
        evaluate(level);
        held.complete = true;
    }
    held.copyCurrent = false;  // copied when a draw or a reader first needs it
    held.boundsCurrent = false;
    held.generation = points.getGeneration();
    held.programs = resources.getProgramGeneration();
    held.limit = limit;
    held.copied = copy;
    return true;
}

bool EvaluatedSurface::setLimit(bool on)
{
    limit = on;
    if (sides)
        sides->setLimit(on);
    if (uvs)
        uvs->setLimit(on);
    return true;
}

bool EvaluatedSurface::prepareBuffer(int level)
{
    Level& held = levels[level];
    if (held.copied && !held.copyCurrent && held.surface) {
        copyLevel1(level);
        held.copyCurrent = true;
    }
    if (!held.copied && held.surface)
        evaluateInFull(level);
    return held.surface != nullptr;
}

void EvaluatedSurface::copyLevel1(int level)
{
    const Level& held = levels[level];
    const DataAsTexture* sources[2] = {points.getPositions1(), points.getNormals1()};
    const char* samplers[2] = {"VerticesSampler", "NormalsSampler"};
    ProgramObject* program = resources.programs()->level1Surface;
    GLint previous[2] = {0, 0};
    held.surface->bindStorage(0);
    program->use();
    for (int k = 0; k < 2; ++k) {
        glActiveTexture(GL_TEXTURE0 + GLenum(k));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[k]);
        glBindTexture(GL_TEXTURE_2D, sources[k]->getId());
        program->setUniform1i(samplers[k], k);
    }
    program->setUniform1i("iVertexCount", int(held.vertexCount));
    dispatchInvocations(held.vertexCount, GpuLayout::workGroupSize);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT
                    | GL_TRANSFORM_FEEDBACK_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    for (int unit = 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_2D, GLuint(previous[unit]));
    }
    glUseProgram(0);
    VELTRIA_CHECK_GL();
}

bool EvaluatedSurface::draw(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints)
{
    if (!program || level < 0 || level >= GpuLayout::levelCount || !levels[level].surface
        || !resources.level(level))
        return false;
    const Level& held = levels[level];
    const SurfaceLayout& layout = preparation.getLayout();
    if (drawsLevel1Mesh(program, level, asPoints))
        return level1Mesh.draw(resources.programs()->level1MeshDrawing, points, layout, look);
    if (!getDrawRecords())
        return false;
    const SurfaceResources::PatternBatch& batch = resources.level(level)->batch;
    const SurfaceResources::Programs* programs = resources.programs();
    const bool adaptiveProgram =
        programs && programs->adaptiveDrawing
        && (program == programs->adaptiveDrawing || program == programs->sidedAdaptiveDrawing
            || program == resources.corneredDrawing(true));
    const bool adaptiveDraw = adaptiveProgram && !asPoints && drawsAdaptive(level, look);
    const bool culled = look.culling && look.view && !asPoints && level >= PatchCulling::firstLevel;
    // Only a draw through a list of what can show may leave the rest unevaluated.
    const bool listed = culled && (adaptiveDraw || firstPatchAttribute(program) >= 0);
    if (!(listed && evaluateVisible(level, *look.view, adaptiveDraw ? 1 : batch.copies)))
        prepareBuffer(level);
    const BufferTexture* adaptive = adaptiveDraw ? adaptiveList(level, look) : nullptr;
    if (adaptiveProgram && !adaptive)
        return false;
    const BufferTexture* kept = culled && !adaptive ? keptPatches(level, *look.view) : nullptr;
    if (!adaptive && !kept && !held.complete) {
        // No list after all: the draw takes every patch.
        evaluateInFull(level);
    }

    program->use();
    drawRecords->bind(0);
    program->setUniform1i("DrawSampler", 0);
    held.surface->bind(1);
    program->setUniform1i("SurfaceSampler", 1);
    program->setUniform1i("iSegments", GpuLayout::segments(level));
    program->setUniform1i("iEdgeBase", preparation.getLevel1VertexCount());
    program->setUniform1i("iInsideBase", int(layout.getInsideBase(level)));
    program->setUniform1i("iLightingModel", look.lightingModel);
    program->setUniform1f("fSurfaceSmoothness", look.smoothness);
    program->setUniform1i("bDrawNormals", look.showNormals ? 1 : 0);
    program->setUniform1i("iPatchCount", int(preparation.getPatches().size()));
    bindSides(program, level);
    UvSurface::bind(uvs, program, level);
    const int cornerUnit = UvSurface::lastUnit + 1;
    CornerNormals::bind(corners, program, limit, cornerUnit, 0, 1, level1Buffers[0].get());
    if (adaptive)
        drawAdaptiveLevels(program, level, *adaptive);
    else if (kept && firstPatchAttribute(program) >= 0)
        drawKeptBatches(program, batch, *kept);
    else
        drawPatternBatches(program, batch, int(preparation.getPatches().size()), asPoints);
    program->unuse();
    for (int unit = cornerUnit + 2; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    VELTRIA_CHECK_GL();
    return true;
}

// A copied level 0 drawn with the plain drawing program, without texture
// coordinates (the draw has no patch to read them by) or sides (its program
// is another), and not captured as points (whose order is the pattern's).
bool EvaluatedSurface::drawsLevel1Mesh(const ProgramObject* program, int level, bool asPoints) const
{
    const SurfaceResources::Programs* programs = resources.programs();
    return copiesLevel1(level) && levels[level].copied && !asPoints && !uvs && programs
        && programs->level1MeshDrawing && program == programs->drawing;
}

// Without a side surface the side samplers share the surface's own units
// (samplers of two types on one unit would fail the draw); bSideNormals 0.
void EvaluatedSurface::bindSides(ProgramObject* program, int level)
{
    const Level* side = sides ? &sides->levels[level] : nullptr;
    if (side && !sideTurns && sideTurnValues.size() == preparation.getPatches().size()) {
        sideTurns.reset(new BufferTexture());
        if (!sideTurns->create(GL_R8UI, sideTurnValues.size(), sideTurnValues.data()))
            sideTurns.reset();
    }
    const bool on = side && side->surface && sides->getDrawRecords() && sideTurns;
    program->setUniform1i("bSideNormals", on ? 1 : 0);
    program->setUniform1i("SideDrawSampler", on ? 2 : 0);
    program->setUniform1i("SideSurfaceSampler", on ? 3 : 1);
    program->setUniform1i("SideTurnSampler", on ? 4 : 0);
    if (!on)
        return;
    sides->drawRecords->bind(2);
    side->surface->bind(3);
    sideTurns->bind(4);
    program->setUniform1i("iSideEdgeBase", sides->preparation.getLevel1VertexCount());
    program->setUniform1i("iSideInsideBase", int(sides->preparation.getLayout().getInsideBase(level)));
}

size_t EvaluatedSurface::getBytes() const
{
    size_t bytes = drawRecords ? drawRecords->getBytes() : 0;
    for (const std::unique_ptr<BufferTexture>& buffer : level1Buffers)
        if (buffer)
            bytes += buffer->getBytes();
    for (const Level& held : levels)
        for (const BufferTexture* buffer : {held.jobs.get(), held.surface.get()})
            if (buffer)
                bytes += buffer->getBytes();
    return bytes + (sideTurns ? sideTurns->getBytes() : 0) + culling.getBytes() + visible.getBytes()
        + level1Mesh.getBytes();
}
