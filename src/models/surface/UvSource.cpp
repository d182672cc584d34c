#include "models/surface/UvSource.h"

#include "gpu/BufferTexture.h"
#include "mesh/Model3D.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/SurfacePreparation.h"
#include "prep/PatchList.h"
#include "prep/refine/SeamSplit.h"
#include "prep/refine/StencilRows.h"
#include "prep/SubdivisionStencil.h"

#include <cstdio>
#include <utility>

UvSource::UvSource(UvInterpolation rule_, std::string name_, GpuStepRoute route_)
    : rule(rule_), name(std::move(name_)), route(route_)
{
}

UvSource::~UvSource() = default;

std::unique_ptr<UvSource> UvSource::create(const SurfacePreparation& preparation, UvInterpolation rule,
                                           const std::string& name, GpuStepRoute route)
{
    const Model3D* mesh = preparation.getMesh();
    if (!mesh || mesh->texCoordIndices.empty())
        return nullptr;
    std::unique_ptr<UvSource> source(new UvSource(rule, name, route));
    const bool made = rule == UvInterpolation::linear ? source->prepareLinear(preparation)
                                                      : source->prepareOpened(preparation);
    if (!made) {
        std::printf("The surface of %s is drawn without texture coordinates: they cannot be prepared\n",
                    name.c_str());
        return nullptr;
    }
    return source;
}

namespace {

// Level-1 triangle p is child p % 4 of coarse triangle p / 4: (c0, e0, e2),
// (c1, e1, e0), (c2, e2, e1), (e0, e1, e2), where edge point e_k is the
// midpoint of corners k and k + 1 (LoopRefinement.h); corner c of patch p is
// corner (c + turn) mod 3 of its level-1 triangle, the corners keeping their
// cyclic order. The turns follow from the patches alone, without the Loop
// step taken again: in a corner child the coarse vertex (the only level-1
// number below the coarse vertex count) is corner 0 and the next corner is
// its e_k; in the middle child, e0 (read from child 0) is corner 0. Empty
// when a patch does not fit that (the caller then builds no corners).
std::vector<uint8_t> linearTurns(const PatchList& patches, uint32_t coarseVertexCount)
{
    std::vector<uint8_t> turns(patches.size(), 0);
    const auto slotOf = [](const PatchTriangle& patch, uint32_t vertex) {
        for (int j = 0; j < 3; ++j)
            if (patch.controlPoints[j] == vertex)
                return j;
        return -1;
    };
    for (size_t t = 0; 4 * t + 3 < patches.size(); ++t) {
        uint32_t e0 = 0;
        for (size_t c = 0; c < 3; ++c) {
            const PatchTriangle& patch = patches[4 * t + c];
            int j = 0;
            while (j < 3 && patch.controlPoints[j] >= coarseVertexCount)
                ++j;
            if (j == 3)
                return {};
            turns[4 * t + c] = uint8_t((3 - j) % 3);
            if (c == 0)
                e0 = patch.controlPoints[(j + 1) % 3];
        }
        const int j = slotOf(patches[4 * t + 3], e0);
        if (j < 0)
            return {};
        turns[4 * t + 3] = uint8_t((3 - j) % 3);
    }
    return turns;
}

}  // namespace

bool UvSource::prepareLinear(const SurfacePreparation& preparation)
{
    const Model3D& mesh = *preparation.getMesh();
    if (!SeamSplit::fits(mesh) || preparation.getPatches().size() != mesh.indices.size() / 3 * 4)
        return false;
    const std::vector<uint8_t> turn = linearTurns(preparation.getPatches(), uint32_t(mesh.positions.size()));
    if (turn.size() != preparation.getPatches().size())
        return false;
    static const int child[4][3] = {{0, 3, 5}, {1, 4, 3}, {2, 5, 4}, {3, 4, 5}};
    cornerValues.reserve(8 * turn.size());
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t) {
        float value[6][2];
        for (int k = 0; k < 3; ++k) {
            const float* a = &mesh.texCoords[2 * mesh.texCoordIndices[3 * t + k]];
            const float* b = &mesh.texCoords[2 * mesh.texCoordIndices[3 * t + (k + 1) % 3]];
            value[k][0] = a[0];
            value[k][1] = a[1];
            value[3 + k][0] = (a[0] + b[0]) * 0.5f;
            value[3 + k][1] = (a[1] + b[1]) * 0.5f;
        }
        for (int c = 0; c < 4; ++c) {
            const size_t p = 4 * t + size_t(c);
            for (int k = 0; k < 3; ++k) {
                const float* v = value[child[c][(k + turn[p]) % 3]];
                cornerValues.insert(cornerValues.end(), {v[0], v[1]});
            }
            cornerValues.insert(cornerValues.end(), {0.0f, 0.0f});
        }
    }
    return true;
}

// The opened mesh keeps the (u, v, 0) as they are (no centring). Its patch
// corners are turned by their types and numbers, which differ from the
// model's: the draw turns each pattern vertex by the difference.
bool UvSource::prepareOpened(const SurfacePreparation& preparation)
{
    std::unique_ptr<Model3D> mesh = SeamSplit::open(*preparation.getMesh(), rule);
    if (!mesh)
        return false;
    std::unique_ptr<SurfacePreparation> prepared(new SurfacePreparation());
    if (!prepared->adopt(std::move(mesh), false) || !prepared->prepare()
        || prepared->getPatches().size() != preparation.getPatches().size())
        return false;
    const std::vector<uint8_t> own = preparation.patchTurns();
    turnValues = prepared->patchTurns();
    if (own.size() != turnValues.size())
        return false;
    for (size_t p = 0; p < own.size(); ++p)
        turnValues[p] = uint8_t((turnValues[p] + 3 - own[p]) % 3);
    opened = std::move(prepared);
    return true;
}

const BufferTexture* UvSource::getCorners()
{
    if (!corners && !cornerValues.empty()) {
        corners.reset(new BufferTexture());
        if (!corners->create(GL_RGBA32F, cornerValues.size() * sizeof(float), cornerValues.data()))
            corners.reset();
        cornerValues.clear();
    }
    return corners.get();
}

ControlPoints* UvSource::getPoints()
{
    if (!opened)
        return nullptr;
    if (!pointsTried) {
        pointsTried = true;
        const Model3D& mesh = *opened->getMesh();
        points.reset(new ControlPoints(route));
        auto stencil = [&mesh]() -> std::shared_ptr<const SubdivisionStencil> {
            StencilRows rows;
            if (!buildStencilRows(mesh.indices, mesh.positions.size(), rows, &mesh.sharpness))
                return nullptr;
            return std::shared_ptr<const SubdivisionStencil>(uploadSubdivisionStencil(rows));
        };
        if (!points->create(mesh, opened->getLevel1VertexCount(), name.c_str(), stencil))
            points.reset();
    }
    if (points)
        points->bringUpToDate(false, nullptr, true);
    return points.get();
}

const BufferTexture* UvSource::getTurns()
{
    if (!turns && !turnValues.empty()) {
        turns.reset(new BufferTexture());
        if (!turns->create(GL_R8UI, turnValues.size(), turnValues.data()))
            turns.reset();
    }
    return turns.get();
}

size_t UvSource::getBytes() const
{
    size_t bytes = 0;
    for (const BufferTexture* buffer : {corners.get(), turns.get()})
        bytes += buffer ? buffer->getBytes() : 0;
    return bytes;
}
