#pragma once
// GPU memory held for drawing the subdivision surface, counted from the sizes
// of the textures and buffers (every texel holds 32-bit components): per
// model, and once for all models in the table pool (tables and patterns).

#include <cstddef>

class BFTPool;
class DataAsTexture;
class ModelBFT;
struct SurfaceSettings;

size_t textureBytes(const DataAsTexture* texture);

struct ModelGpuBytes {
    size_t vertexTextures = 0;   // level-0 capture and level-1 targets
    size_t patchTexture = 0;     // seam owners
    size_t evaluation = 0;       // evaluated route: jobs, records, surface buffer of the levels held
    size_t stencilTextures = 0;  // vertex and normal rows of the GPU step
    size_t buffers = 0;          // positions, normals, identity indices, point
    size_t total() const { return vertexTextures + patchTexture + evaluation + stencilTextures + buffers; }
};

// Of the control points and kept surface of the settings (zero for what is not built).
ModelGpuBytes modelGpuBytes(const ModelBFT& model, const SurfaceSettings& settings);
// Table textures and pattern buffers of the levels first ... last.
size_t poolGpuBytes(const BFTPool& pool, int first, int last);
// What every model shares at one level: the pool's table and pattern, and on
// the evaluated route the repacked table and the pattern's feature buffers.
size_t sharedLevelGpuBytes(const BFTPool& pool, int level);
