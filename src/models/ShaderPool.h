#pragma once
// The catalogue of the models' GPU programs: which files build which program
// and the numbered slot each one lives in. The slots, the files and the build
// order live here, beside the models that draw with them; compiling, keeping
// and reloading the programs (F9) is the generic ProgramPool's work.

#include "gpu/ProgramPool.h"

#include <string>

class ShaderPool : public ProgramPool {
public:
    enum Slot {
        slotBftViaGpu = 0,
        slotBftViaGpuPaper = 1,
        slotGpuSub = 7,
        slotGpuSubNoSuShVertices = 8,
        slotGpuSubNoSuShNormals = 9,
        slotGpuSubB = 11,
        slotGpuSubNoSuShVerticesB = 12,
        slotGpuSubNoSuShNormalsB = 13,
        slotBuffersToTexture = 14,
        slotBuffersToTextureSkinned = 15,
        slotBuffersToTextureSingle = 16,
        slotBuffersToTextureSkinnedSingle = 17,
        slotGeneralLighting = 18,
        slotCoarse = 33,
        slotCoarseSkinned = 34,
        // The compute route of the capture and the GPU step (ComputeStep):
        // filled only where the driver runs compute shaders with image stores.
        slotGpuStepCapture = 35,
        slotGpuStepCaptureSkinned = 36,
        slotGpuStepSuSh = 37,
        slotGpuStepPositions = 38,
        slotGpuStepNormals = 39,
    };
    static const int slotCount = 40;

    // The process-wide pool, loading every program (paths relative to the
    // working directory) on the first call and after a failed load or reload.
    // Null, with "Failed to initialize ShaderPool!", when loading fails.
    static ShaderPool* getInstance();

    // A separate pool reading its files below rootDirectory ("" for the working
    // directory); it loads nothing until load() is called.
    explicit ShaderPool(const std::string& rootDirectory = std::string());

    ShaderPackage* bftViaGpu() const { return getPackage(slotBftViaGpu); }
    ShaderPackage* bftViaGpuPaper() const { return getPackage(slotBftViaGpuPaper); }
    ShaderPackage* gpuSub() const { return getPackage(slotGpuSub); }
    ShaderPackage* gpuSubNoSuShVertices() const { return getPackage(slotGpuSubNoSuShVertices); }
    ShaderPackage* gpuSubNoSuShNormals() const { return getPackage(slotGpuSubNoSuShNormals); }
    ShaderPackage* gpuSubB() const { return getPackage(slotGpuSubB); }
    ShaderPackage* gpuSubNoSuShVerticesB() const { return getPackage(slotGpuSubNoSuShVerticesB); }
    ShaderPackage* gpuSubNoSuShNormalsB() const { return getPackage(slotGpuSubNoSuShNormalsB); }
    ShaderPackage* buffersToTexture() const { return getPackage(slotBuffersToTexture); }
    ShaderPackage* buffersToTextureSkinned() const { return getPackage(slotBuffersToTextureSkinned); }
    ShaderPackage* buffersToTextureSingle() const { return getPackage(slotBuffersToTextureSingle); }
    ShaderPackage* buffersToTextureSkinnedSingle() const
    {
        return getPackage(slotBuffersToTextureSkinnedSingle);
    }
    ShaderPackage* generalLighting() const { return getPackage(slotGeneralLighting); }
    ShaderPackage* coarse() const { return getPackage(slotCoarse); }
    ShaderPackage* coarseSkinned() const { return getPackage(slotCoarseSkinned); }
};
