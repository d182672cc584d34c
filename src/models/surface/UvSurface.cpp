#include "models/surface/UvSurface.h"

#include "gpu/BufferTexture.h"
#include "gpu/ProgramObject.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/UvSource.h"

#include <GL/glew.h>

#include <cstdio>

namespace {

// The values of the shader's iUvMode.
enum UvMode { uvNone = 0, uvLinear = 1, uvOpened = 2 };

}  // namespace

UvSurface::UvSurface(UvSource& source_, SurfaceResources& resources, const EvaluatedSurface::Options& options)
    : source(source_)
{
    ControlPoints* points = source.getPoints();
    if (source.isLinear() || !points)
        return;
    inputs.reset(new PatchInputs(*source.getPreparation(), resources, true));
    evaluated.reset(new EvaluatedSurface(*source.getPreparation(), *points, *inputs, resources, options));
}

// The evaluated surface refers to the patch inputs: it goes first.
UvSurface::~UvSurface()
{
    evaluated.reset();
    inputs.reset();
}

bool UvSurface::prepare(int level)
{
    if (source.isLinear())
        return source.getCorners() != nullptr;
    return evaluated && source.getPoints() && evaluated->prepare(level);
}

void UvSurface::setLimit(bool on)
{
    if (evaluated)
        evaluated->setLimit(on);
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

// The corner sampler stays on its own unit, bound or not, so its type meets
// no other sampler's.
void UvSurface::bindInstanced(UvSurface* uvs, ProgramObject* program)
{
    if (!program)
        return;
    const BufferTexture* corners = uvs && uvs->source.isLinear() ? uvs->source.getCorners() : nullptr;
    if (uvs && !uvs->source.isLinear() && uvs->source.firstInstancedDraw()) {
        std::printf("The instanced route refines texture coordinates linearly only: the surface of %s is drawn "
                    "without them under the rule %s\n",
                    uvs->source.getName().c_str(), uvInterpolationName(uvs->source.getRule()));
    }
    if (corners)
        corners->bind(firstUnit);
    program->use();
    program->setUniform1i("UvCornerSampler", firstUnit);
    program->setUniform1i("iUvMode", corners ? uvLinear : uvNone);
    program->unuse();
}

void UvSurface::unbind()
{
    glActiveTexture(GL_TEXTURE0 + firstUnit);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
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
    return (evaluated ? evaluated->getBytes() : 0) + (inputs ? inputs->getBytes() : 0);
}

void UvSurface::release()
{
    if (evaluated)
        evaluated->release();
}
