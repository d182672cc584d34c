#pragma once
// The options the program's surfaces are built with: the surface route read
// from the environment at start-up (VELTRIA_SURFACE_ROUTE=instanced asks for
// the instanced route, the evaluated one otherwise, where it runs) and the
// route of the GPU step the command line asks for (--gpu-step).

#include "models/ModelBFT.h"

#include <cstdlib>

inline ModelBFT::Options surfaceOptions(GpuStepRoute gpuStep = GpuStepRoute::compute)
{
    static const ModelBFT::SurfaceRoute route = ModelBFT::routeNamed(std::getenv("VELTRIA_SURFACE_ROUTE"));
    ModelBFT::Options options;
    options.route = route;
    options.gpuStep = gpuStep;
    return options;
}
