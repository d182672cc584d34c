#pragma once
// How the control points are computed on the GPU (ControlPoints): the level-0
// capture and the Loop step 0 -> 1 either as render-to-texture passes, one
// point per vertex drawn into the float textures (every driver with float
// render targets), or as compute passes that store into the same textures
// (compute shaders with image stores). Both write the same texels with the
// same sums; the readers cannot tell them apart.
//
// On llvmpipe the vertex stage of the passes runs on the drawing thread
// alone, while compute work runs on every core and skips the point set-up
// and rasterisation: the compute route is the default where it runs.

#include <cstring>

enum class GpuStepRoute { passes, compute };

// "passes" and "compute" (as --gpu-step takes them); false for anything else.
inline bool gpuStepRouteNamed(const char* name, GpuStepRoute& route)
{
    if (name != nullptr && std::strcmp(name, "passes") == 0)
        route = GpuStepRoute::passes;
    else if (name != nullptr && std::strcmp(name, "compute") == 0)
        route = GpuStepRoute::compute;
    else
        return false;
    return true;
}

inline const char* gpuStepRouteName(GpuStepRoute route)
{
    return route == GpuStepRoute::compute ? "compute" : "passes";
}
