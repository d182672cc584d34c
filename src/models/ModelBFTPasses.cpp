// The model's render-to-texture passes, each on the control points of the
// settings given (ControlPoints runs them; drawing brings them up to date by
// itself).
#include "models/ModelBFT.h"

#include "models/surface/ControlPoints.h"

void ModelBFT::captureControlMesh(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->capture(true);
}

void ModelBFT::captureControlPositions(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->capture(false);
}

void ModelBFT::captureSkinnedControlMesh(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->captureSkinned(animation, true);
}

void ModelBFT::captureSkinnedControlPositions(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->captureSkinned(animation, false);
}

void ModelBFT::firstStepSuSh(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->stepSuSh();
}

void ModelBFT::firstStepPositions(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->stepPositions();
}

void ModelBFT::firstStepNormals(const SurfaceSettings& settings)
{
    if (ControlPoints* points = getControlPoints(settings))
        points->stepNormals();
}
