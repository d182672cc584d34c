// EvaluatedSurface's culling: the patches' bounds, the list of the patches
// kept, and the adaptive draw (a level per patch over the surface evaluated
// at the cap level).
#include "models/surface/EvaluatedSurface.h"

#include "models/surface/ClosedSurface.h"
#include "models/surface/CullView.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/SurfaceResources.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/ProgramObject.h"
#include "mesh/Model3D.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// The texture unit of the adaptive list, above the side surface's and the
// texture coordinates' units.
constexpr int listUnit = 8;

}  // namespace

// The bounds of the level's patches from its surface just evaluated (with
// marks, of those marked only); when they cannot be written, the level's
// draws take every patch.
bool EvaluatedSurface::writeBounds(int level, const BufferTexture* marks, uint32_t patchMarkBase)
{
    // Dereferenced without a test: the callers in this file reach this point only after finding
    // resources.programs() non-null.
    const SurfaceResources::Programs& programs = *resources.programs();
    PatchCulling::SurfaceInputs surface;
    surface.surface = levels[level].surface.get();
    surface.drawRecords = drawRecords.get();
    surface.level = level;
    // Edge vertices are numbered directly after the level-1 vertices: with 100 of those, the first
    // edge vertex is 100.
    surface.edgeBase = preparation.getLevel1VertexCount();
    surface.insideBase = int(preparation.getLayout().getInsideBase(level));
    surface.marks = marks;
    surface.patchMarkBase = int(patchMarkBase);
    if (culling.writeBounds(programs.bounds, surface, uint32_t(preparation.getPatches().size())))
        return true;
    // Bounds left from an earlier surface would cull against the wrong shape, so the level's
    // culling data goes as a whole.
    culling.release(level);
    return false;
}

bool EvaluatedSurface::defersEvaluation(int level) const
{
    const SurfaceResources::Programs* programs = resources.programs();
    // A level copied from level 1 has no weighted sums to save. The bounds program is required
    // too, because a partial evaluation has to write the bounds of the patches it evaluated.
    return visibleOnly && level >= PatchCulling::firstLevel && !copiesLevel1(level) && programs
        && programs->visible && programs->bounds;
}

void EvaluatedSurface::evaluateInFull(int level)
{
    Level& held = levels[level];
    // Returning here without patch inputs leaves complete false, so a later call tries again.
    if (held.complete || held.copied || !held.surface || !held.jobs || !inputs.get(level, limit))
        return;
    evaluate(level);
    held.complete = true;
    // Forgetting the marked frustum keeps evaluateVisible from matching it once complete is
    // cleared, which would skip an evaluation that is needed.
    held.marked = false;
    // After a partial evaluation some patches have only their control box as bounds; clearing this
    // makes boundsWritten rewrite them all from the full surface.
    held.boundsCurrent = false;
}

// The marks, the evaluation of what they name and the bounds of the patches
// just evaluated, whenever the frustum changed since the last marking; a
// frustum seen before evaluates nothing new.
bool EvaluatedSurface::evaluateVisible(int level, const SurfaceView& view, int copies)
{
    Level& held = levels[level];
    if (held.complete)
        return true;
    if (held.copied || !held.surface || !held.jobs || !defersEvaluation(level))
        return false;
    // Only the clip matrix of this view is used here, so the winding side is passed as 0 and need
    // not be known yet.
    const CullView cull = CullView::of(view, 0);
    // The matrices are compared byte for byte: the smallest camera move marks again, while a still
    // view costs nothing. The batch size counts as well, so switching between a batched draw and
    // the adaptive one (copies 1) marks again under the same frustum.
    if (held.marked && held.markedCopies == copies && std::memcmp(held.markedClip, cull.clip, sizeof(cull.clip)) == 0)
        return true;
    const SurfaceResources::Programs& programs = *resources.programs();
    const PatchInputs::Level* patchInputs = inputs.get(level, limit);
    const uint32_t patches = uint32_t(preparation.getPatches().size());
    const BufferTexture* bounds = patchInputs ? culling.boundsFor(level, patches) : nullptr;
    if (!bounds)
        return false;
    // Must come before the marking, which reads the level-1 positions from level1Buffers[0].
    copyLevel1Buffers();
    VisibleFeatures::Inputs marking;
    marking.records = patchInputs->records.get();
    marking.weights = patchInputs->weights;
    marking.level1Positions = level1Buffers[0].get();
    marking.drawRecords = drawRecords.get();
    marking.level = level;
    marking.limit = limit;
    marking.level1Vertices = preparation.getLevel1VertexCount();
    marking.edges = preparation.getLayout().getEdgeCount();
    marking.patches = patches;
    marking.copies = copies;
    const BufferTexture* marks = visible.mark(programs.visible, marking, cull.clip, *bounds);
    if (!marks)
        return false;
    const uint32_t patchMarkBase = VisibleFeatures::patchMarkBase(marking);
    evaluate(level, marks, patchMarkBase);
    // Recorded before the bounds are written; if that write fails, the false returned sends the
    // caller to the full evaluation, which clears the mark.
    held.marked = true;
    held.markedCopies = copies;
    std::memcpy(held.markedClip, cull.clip, sizeof(cull.clip));
    if (!writeBounds(level, marks, patchMarkBase))
        return false;
    // Keeps boundsWritten, called later in the same draw, from rewriting the bounds of all
    // patches, including those whose vertices were not evaluated.
    held.boundsCurrent = true;
    return true;
}

