#pragma once
// The instanced route: one instanced draw of the level's tessellation pattern
// over all patches (gl_InstanceID = patch number), whose vertex program
// (bft_via_gpu.vert) sums the weights for every pattern vertex; a vertex that
// patches share is evaluated as its owner evaluates it, from the seam words.
// With a side surface (KeptSurface.h), the program takes the normal from it
// at the same patch and pattern vertex, summed the same way
// (common/side_sum.glsl), and the position from the surface. The side sum
// is built into the drawing program only where it is used (the definition
// sideNormalsDefinition), so that surfaces without sides draw as fast as
// before: drawingProgram is the catalogue's program without a side surface
// and the same files built with that definition with one. The same holds for
// texture coordinates summed from the opened surface (the corners and smooth
// rules, UvSurface.h): built in with openedTexCoordsDefinition only for a
// surface that draws them.

#include "models/surface/SurfaceRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class ControlPoints;
class CornerNormals;
class BufferTexture;
class DataAsTexture;
class PatchInputs;
class SurfacePreparation;

class InstancedSurface : public SurfaceRenderer {
public:
    // The line that builds the side sum into the drawing files (a program
    // that captures a surface with sides needs it too).
    static const char* const sideNormalsDefinition;
    // The line that builds the opened surface's texture coordinate sum in.
    static const char* const openedTexCoordsDefinition;

    InstancedSurface(const SurfacePreparation& preparation, const ControlPoints& points, PatchInputs& inputs);
    ~InstancedSurface() override;

    // The side surface whose normals the draws take: the opened mesh's
    // preparation, control points and patch inputs (built with its
    // sharpness followed), all outliving this route. turns: per patch, how
    // far the side surface's patch corners are turned against this
    // surface's (SurfacePreparation::patchTurns of each).
    struct Sides {
        const SurfacePreparation* preparation = nullptr;
        const ControlPoints* points = nullptr;
        PatchInputs* inputs = nullptr;
        std::vector<uint8_t> turns;
    };
    void setSides(Sides sides);
    // The corner normals the draws take (CornerNormals.h), built into the
    // drawing program with the side sum; null: none.
    void setCorners(const CornerNormals* corners_) { corners = corners_; }
    // Whether the draws sum texture coordinates from the opened surface.
    void setOpenedTexCoords(bool on) { openedTexCoords = on; }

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
    // Whether a complete side surface is set.
    bool hasSides() const;
    // Binds the side surface's inputs for the level's draw on units from
    // firstUnit on and sets bSideNormals; without a side surface the side
    // samplers share the units of the surface's own samplers of their type
    // (samplers of two types on one unit would fail the draw).
    // Returns the units used.
    int bindSides(ProgramObject* program, int level, int firstUnit);

    const SurfacePreparation& preparation;
    const ControlPoints& points;
    PatchInputs& inputs;
    bool limit = false;
    std::unique_ptr<DataAsTexture> seams;
    Sides sides;
    bool openedTexCoords = false;
    const CornerNormals* corners = nullptr;
    std::unique_ptr<DataAsTexture> sideSeams;
    std::unique_ptr<BufferTexture> sideTurns;  // R8UI per patch
};
