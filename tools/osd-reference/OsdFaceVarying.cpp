/*
 * Refines a mesh's texture coordinates with OpenSubdiv as face-varying channel 0 and returns them
 * per face corner of the finest level. createUvRefiner fixes the interpolation rule and the depth;
 * osdCornerTexCoords then carries the values through the levels and needs a refiner built from the
 * same mesh.
 */
#include "OsdFaceVarying.h"

#include "OsdReference.h"

#include <opensubdiv/far/primvarRefiner.h>

using namespace OpenSubdiv;

namespace {

Sdc::Options::FVarLinearInterpolation optionOf(UvInterpolation rule)
{
    switch (rule) {
    case UvInterpolation::corners:
        return Sdc::Options::FVAR_LINEAR_CORNERS_ONLY;
    case UvInterpolation::smooth:
        return Sdc::Options::FVAR_LINEAR_NONE;
    default:
        return Sdc::Options::FVAR_LINEAR_ALL;
    }
}

// The refiner clears each destination and then adds weighted sources, so both methods must keep
// this form.
struct Uv {
    float u, v;
    void Clear(void* = nullptr) { u = v = 0.0f; }
    void AddWithWeight(const Uv& p, float w)
    {
        u += w * p.u;
        v += w * p.v;
    }
};

}  // namespace

Far::TopologyRefiner* createUvRefiner(const Model3D& mesh, UvInterpolation rule, int levels, bool fullTopology)
{
    const OsdFaceVaryingChannel channel{&mesh.texCoordIndices, int(mesh.texCoords.size() / 2), optionOf(rule)};
    return createLoopRefiner(mesh.indices, mesh.positions.size(), levels, &mesh.sharpness, fullTopology, &channel);
}

std::vector<float> osdCornerTexCoords(const Far::TopologyRefiner& refiner, const Model3D& mesh, bool limit)
{
    // Each level is computed from the one before, and its value count differs, so each has its own
    // buffer.
    std::vector<std::vector<Uv>> levels(size_t(refiner.GetMaxLevel()) + 1);
    for (int l = 0; l <= refiner.GetMaxLevel(); ++l)
        levels[size_t(l)].resize(size_t(refiner.GetLevel(l).GetNumFVarValues(0)));
    for (size_t t = 0; t < levels[0].size(); ++t)
        levels[0][t] = {mesh.texCoords[2 * t], mesh.texCoords[2 * t + 1]};
    const Far::PrimvarRefiner primvars(refiner);
    for (int l = 1; l <= refiner.GetMaxLevel(); ++l) {
        const Uv* source = levels[size_t(l - 1)].data();
        Uv* destination = levels[size_t(l)].data();
        primvars.InterpolateFaceVarying(l, source, destination, 0);
    }
    std::vector<Uv> values = levels.back();
    if (limit) {
        // The limit is computed from the last level's values into a second buffer, since each
        // result blends several sources. OpenSubdiv needs full topology in that last level for
        // this.
        std::vector<Uv> limited(values.size());
        const Uv* source = values.data();
        Uv* destination = limited.data();
        primvars.LimitFaceVarying(source, destination, 0);
        values.swap(limited);
    }
    const Far::TopologyLevel& last = refiner.GetLevel(refiner.GetMaxLevel());
    std::vector<float> corners;
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        // Values are shared between corners, so they are looked up per corner; a triangle adds six
        // floats, in face order.
        for (Far::Index value : last.GetFaceFVarValues(f, 0))
            corners.insert(corners.end(), {values[size_t(value)].u, values[size_t(value)].v});
    }
    return corners;
}
