// The model's render-to-texture passes, each on the control points of the
// tool settings (ControlPoints runs them; drawing brings them up to date by
// itself).
#include "models/ModelBFT.h"

#include "models/surface/ControlPoints.h"

void ModelBFT::captureControlMesh()
{
    if (ControlPoints* points = getControlPoints())
        points->capture(true);
}

void ModelBFT::captureControlPositions()
{
    if (ControlPoints* points = getControlPoints())
        points->capture(false);
}

void ModelBFT::captureSkinnedControlMesh()
{
    if (ControlPoints* points = getControlPoints())
        points->captureSkinned(animation, true);
}

void ModelBFT::captureSkinnedControlPositions()
{
    if (ControlPoints* points = getControlPoints())
        points->captureSkinned(animation, false);
}

void ModelBFT::firstStepSuSh()
{
    if (ControlPoints* points = getControlPoints())
        points->stepSuSh();
}

void ModelBFT::firstStepPositions()
{
    if (ControlPoints* points = getControlPoints())
        points->stepPositions();
}

void ModelBFT::firstStepNormals()
{
    if (ControlPoints* points = getControlPoints())
        points->stepNormals();
}
