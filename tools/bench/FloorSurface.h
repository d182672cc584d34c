#pragma once
// The draw-only floor: the mesh refined on the CPU to the level the GPU
// surface shows (refinement level + 1, the first step included), uploaded
// once and drawn with one glDrawElements and the same lighting. Its frame
// cost is that of rasterising the surface's triangles with no evaluation.

#include "LitTriangles.h"

#include <string>

class FloorSurface {
public:
    // Reads the mesh and refines it steps times with Loop's weights; false
    // after the reader's or the refinement's message.
    bool build(const std::string& path, int steps);
    bool draw(int lightingModel, float smoothness) const;
    size_t gpuBytes() const { return triangles.gpuBytes(); }
    size_t triangleCount() const { return triangles.triangleCount(); }

private:
    LitTriangles triangles;
};
