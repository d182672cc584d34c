#pragma once
// The texture coordinates a kept surface draws, from the model's UvSource of
// its rule: for linear the per-patch corner values, for the other rules the
// surface of the mesh opened along its UV seams, evaluated at the same
// levels as the kept surface (and at its limit when it is at the limit)
// and fetched at the same patch and pattern vertex.
//
// bind sets what common/surface_texcoord.glsl reads for one draw of a level
// on texture units firstUnit .. lastUnit; the drawing route unbinds them with
// its own units afterwards. A program drawn without texture coordinates gets
// iUvMode 0 and samplers on units whose types match (bindNone).
//
// The instanced route sums the opened surface per pattern vertex instead
// (common/patch_texcoord.glsl), from its level-1 control points, patch
// inputs, seam words and turns, on units firstUnit .. instancedLastUnit.

#include "models/surface/EvaluatedSurface.h"

#include <cstddef>
#include <memory>

class InstancedSurface;
class PatchInputs;
class ProgramObject;
class SurfaceResources;
class UvSource;

class UvSurface {
public:
    static constexpr int firstUnit = 5;
    static constexpr int lastUnit = 7;
    static constexpr int instancedLastUnit = 9;

    UvSurface(UvSource& source, SurfaceResources& resources, const EvaluatedSurface::Options& options);
    ~UvSurface();
    UvSurface(const UvSurface&) = delete;
    UvSurface& operator=(const UvSurface&) = delete;

    // Evaluates the opened mesh's surface at the level when its control
    // points or programs changed; false when it cannot (the draw then goes
    // without texture coordinates).
    bool prepare(int level);
    void setLimit(bool on);
    // For a draw of the level with program in use; uvs may be null.
    static void bind(UvSurface* uvs, ProgramObject* program, int level);
    static void bindNone(ProgramObject* program);
    // For a draw of the level on the instanced route
    // (common/patch_texcoord.glsl), before it uses program: linear corner
    // values, or the opened surface's inputs for the other rules (made on
    // first use; none when they cannot be made). unbind frees the units
    // afterwards.
    static void bindInstanced(UvSurface* uvs, ProgramObject* program, int level);
    static void unbind();
    size_t getBytes() const;
    void release();

private:
    bool bindLinear(ProgramObject* program);
    bool bindOpened(ProgramObject* program, int level);
    bool bindInstancedOpened(ProgramObject* program, int level);

    UvSource& source;
    std::unique_ptr<PatchInputs> inputs;
    std::unique_ptr<EvaluatedSurface> evaluated;
    std::unique_ptr<InstancedSurface> instanced;  // its seam words; never drawn itself
    bool limit = false;
};
