#include "models/ShaderPool.h"

#include "models/ShaderDefinitions.h"

#include <cstdio>

namespace {

#define SHADER_DIR "content/shader/"
const char* const kGpuSubVert = SHADER_DIR "gpu_sub/gpu_sub.vert";
const char* const kGpuSubFrag = SHADER_DIR "gpu_sub/gpu_sub.frag";
const char* const kNoSuShVerticesVert = SHADER_DIR "gpu_sub/gpu_sub_nosush_vertices.vert";
const char* const kNoSuShNormalsVert = SHADER_DIR "gpu_sub/gpu_sub_nosush_normals.vert";
const char* const kNoSuShFrag = SHADER_DIR "gpu_sub/gpu_sub_nosush.frag";
const char* const kBftFrag = SHADER_DIR "bft_via_gpu/bft_via_gpu.frag";
const char* const kCaptureFrag = SHADER_DIR "buffers_to_texture/buffers_to_texture.frag";
const char* const kCaptureSingleFrag = SHADER_DIR "buffers_to_texture/buffers_to_texture_single.frag";
const char* const kCoarseFrag = SHADER_DIR "coarse/coarse.frag";

// Build order. The B slots build the step programs a second time, as separate
// program objects.
const ProgramPoolEntry kTable[] = {
    {ShaderPool::slotGeneralLighting, SHADER_DIR "general_lighting/general_lighting.vert",
     SHADER_DIR "general_lighting/general_lighting.frag"},
    {ShaderPool::slotGpuSub, kGpuSubVert, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVertices, kNoSuShVerticesVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormals, kNoSuShNormalsVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubB, kGpuSubVert, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVerticesB, kNoSuShVerticesVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormalsB, kNoSuShNormalsVert, kNoSuShFrag},
    {ShaderPool::slotBftViaGpu, SHADER_DIR "bft_via_gpu/bft_via_gpu.vert", kBftFrag},
    {ShaderPool::slotBftViaGpuPaper, SHADER_DIR "bft_via_gpu/bft_via_gpu_paper.vert", kBftFrag},
    {ShaderPool::slotBuffersToTexture, SHADER_DIR "buffers_to_texture/buffers_to_texture.vert",
     kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSkinned,
     SHADER_DIR "buffers_to_texture_skinned/buffers_to_texture_skinned.vert", kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSingle,
     SHADER_DIR "buffers_to_texture/buffers_to_texture_single.vert", kCaptureSingleFrag},
    {ShaderPool::slotBuffersToTextureSkinnedSingle,
     SHADER_DIR "buffers_to_texture_skinned/buffers_to_texture_skinned_single.vert",
     kCaptureSingleFrag},
    {ShaderPool::slotCoarse, SHADER_DIR "coarse/coarse.vert", kCoarseFrag},
    {ShaderPool::slotCoarseSkinned, SHADER_DIR "coarse/coarse_skinned.vert", kCoarseFrag},
};
#undef SHADER_DIR

}  // namespace

ShaderPool* ShaderPool::getInstance()
{
    static ShaderPool pool;
    if (!pool.isLoaded() && !pool.load()) {
        std::fputs("Failed to initialize ShaderPool!\n", stdout);
        return nullptr;
    }
    return &pool;
}

ShaderPool::ShaderPool(const std::string& rootDirectory)
    : ProgramPool(kTable, int(sizeof(kTable) / sizeof(kTable[0])), slotCount, rootDirectory)
{
    ShaderDefinitions::install();
}
