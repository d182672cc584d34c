#pragma once
// What both surface routes read for a model at a level, made when the level
// is first drawn: the patch evaluation records (PatchEvaluation) and the
// weights they address. A model whose patches the shared table expresses
// reads the shared table itself (SurfaceResources); one with rows of its own
// reads one buffer holding the shared table and then its rows. The rows
// follow the mesh's sharpness tags or, for the smooth setting, ignore them.

#include "prep/GpuLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BufferTexture;
class SurfacePreparation;
class SurfaceResources;

class PatchInputs {
public:
    struct Level {
        std::unique_ptr<BufferTexture> records;     // RGBA32UI, GpuLayout::recordTexels per patch
        std::unique_ptr<BufferTexture> ownWeights;  // shared table and own rows; null when none
        const BufferTexture* weights = nullptr;     // what the records address
    };

    PatchInputs(const SurfacePreparation& preparation, SurfaceResources& resources, bool followSharpness = true);
    ~PatchInputs();
    PatchInputs(const PatchInputs&) = delete;
    PatchInputs& operator=(const PatchInputs&) = delete;

    // The level's inputs, made on first use; null (after a message where GL
    // refuses) when the level has no shared table or a buffer cannot be made.
    // limit: the inputs of the limit surface (limit table and limit rows,
    // three rows per pattern vertex), made and kept apart.
    const Level* get(int level, bool limit = false);
    // Frees both inputs of the level.
    void release(int level);
    size_t getBytes() const;

private:
    const SurfacePreparation& preparation;
    SurfaceResources& resources;
    const bool followSharpness;
    // The level-1 triangles, taken from the preparation the first time a
    // patch needs rows of its own and kept for the other levels.
    std::vector<uint32_t> level1Indices;
    Level levels[2][GpuLayout::levelCount];  // [limit][level]
};
