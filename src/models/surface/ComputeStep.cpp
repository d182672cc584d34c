/*
 * Runs the level-0 capture and the first subdivision step as compute dispatches. Each method
 * builds a local Pass, which puts the program in use, then names its inputs, storage buffers and
 * targets, and calls end to dispatch and clean up. The textures and the stencil belong to the
 * caller; the only state kept between calls is the packed skinning buffer. The passes build on one
 * another: a capture fills level 0, step reads it to fill the level-1 positions, and stepNormals
 * reads those.
 */
#include "models/surface/ComputeStep.h"

#include "models/ModelResources.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "framework/GLError.h"
#include "gpu/BufferObject.h"
#include "gpu/ComputeShader.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"
#include "prep/GpuLayout.h"
#include "prep/SubdivisionStencil.h"

#include <GL/glew.h>

#include <vector>

namespace {

// Storage bindings of the capture (content/shader/buffers_to_texture/capture.comp).
constexpr GLuint meshPositionsBinding = 1;
constexpr GLuint meshNormalsBinding = 2;
constexpr GLuint skinningBinding = 3;
// Floats of the skinning inputs per vertex: (weight 0, weight 1, bone 0,
// bone 1) and (bone count, vertex number, 0, 0).
constexpr size_t skinningFloats = 8;

// What every pass stores and what its readers need to see: texel fetches (the
// next pass, the evaluation, the draws), image loads, and the texture reads
// of glGetTexImage (into memory or a pixel pack buffer).
constexpr GLbitfield storeBarrier = GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT
                                    | GL_TEXTURE_UPDATE_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT;

// One compute pass: the program in use, its inputs on texture units and
// storage bindings, its targets on image units 0 and 1; end() dispatches
// one invocation per vertex, sets the barrier and unbinds what it bound.
class Pass {
public:
    // A pass without a program may only be tested with operator bool: the other methods use the
    // pointer unchecked.
    explicit Pass(int slot) : program(catalogueProgram(slot))
    {
        if (program)
            program->use();
    }
    ProgramObject* operator->() const { return program; }
    explicit operator bool() const { return program != nullptr; }

