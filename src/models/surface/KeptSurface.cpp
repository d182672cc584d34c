/*
 * Assembles the evaluated and the instanced route over one set of patch inputs, and keeps the
 * control points of a surface and its side surface in step. The constructor decides which optional
 * parts exist (side surface, corner normals, texture coordinates) and hands plain pointers to them
 * to both routes. This object owns those parts, so they must outlive the routes, which fixes the
 * order of destruction. Control points are owned separately and must be brought up to date before
 * a draw is to show a new pose.
 */
#include "models/surface/KeptSurface.h"

#include "models/surface/ControlPoints.h"
#include "models/surface/CornerNormals.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/SurfaceRenderer.h"
#include "models/surface/PatchInputs.h"
#include "models/surface/UvSource.h"
#include "models/surface/UvSurface.h"

#include <utility>

SurfacePoints::SurfacePoints(std::unique_ptr<ControlPoints> points_, std::unique_ptr<ControlPoints> sidePoints_,
                             bool suSh_)
    : points(std::move(points_)), sidePoints(std::move(sidePoints_)), suSh(suSh_)
{
}

SurfacePoints::~SurfacePoints() = default;

bool SurfacePoints::bringUpToDate(bool skinned, SkinningData* animation, const PassObserver& observer)
{
    bool ran = points->bringUpToDate(skinned, animation, suSh, observer);
    // The call stands before the "or": the other way round, a pass run for the first points would
    // skip the side points and leave them a frame behind.
    if (sidePoints)
        ran = sidePoints->bringUpToDate(skinned, animation, suSh, observer) || ran;
    return ran;
}

void SurfacePoints::update(bool skinned, SkinningData* animation, const PassObserver& observer)
{
    points->update(skinned, animation, !suSh, observer);
    if (sidePoints)
        sidePoints->update(skinned, animation, !suSh, observer);
}

KeptSurface::KeptSurface(const SurfacePreparation& preparation, ControlPoints& points, SurfaceResources& resources,
                         const SurfaceSettings& settings_, bool level0FromLevel1, const Sides& sides,
                         UvSource* uvSource)
    : settings(settings_)
{
    // The same options go to the side surface and the texture coordinates, so that all of them
    // follow the same limit setting.
    EvaluatedSurface::Options options;
    options.level0FromLevel1 = level0FromLevel1;
    options.limit = settings.limit;
    inputs.reset(new PatchInputs(preparation, resources, settings.creases));
    evaluated.reset(new EvaluatedSurface(preparation, points, *inputs, resources, options));
    instanced.reset(new InstancedSurface(preparation, points, *inputs));
    instanced->setLimit(settings.limit);
    // An incomplete set is treated like none: no side inputs are made and both routes keep the
    // surface's own normals.
    if (sides.preparation && sides.points && sides.turns) {
        sideInputs.reset(new PatchInputs(*sides.preparation, resources, true));
        sideEvaluated.reset(new EvaluatedSurface(*sides.preparation, *sides.points, *sideInputs, resources, options));
        evaluated->setSides(sideEvaluated.get(), *sides.turns);
        InstancedSurface::Sides instancedSides;
        instancedSides.preparation = sides.preparation;
        instancedSides.points = sides.points;
        instancedSides.inputs = sideInputs.get();
        // The instanced route gets its own copy of the turns, as its textures are made from them
        // later, in prepare.
        instancedSides.turns = *sides.turns;
        instanced->setSides(std::move(instancedSides));
    }
    if (sides.corners && !sides.corners->empty()) {
        corners.reset(new CornerNormals(*sides.corners));
        evaluated->setCorners(corners.get());
        instanced->setCorners(corners.get());
    }
    if (uvSource) {
        uvs.reset(new UvSurface(*uvSource, resources, options));
        evaluated->setUvs(uvs.get());
        // The instanced route is told to sum opened texture coordinates only for a source that is
        // not linear.
        instanced->setOpenedTexCoords(!uvSource->isLinear());
    }
}

// The routes refer to the patch inputs: they go first.
KeptSurface::~KeptSurface()
{
    // Members would otherwise be destroyed in reverse order of declaration, which would free the
    // side surface and the texture coordinates while the evaluated route still points to them.
    instanced.reset();
    evaluated.reset();
    uvs.reset();
    sideEvaluated.reset();
    sideInputs.reset();
    inputs.reset();
}

bool KeptSurface::drawInstanced(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints)
{
    UvSurface::bindInstanced(uvs.get(), program, level);
    const bool drawn = instanced->draw(program, level, look, asPoints);
    // Runs whether or not the draw succeeded, so a refused draw leaves no texture coordinate units
    // bound.
    UvSurface::unbind();
    return drawn;
}

size_t KeptSurface::getBytes() const
{
    // The instanced route's seam words (its side surface's too) and side turns.
    size_t bytes = evaluated->getBytes() + instanced->getBytes() + inputs->getBytes();
    // The side inputs are made together with the side route, so one check covers both.
    if (sideEvaluated)
        bytes += sideEvaluated->getBytes() + sideInputs->getBytes();
    if (uvs)
        bytes += uvs->getBytes();
    if (corners)
        bytes += corners->getBytes();
    return bytes;
}

void KeptSurface::release()
{
    // The patch inputs and corner normals are kept, and the routes stay usable.
    evaluated->release();
    instanced->release();
    if (sideEvaluated)
        sideEvaluated->release();
    if (uvs)
        uvs->release();
}