const BufferTexture* EvaluatedSurface::keptPatches(int level, const SurfaceView& view)
{
    const SurfaceResources::Programs* programs = resources.programs();
    if (!programs)
        return nullptr;
    const SurfaceResources::PatternBatch& batch = resources.level(level)->batch;
    // boundsWritten runs as an argument, so the bounds are up to date before the cull reads them.
    return culling.cull(programs->cull, level, CullView::of(view, boundsWritten(level)), batch.copies,
                        batch.strip->getCount());
}

int EvaluatedSurface::boundsWritten(int level)
{
    if (!surfaceSideKnown) {
        const Model3D* mesh = preparation.getMesh();
        // Found once and kept for the life of the surface; 0 when there is no mesh.
        surfaceSide = mesh ? ClosedSurface::windingSide(mesh->indices, mesh->positions) : 0;
        surfaceSideKnown = true;
    }
    // The bounds follow the first culled draw after each evaluation.
    if (!levels[level].boundsCurrent) {
        writeBounds(level);
        // Set even when the write failed, so the failure is not repeated on every draw but only
        // after the next evaluation.
        levels[level].boundsCurrent = true;
    }
    return surfaceSide;
}

bool EvaluatedSurface::drawsAdaptive(int level, const SurfaceLook& look) const
{
    const SurfaceResources::Programs* programs = resources.programs();
    // The test of look.view matters beyond this function: adaptiveList dereferences it unchecked.
    return look.adaptive && look.view && level >= PatchCulling::firstLevel && level < GpuLayout::levelCount
        && programs && programs->adaptiveCull && programs->adaptiveDrawing;
}

ProgramObject* EvaluatedSurface::drawingProgram(int level, const SurfaceLook& look) const
{
    if (!drawsAdaptive(level, look))
        return drawingProgram();
    const SurfaceResources::Programs* programs = resources.programs();
    // Corner normals take precedence over a side surface. A program that is not available falls
    // through to the next choice, ending at the plain adaptive one.
    if (ProgramObject* cornered = corners ? resources.corneredDrawing(true) : nullptr)
        return cornered;
    const bool sided = sides && programs->sidedAdaptiveDrawing;
    return sided ? programs->sidedAdaptiveDrawing : programs->adaptiveDrawing;
}

const BufferTexture* EvaluatedSurface::adaptiveList(int level, const SurfaceLook& look)
{
    const SurfaceResources::Programs* programs = resources.programs();
    if (!programs || !drawRecords)
        return nullptr;
    PatchCulling::AdaptiveView view;
    view.view = CullView::of(*look.view, boundsWritten(level));
    view.cullPatches = look.culling;
    view.pixelsPerEdge = look.pixelsPerEdge;
    view.viewport[0] = look.view->viewport[0];
    view.viewport[1] = look.view->viewport[1];
    // If either size is missing, both are taken from the current GL viewport, whose four values
    // are x, y, width and height: {0, 0, 800, 600} gives 800 by 600.
    if (view.viewport[0] <= 0 || view.viewport[1] <= 0) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        view.viewport[0] = viewport[2];
        view.viewport[1] = viewport[3];
    }
    // This local hides the member of the same name, the patch inputs, for the rest of the
    // function.
    PatchCulling::AdaptiveInputs inputs;
    inputs.drawRecords = drawRecords.get();
    inputs.edgeCount = preparation.getLayout().getEdgeCount();
    // The cap level is included: a cap of 4 fills entries 0 to 4. One missing pattern gives up the
    // whole list, since drawAdaptiveLevels uses each of these levels without a null test.
    for (int pattern = 0; pattern <= level; ++pattern) {
        const SurfaceResources::SharedLevel* shared = resources.level(pattern);
        if (!shared)
            return nullptr;
        inputs.copies[pattern] = shared->batch.copies;
        inputs.stripLengths[pattern] = shared->batch.strip->getCount();
    }
    return culling.cullAdaptive(programs->adaptiveCull, level, view, inputs);
}

// The commands of levels 0 .. level lie one after another at the start of
// the list; each level's draw reads its own patches from the list (the
// program knows where they start from the list's header).
void EvaluatedSurface::drawAdaptiveLevels(ProgramObject* program, int level, const BufferTexture& list)
{
    list.bind(listUnit);
    program->setUniform1i("AdaptiveSampler", listUnit);
    program->setUniform1i("iCapLevel", level);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The same buffer serves twice: as the source of the draw commands here and, through its
    // texture, as the patch list the program reads.
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, list.getBuffer());
    for (int pattern = 0; pattern <= level; ++pattern) {
        const SurfaceResources::PatternBatch& batch = resources.level(pattern)->batch;
        program->setUniform1i("iPatternLevel", pattern);
        program->setUniform1i("iPatternCopies", batch.copies);
        glBindBuffer(GL_ARRAY_BUFFER, batch.vertices->getId());
        // Takes the array buffer bound at this moment, so it has to follow the bind and be
        // repeated for each pattern.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.strip->getId());
        // A byte offset into the bound indirect buffer, not an address: pattern 2 starts 2 *
        // adaptiveCommandWords * 4 bytes in.
        const size_t command = size_t(GpuLayout::adaptiveCommandWords) * size_t(pattern) * sizeof(uint32_t);
        glDrawElementsIndirect(GL_TRIANGLE_STRIP, GL_UNSIGNED_INT, reinterpret_cast<const void*>(command));
    }
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The list is unbound on its own unit, then unit 0 is made active again for code that binds
    // textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0 + listUnit);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    VELTRIA_CHECK_GL();
}
