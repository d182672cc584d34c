#pragma once
// The options the program's surfaces are built with, read from the
// environment at start-up: VELTRIA_SURFACE_ROUTE=instanced asks for the
// instanced route (the evaluated one otherwise, where it runs).

#include "models/ModelBFT.h"

#include <cstdlib>

inline ModelBFT::Options surfaceOptions()
{
    static const ModelBFT::SurfaceRoute route = ModelBFT::routeNamed(std::getenv("VELTRIA_SURFACE_ROUTE"));
    ModelBFT::Options options;
    options.route = route;
    return options;
}
