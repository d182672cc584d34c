#pragma once
// The instanced route: one instanced draw of the level's tessellation pattern
// over all patches (gl_InstanceID = patch number), whose vertex program
// (bft_via_gpu.vert) sums the weights for every pattern vertex; a vertex that
// patches share is evaluated as its owner evaluates it, from the seam words.

#include "models/surface/SurfaceRenderer.h"

#include <memory>

class ControlPoints;
class DataAsTexture;
class PatchInputs;
class SurfacePreparation;

class InstancedSurface : public SurfaceRenderer {
public:
    InstancedSurface(const SurfacePreparation& preparation, const ControlPoints& points, PatchInputs& inputs);
    ~InstancedSurface() override;

    // Makes the seam words and the level's patch inputs when first drawn.
    bool prepare(int level) override;
    bool draw(ProgramObject* program, int level, const SurfaceLook& look, bool asPoints) override;
    ProgramObject* drawingProgram() const override;
    void release() override;
    bool setLimit(bool on) override;
    size_t getBytes() const override;

    // Per patch, which patch evaluates its shared corners and edges
    // (SurfaceLayout::seamWords); null before the first draw.
    const DataAsTexture* getSeamTexture() const { return seams.get(); }

private:
    const SurfacePreparation& preparation;
    const ControlPoints& points;
    PatchInputs& inputs;
    bool limit = false;
    std::unique_ptr<DataAsTexture> seams;
};
