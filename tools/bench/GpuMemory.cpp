/*
 * Adds up GPU memory from the sizes that textures, meshes and patterns report, without asking GL.
 * Per-model bytes and bytes shared through the pool are counted by separate functions, so that a
 * total over several models can add the shared part once. Whatever a lookup does not find counts
 * as zero.
 */
#include "GpuMemory.h"

#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/TrianglePattern.h"
#include "gpu/BufferObject.h"
#include "gpu/DataAsTexture.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/KeptSurface.h"
#include "models/surface/SurfaceResources.h"
#include "prep/SubdivisionStencil.h"

size_t textureBytes(const DataAsTexture* texture)
{
    if (!texture)
        return 0;
    // Four bytes per component: a 64 x 32 texture with 4 components takes 8192 bytes times 4, or
    // 32768. The casts come first so that the product is formed in size_t.
    return size_t(texture->getWidth()) * size_t(texture->getHeight()) * size_t(texture->getComponents()) * 4;
}

ModelGpuBytes modelGpuBytes(const ModelBFT& model, const SurfaceSettings& settings)
{
    ModelGpuBytes bytes;
    if (const ControlPoints* points = model.findControlPoints(settings)) {
        bytes.vertexTextures = textureBytes(points->getPositions0()) + textureBytes(points->getNormals0())
                               + textureBytes(points->getPositions1()) + textureBytes(points->getNormals1());
        if (const SubdivisionStencil* stencil = points->getStencil())
            bytes.stencilTextures = textureBytes(stencil->vertexStencil) + textureBytes(stencil->normalStencil);
    }
    if (const KeptSurface* surface = model.findSurface(settings))
        bytes.patchTexture = textureBytes(surface->getInstanced().getSeamTexture());
    bytes.evaluation = model.getEvaluationBytes();
    const Model3D* mesh = model.getMesh();
    if (!mesh)
        return bytes;
    const size_t v0 = mesh->positions.size();
    // Two arrays of three floats, one 4-byte index per vertex and a single point of 12 bytes: 1000
    // vertices give 28012.
    bytes.buffers = 12 * v0 + 12 * v0 + 4 * v0 + 12;
    return bytes;
}

// Both ends are included, so first equal to last counts one level, and first above last gives
// zero.
size_t poolGpuBytes(const BFTPool& pool, int first, int last)
{
    size_t bytes = 0;
    for (int level = first; level <= last; ++level) {
        if (const BasisFunctionTable* table = pool.getTable(level))
            bytes += textureBytes(table->texture);
        if (const TrianglePattern* pattern = pool.getTrianglePattern(level))
            bytes += 12 * size_t(pattern->vertexCount) + 4 * size_t(pattern->indexBuffer->getCount());
    }
    return bytes;
}

size_t sharedLevelGpuBytes(const BFTPool& pool, int level)
{
    return poolGpuBytes(pool, level, level) + SurfaceResources::instance()->levelBytes(level);
}
