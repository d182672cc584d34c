#pragma once
// The texture coordinates of a model's surface under one UvInterpolation
// rule, prepared once per rule from the mesh's face-varying texture
// coordinates and shared by every kept surface of that rule.
//
//   - linear: per patch the values at its three corners (the level-1
//     triangle's corners: the coarse values and the midpoints of its edges),
//     so that a pattern vertex takes the barycentric blend of them, which is
//     the linear refinement exactly at every level and at the limit;
//   - corners, smooth: the mesh opened along its UV seams (SeamSplit), whose
//     positions are the texture coordinates, prepared as a surface of its own
//     with its own control points: same faces, so the same patches and
//     pattern rows; a patch whose ring has no seam reads the shared tables,
//     one next to a seam rows of its own. Per patch, the turn of its corners
//     against the model's patch (as the side surface of the sharp edges).
//
// The GPU parts (corner buffer, control points, turn buffer) are made on
// first use and need the GL context.

#include "mesh/UvInterpolation.h"
#include "models/surface/GpuStepRoute.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BufferTexture;
class ControlPoints;
class SurfacePreparation;

class UvSource {
public:
    // Null when the mesh has no texture coordinates (quietly), or, with a
    // message naming name, when they cannot be prepared. The control points
    // of the opened mesh take the GPU step's route.
    static std::unique_ptr<UvSource> create(const SurfacePreparation& preparation, UvInterpolation rule,
                                            const std::string& name, GpuStepRoute route = GpuStepRoute::compute);
    ~UvSource();
    UvSource(const UvSource&) = delete;
    UvSource& operator=(const UvSource&) = delete;

    UvInterpolation getRule() const { return rule; }
    bool isLinear() const { return rule == UvInterpolation::linear; }
    const std::string& getName() const { return name; }

    // linear: RGBA32F, two texels per patch: (u0, v0, u1, v1), (u2, v2, 0, 0)
    // at corners 0, 1, 2 of the patch. Null for the other rules or when GL
    // refuses the buffer.
    const BufferTexture* getCorners();
    // corners, smooth: the opened mesh's preparation, its control points
    // brought up to date (they never move: texture coordinates are not
    // skinned), and the R8UI per-patch turns; null for linear or on failure.
    const SurfacePreparation* getPreparation() const { return opened.get(); }
    ControlPoints* getPoints();
    const BufferTexture* getTurns();
    size_t getBytes() const;

private:
    UvSource(UvInterpolation rule, std::string name, GpuStepRoute route);
    bool prepareLinear(const SurfacePreparation& preparation);
    bool prepareOpened(const SurfacePreparation& preparation);

    const UvInterpolation rule;
    const std::string name;
    const GpuStepRoute route;
    std::vector<float> cornerValues;  // linear, until uploaded
    std::unique_ptr<BufferTexture> corners;
    std::unique_ptr<SurfacePreparation> opened;
    std::vector<uint8_t> turnValues;
    std::unique_ptr<BufferTexture> turns;
    std::unique_ptr<ControlPoints> points;
    bool pointsTried = false;
};