    // Units are handed out from 0 in the order of the calls, so the sampler uniform always matches
    // the unit the texture was bound to.
    void input(const char* sampler, const DataAsTexture& texture)
    {
        glActiveTexture(GL_TEXTURE0 + units);
        glBindTexture(GL_TEXTURE_2D, texture.getId());
        program->setUniform1i(sampler, units);
        ++units;
    }
    void storage(GLuint binding, const BufferObject& buffer)
    {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer.getId());
        bindings[storageCount++] = binding;
    }
    void target(GLuint unit, const DataAsTexture& texture)
    {
        glBindImageTexture(unit, texture.getId(), 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        // Keeps the highest unit used plus one, so that end unbinds the units below it.
        targets = unit + 1 > targets ? unit + 1 : targets;
    }
    void end(int invocations)
    {
        // A dispatch runs whole work groups, so the exact number of vertices goes along as a
        // uniform.
        program->setUniform1i("iInvocations", invocations);
        dispatchInvocations(uint32_t(invocations), GpuLayout::workGroupSize);
        // Must follow the dispatch: image stores are not ordered with later reads by themselves,
        // and the next pass reads these textures.
        glMemoryBarrier(storeBarrier);
        for (GLuint unit = 0; unit < targets; ++unit)
            glBindImageTexture(unit, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        for (int k = 0; k < storageCount; ++k)
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindings[k], 0);
        // Unbinds from the last unit used down to 0; unit 0 is then made active even when the pass
        // had no texture inputs, as in the captures.
        for (int unit = units - 1; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        program->unuse();
        VELTRIA_CHECK_GL();
    }

private:
    ProgramObject* program;
    int units = 0;
    GLuint targets = 0;
    // Room for four storage buffers a pass; the skinned capture, which takes the most, binds
    // three.
    GLuint bindings[4] = {};
    int storageCount = 0;
};

}  // namespace

ComputeStep::ComputeStep() = default;
ComputeStep::~ComputeStep() = default;

bool ComputeStep::available()
{
    // All five programs are required, because the route is chosen once for capture and step
    // together: ControlPoints falls back to the render passes when one is missing.
    const int slots[] = {ShaderPool::slotGpuStepCapture, ShaderPool::slotGpuStepCaptureSkinned,
                         ShaderPool::slotGpuStepSuSh, ShaderPool::slotGpuStepPositions,
                         ShaderPool::slotGpuStepNormals};
    for (int slot : slots)
        if (!catalogueProgram(slot))
            return false;
    return true;
}

bool ComputeStep::capture(const BufferObject& positions, const BufferObject& normals, int vertexCount,
                          const DataAsTexture& positions0, const DataAsTexture* normals0)
{
    Pass pass(ShaderPool::slotGpuStepCapture);
    if (!pass)
        return false;
    pass.storage(meshPositionsBinding, positions);
    // Without a normal target the normal buffer stays unbound, and bNormals tells the program so.
    if (normals0)
        pass.storage(meshNormalsBinding, normals);
    pass.target(0, positions0);
    if (normals0)
        pass.target(1, *normals0);
    pass->setUniform1i("bNormals", normals0 ? 1 : 0);
    pass.end(vertexCount);
    return true;
}

bool ComputeStep::captureSkinned(const BufferObject& positions, const BufferObject& normals, int vertexCount,
                                 const SkinningData& animation, const float* const* arrays,
                                 const DataAsTexture& positions0, const DataAsTexture* normals0)
{
    // The program is looked up before the upload, so that nothing is uploaded without one; this is
    // also why the pass below is not tested again.
    if (!catalogueProgram(ShaderPool::slotGpuStepCaptureSkinned) || !uploadSkinning(vertexCount, arrays))
        return false;
    Pass pass(ShaderPool::slotGpuStepCaptureSkinned);
    pass.storage(meshPositionsBinding, positions);
    if (normals0)
        pass.storage(meshNormalsBinding, normals);
    pass.storage(skinningBinding, *skinning);
    pass.target(0, positions0);
    if (normals0)
        pass.target(1, *normals0);
    pass->setUniform1i("bNormals", normals0 ? 1 : 0);
    // The matrices are taken as they stand, so the caller must have computed them for the current
    // time first.
    pass->setUniformMatrix4fv("MatBones[0]", animation.getBoneCount(), false, animation.getBoneMatrices());
    pass.end(vertexCount);
    return true;
}

// Interleaved once, so the capture reads two vectors a vertex from one buffer.
bool ComputeStep::uploadSkinning(int vertexCount, const float* const* arrays)
{
    // The first upload is final: the arrays of later calls are not read.
    if (skinning)
        return true;
    // Only the first two of the four weights and bones are kept. Vertex 2 starts at float 16: its
    // weights come from arrays[0][8] and [9], its bones go to 18 and 19, its count to 20 and its
    // number to 21, while 22 and 23 stay zero.
    std::vector<float> packed(skinningFloats * size_t(vertexCount), 0.0f);
    for (size_t v = 0; v < size_t(vertexCount); ++v) {
        float* at = &packed[skinningFloats * v];
        at[0] = arrays[0][4 * v];
        at[1] = arrays[0][4 * v + 1];
        at[2] = arrays[1][4 * v];
        at[3] = arrays[1][4 * v + 1];
        at[4] = arrays[2][v];
        at[5] = arrays[3][v];
    }
    skinning.reset(createBuffer(GL_ARRAY_BUFFER, vertexCount, packed.size() * sizeof(float),
                                packed.data(), GL_FLOAT));
    return skinning != nullptr;
}

bool ComputeStep::step(const SubdivisionStencil& stencil, const DataAsTexture& positions0,
                       const DataAsTexture* normals0, const DataAsTexture& positions1,
                       const DataAsTexture* normals1)
{
    // Normals are subdivided only when both their source and their target are given; otherwise the
    // program for positions alone runs.
    const bool suSh = normals0 && normals1;
    Pass pass(suSh ? ShaderPool::slotGpuStepSuSh : ShaderPool::slotGpuStepPositions);
    if (!pass)
        return false;
    pass.input("CalculationSampler", *stencil.vertexStencil);
    pass->setUniform1i("CalculationSamplerSize", stencil.vertexStencil->getWidth());
    pass->setUniform1i("iVertexCount", stencil.vertexCount);
    // Strides are passed divided by four, so 12 goes over as 3; a stride that is no multiple of
    // four would lose its remainder.
    pass->setUniform1i("iVertexStride", stencil.vertexStride / 4);
    pass->setUniform1i("iEdgeVertexStride", stencil.edgeVertexStride / 4);
    pass.input("InputSamplerVertices", positions0);
    if (suSh)
        pass.input("InputSamplerNormals", *normals0);
    pass->setUniform1i("iInputSamplerSize", positions0.getHeight());
    pass.target(0, positions1);
    if (suSh)
        pass.target(1, *normals1);
    // One invocation for each old vertex and one for each edge vertex: a tetrahedron with 4
    // vertices and 6 edges takes 10.
    pass.end(stencil.vertexCount + stencil.edgeVertexCount);
    return true;
}

bool ComputeStep::stepNormals(const SubdivisionStencil& stencil, const DataAsTexture& positions1,
                              const DataAsTexture& normals1)
{
    // Reads what step stored in positions1, so step must have run before it; the barrier at the
    // end of that pass makes its stores visible to the fetches here.
    Pass pass(ShaderPool::slotGpuStepNormals);
    if (!pass)
        return false;
    pass.input("CalculationSampler", *stencil.normalStencil);
    pass->setUniform1i("CalculationSamplerSize", stencil.normalStencil->getWidth());
    pass->setUniform1i("iVertexCount", stencil.vertexCount);
    pass->setUniform1i("iNormalStride", stencil.normalStride / 4);
    pass->setUniform1i("iEdgeNormalStride", stencil.edgeNormalStride / 4);
    pass.input("InputSamplerVertices", positions1);
    pass->setUniform1i("iInputSamplerSize", positions1.getHeight());
    pass.target(0, normals1);
    pass.end(stencil.vertexCount + stencil.edgeVertexCount);
    return true;
}

size_t ComputeStep::getBytes() const
{
    // The buffer was created with the vertex count as its count, and each vertex holds 8 floats or
    // 32 bytes: 1000 vertices take 32000 bytes.
    return skinning ? size_t(skinning->getCount()) * skinningFloats * sizeof(float) : 0;
}
