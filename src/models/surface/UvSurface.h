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

#include "models/surface/EvaluatedSurface.h"

#include <cstddef>
#include <memory>

class PatchInputs;
class ProgramObject;
class SurfaceResources;
class UvSource;

class UvSurface {
public:
    static constexpr int firstUnit = 5;
    static constexpr int lastUnit = 7;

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
    // For a draw of the instanced route (common/patch_texcoord.glsl), before
    // it uses program: linear corner values, or none for the other rules,
    // which this route does not draw. unbind frees the unit afterwards.
    static void bindInstanced(UvSurface* uvs, ProgramObject* program);
    static void unbind();
    size_t getBytes() const;
    void release();

private:
    bool bindLinear(ProgramObject* program);
    bool bindOpened(ProgramObject* program, int level);

    UvSource& source;
    std::unique_ptr<PatchInputs> inputs;
    std::unique_ptr<EvaluatedSurface> evaluated;
};
