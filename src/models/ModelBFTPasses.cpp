// The model's seven passes of the capture and the GPU step, each on the
// control points of the settings given, on the route those were made for
// (ControlPoints runs them: render-to-texture or compute passes; drawing
// brings them up to date by itself).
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
