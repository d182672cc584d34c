/*
 * Lists which shader files make up each program slot and hands the list to ProgramPool, whose
 * load() builds the programs. An entry of kTable names a slot, its files and, for some compute
 * programs, a #define line that selects a variant of the file. getInstance() keeps one pool for
 * the process and loads it on demand, while a pool constructed directly can read below another
 * root. A new program needs a Slot value, an entry in kTable and, from slot 40 on, a larger
 * slotCount.
 */
#include "models/ShaderPool.h"

#include "models/ShaderDefinitions.h"

#include <cstdio>

namespace {

// Files that several entries use are named once here, so that the slots sharing a file cannot
// drift apart.
const char* const kGpuSubVert = "gpu_sub/gpu_sub.vert";
const char* const kGpuSubFrag = "gpu_sub/gpu_sub.frag";
const char* const kNoSuShVerticesVert = "gpu_sub/gpu_sub_nosush_vertices.vert";
const char* const kNoSuShNormalsVert = "gpu_sub/gpu_sub_nosush_normals.vert";
const char* const kNoSuShFrag = "gpu_sub/gpu_sub_nosush.frag";
const char* const kBftFrag = "bft_via_gpu/bft_via_gpu.frag";
const char* const kCaptureFrag = "buffers_to_texture/buffers_to_texture.frag";
const char* const kCaptureSingleFrag = "buffers_to_texture/buffers_to_texture_single.frag";
const char* const kCoarseFrag = "coarse/coarse.frag";
// Built twice, plain and with SKINNED defined.
const char* const kCaptureComp = "buffers_to_texture/capture.comp";
// Built twice as well: with SUSH defined for slotGpuStepSuSh and without it for
// slotGpuStepPositions.
const char* const kStepComp = "gpu_sub/gpu_sub.comp";

// Files relative to the shader folder, in build order. The B slots build the
// step programs a second time, as separate program objects. The compute
// entries come last: where the driver has no compute shaders they are
// skipped and every other slot is filled as before.
const ProgramPoolEntry kTable[] = {
    {ShaderPool::slotGeneralLighting, "general_lighting/general_lighting.vert",
     "general_lighting/general_lighting.frag"},
    {ShaderPool::slotGpuSub, kGpuSubVert, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVertices, kNoSuShVerticesVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormals, kNoSuShNormalsVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubB, kGpuSubVert, kGpuSubFrag},
    {ShaderPool::slotGpuSubNoSuShVerticesB, kNoSuShVerticesVert, kNoSuShFrag},
    {ShaderPool::slotGpuSubNoSuShNormalsB, kNoSuShNormalsVert, kNoSuShFrag},
    {ShaderPool::slotBftViaGpu, "bft_via_gpu/bft_via_gpu.vert", kBftFrag},
    {ShaderPool::slotBftViaGpuPaper, "bft_via_gpu/bft_via_gpu_paper.vert", kBftFrag},
    {ShaderPool::slotBuffersToTexture, "buffers_to_texture/buffers_to_texture.vert",
     kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSkinned,
     "buffers_to_texture_skinned/buffers_to_texture_skinned.vert", kCaptureFrag},
    {ShaderPool::slotBuffersToTextureSingle,
     "buffers_to_texture/buffers_to_texture_single.vert", kCaptureSingleFrag},
    {ShaderPool::slotBuffersToTextureSkinnedSingle,
     "buffers_to_texture_skinned/buffers_to_texture_skinned_single.vert",
     kCaptureSingleFrag},
    {ShaderPool::slotCoarse, "coarse/coarse.vert", kCoarseFrag},
    {ShaderPool::slotCoarseSkinned, "coarse/coarse_skinned.vert", kCoarseFrag},
    computeEntry(ShaderPool::slotGpuStepCapture, kCaptureComp),
    computeEntry(ShaderPool::slotGpuStepCaptureSkinned, kCaptureComp, "#define SKINNED 1\n"),
    computeEntry(ShaderPool::slotGpuStepSuSh, kStepComp, "#define SUSH 1\n"),
    computeEntry(ShaderPool::slotGpuStepPositions, kStepComp),
    computeEntry(ShaderPool::slotGpuStepNormals, "gpu_sub/gpu_sub_normals.comp"),
};

}  // namespace

ShaderPool* ShaderPool::getInstance()
{
    static ShaderPool pool;
    // The static pool outlives a failed load, so the next call runs load() on the same object
    // again.
    if (!pool.isLoaded() && !pool.load()) {
        std::fputs("Failed to initialize ShaderPool!\n", stdout);
        return nullptr;
    }
    return &pool;
}

// The number of entries and slotCount are separate: the table's 20 entries name 20 of the 40
// slots, and slots such as 2 to 6 have none. With the root "data" the files are read from
// data/content/shader.
ShaderPool::ShaderPool(const std::string& rootDirectory)
    : ProgramPool(kTable, int(sizeof(kTable) / sizeof(kTable[0])), slotCount,
                  rootDirectory.empty() ? ShaderDefinitions::shaderRoot
                                        : rootDirectory + "/" + ShaderDefinitions::shaderRoot,
                  ShaderPrelude{std::string(), ShaderDefinitions::layoutDefinitions()})
{
}
