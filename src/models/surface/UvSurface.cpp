#include "models/surface/UvSurface.h"

#include "gpu/BufferTexture.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/UvSource.h"

#include <GL/glew.h>

namespace {

// The values of the shader's iUvMode.
enum UvMode { uvNone = 0, uvLinear = 1, uvOpened = 2 };

// The instanced program's texture coordinate samplers where they are not
// bound: samplers of two types on one unit fail the draw, so each shares a
// unit of the route's own samplers of its type (0 the level-1 positions,
// 2 the seam words, 3 the patch records, 4 the weights).
void bindInstancedNone(ProgramObject* program)
{
    program->setUniform1i("iUvMode", uvNone);
    program->setUniform1i("UvCornerSampler", 4);
    program->setUniform1i("UvVerticesSampler", 0);
    program->setUniform1i("UvSeamSampler", 2);
    program->setUniform1i("UvRecordSampler", 3);
    program->setUniform1i("UvWeightSampler", 4);
    program->setUniform1i("UvTurnSampler", 3);
}

}  // namespace

UvSurface::UvSurface(UvSource& source_, SurfaceResources& resources, const EvaluatedSurface::Options& options)
    : source(source_)
{
    ControlPoints* points = source.getPoints();
    if (source.isLinear() || !points)
        return;
    inputs.reset(new PatchInputs(*source.getPreparation(), resources, true));
    evaluated.reset(new EvaluatedSurface(*source.getPreparation(), *points, *inputs, resources, options));
    instanced.reset(new InstancedSurface(*source.getPreparation(), *points, *inputs));
    setLimit(options.limit);
}

// Both routes refer to the patch inputs: they go first.
UvSurface::~UvSurface()
{
    instanced.reset();
    evaluated.reset();
    inputs.reset();
}

bool UvSurface::prepare(int level)
{
    if (source.isLinear())
        return source.getCorners() != nullptr;
    // Read inside another surface's draw: its buffer is made here, outside it.
    return evaluated && source.getPoints() && evaluated->prepare(level) && evaluated->prepareBuffer(level);
}

void UvSurface::setLimit(bool on)
{
    limit = on;
    if (evaluated)
        evaluated->setLimit(on);
    if (instanced)
        instanced->setLimit(on);
}

// Samplers of two types on one unit fail the draw: without texture
// coordinates the unsigned ones share the draw records' unit 0 and the float
// ones the surface's unit 1.
void UvSurface::bindNone(ProgramObject* program)
{
    program->setUniform1i("iUvMode", uvNone);
    program->setUniform1i("UvCornerSampler", 1);
    program->setUniform1i("UvDrawSampler", 0);
    program->setUniform1i("UvSurfaceSampler", 1);
    program->setUniform1i("UvTurnSampler", 0);
}

void UvSurface::bind(UvSurface* uvs, ProgramObject* program, int level)
{
    bindNone(program);
    if (!uvs)
        return;
    if (uvs->source.isLinear())
        uvs->bindLinear(program);
    else
        uvs->bindOpened(program, level);
}

void UvSurface::bindInstanced(UvSurface* uvs, ProgramObject* program, int level)
{
    if (!program)
        return;
    program->use();
    bindInstancedNone(program);
    if (uvs && uvs->source.isLinear()) {
        const BufferTexture* corners = uvs->source.getCorners();
        if (corners) {
            corners->bind(firstUnit);
            program->setUniform1i("UvCornerSampler", firstUnit);
            program->setUniform1i("iUvMode", uvLinear);
        }
    } else if (uvs) {
        uvs->bindInstancedOpened(program, level);  // sets nothing where it fails
    }
    program->unuse();
}

// Units firstUnit .. instancedLastUnit hold buffer textures and 2D textures.
void UvSurface::unbind()
{
    for (int unit = instancedLastUnit; unit >= firstUnit; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE);
    }
    glActiveTexture(GL_TEXTURE0);
}

// The opened surface's level-1 positions (its texture coordinates), seam
// words, patch inputs of the level and turns, for common/patch_texcoord.glsl.
bool UvSurface::bindInstancedOpened(ProgramObject* program, int level)
{
    ControlPoints* points = source.getPoints();
    const BufferTexture* turns = source.getTurns();
    if (!instanced || !points || !turns || !instanced->prepare(level))
        return false;
    const PatchInputs::Level* levelInputs = inputs->get(level, limit);
    const DataAsTexture* positions = points->getPositions1();
    const DataAsTexture* seams = instanced->getSeamTexture();
    if (!levelInputs || !positions || !seams)
        return false;
    glActiveTexture(GL_TEXTURE0 + firstUnit);
    positions->bind();
    glActiveTexture(GL_TEXTURE0 + firstUnit + 1);
    seams->bind();
    glActiveTexture(GL_TEXTURE0);
    levelInputs->records->bind(firstUnit + 2);
    levelInputs->weights->bind(firstUnit + 3);
    turns->bind(firstUnit + 4);
    program->setUniform1i("UvVerticesSampler", firstUnit);
    program->setUniform1i("UvVerticesSamplerSize", positions->getHeight());
    program->setUniform1i("UvSeamSampler", firstUnit + 1);
    program->setUniform1i("UvSeamSamplerSize", seams->getHeight());
    program->setUniform1i("UvRecordSampler", firstUnit + 2);
    program->setUniform1i("UvWeightSampler", firstUnit + 3);
    program->setUniform1i("UvTurnSampler", firstUnit + 4);
    program->setUniform1i("iUvMode", uvOpened);
    return true;
}

bool UvSurface::bindLinear(ProgramObject* program)
{
    const BufferTexture* corners = source.getCorners();
    if (!corners)
        return false;
    corners->bind(firstUnit);
    program->setUniform1i("UvCornerSampler", firstUnit);
    program->setUniform1i("iUvMode", uvLinear);
    return true;
}

bool UvSurface::bindOpened(ProgramObject* program, int level)
{
    const BufferTexture* records = evaluated ? evaluated->getDrawRecords() : nullptr;
    const BufferTexture* surface = evaluated ? evaluated->getSurfaceBuffer(level) : nullptr;
    const BufferTexture* turns = source.getTurns();
    if (!records || !surface || !turns)
        return false;
    records->bind(firstUnit);
    surface->bind(firstUnit + 1);
    turns->bind(firstUnit + 2);
    program->setUniform1i("UvDrawSampler", firstUnit);
    program->setUniform1i("UvSurfaceSampler", firstUnit + 1);
    program->setUniform1i("UvTurnSampler", firstUnit + 2);
    const SurfacePreparation& opened = *source.getPreparation();
    program->setUniform1i("iUvEdgeBase", opened.getLevel1VertexCount());
    program->setUniform1i("iUvInsideBase", int(opened.getLayout().getInsideBase(level)));
    program->setUniform1i("iUvMode", uvOpened);
    return true;
}

size_t UvSurface::getBytes() const
{
    return (evaluated ? evaluated->getBytes() : 0) + (inputs ? inputs->getBytes() : 0)
           + (instanced ? instanced->getBytes() : 0);
}

void UvSurface::release()
{
    if (evaluated)
        evaluated->release();
    if (instanced)
        instanced->release();
}
