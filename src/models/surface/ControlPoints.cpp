/*
 * Keeps a mesh's vertices in textures at level 0 and level 1 and refreshes them on the GPU. After
 * create, bringUpToDate compares the current inputs with those of the last update and, if they
 * differ, runs a capture into the level-0 textures and then the step that derives level 1 from
 * them. Either ComputeStep or render-to-texture passes do the work, with the same textures as
 * targets. Each pass that runs raises generation, the shared counter that tells whether the
 * textures have changed since the last update.
 */
#include "models/surface/ControlPoints.h"

#include "models/ModelResources.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "models/surface/ComputeStep.h"
#include "models/surface/TexturePass.h"
#include "framework/LoadProgress.h"
#include "gpu/BufferObject.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/SubdivisionStencil.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// An empty float target of side(n) x side(n) texels for n vertices, RGBA
// for image stores (fourComponents), RGB otherwise; null when no side fits
// or GL refuses the texture.
std::unique_ptr<DataAsTexture> createVertexTexture(int vertexCount, bool fourComponents)
{
    // The number of floats decides the side: 1000 vertices ask for room for 4000 floats with four
    // components, and for 3000 with three.
    const size_t floats = (fourComponents ? 4 : 3) * size_t(vertexCount);
    const int side = powerOfTwoSide(floats, fourComponents);
    std::unique_ptr<DataAsTexture> texture(new DataAsTexture());
    if (side == 0 || !texture->createFloat(GL_TEXTURE_2D, side, side, nullptr, fourComponents))
        return nullptr;
    return texture;
}

// The vertex attributes of the skinned captures, in the order they are bound.
const char* const kSkinningAttributes[4] = {"vWeight", "vIndex", "fNumBones", "fVertexID"};

// A skinned capture program (when the catalogue has it) that does not use one
// of the skinning attributes would capture nothing: say which one is missing.
bool skinnedCaptureUsable(int slot)
{
    const ProgramObject* program = catalogueProgram(slot);
    // A missing program is no failure here; the capture itself does nothing without one.
    if (!program)
        return true;
    for (const char* name : kSkinningAttributes) {
        // GL gives location -1 to an attribute that the linked program does not use, even when its
        // source declares it.
        if (program->getAttribLocation(name) < 0) {
            std::printf("The skinned capture program does not use the attribute %s!\n", name);
            return false;
        }
    }
    return true;
}

}  // namespace

ControlPoints::ControlPoints(GpuStepRoute route_) : route(route_) {}
ControlPoints::~ControlPoints() = default;

bool ControlPoints::create(const Model3D& mesh, int level1Vertices, const char* name, const StencilSource& source)
{
    level0VertexCount = int(mesh.positions.size());
    level1VertexCount = level1Vertices;
    // The route must be settled before the textures are made, as it decides their format.
    if (route == GpuStepRoute::compute && !ComputeStep::available())
        route = GpuStepRoute::passes;
    if (route == GpuStepRoute::compute)
        computeStep.reset(new ComputeStep());
    LoadProgress::report("vertex textures", 0.0);
    if (!createTextures(mesh, name))
        return false;
    LoadProgress::report("stencil tables", 0.0);
    // The stencil is asked for only once the textures exist, so a failure there does not cost the
    // work of building it.
    stencil = source();
    if (!stencil)
        return false;
    // The point and the identity indices the passes draw from.
    if (computeStep)
        return true;
    // A single vertex is enough for the step passes, which draw it once per level-1 vertex as
    // instances. The compute route draws nothing and has returned already.
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    pointBuffer.reset(createBuffer(GL_ARRAY_BUFFER, 1, sizeof(origin), origin, GL_FLOAT));
    if (!pointBuffer)
        return false;
    const int v0 = level0VertexCount;
    // Only the plain capture draws with these; the skinned one uses glDrawArrays and takes the
    // vertex number from an attribute.
    const std::vector<uint32_t> indices = BFTModelData::identityIndices(0, unsigned(v0));
    identityIndices.reset(
        createBuffer(GL_ELEMENT_ARRAY_BUFFER, v0, 4 * size_t(v0), indices.data(), GL_UNSIGNED_INT));
    return identityIndices != nullptr;
}

// The level-0 vertex buffers and the four vertex textures.
bool ControlPoints::createTextures(const Model3D& mesh, const char* name)
{
    const int v0 = level0VertexCount;
    // Twelve bytes a vertex: positions and normals are read as three tightly packed floats each.
    positionBuffer.reset(createBuffer(GL_ARRAY_BUFFER, v0, 12 * size_t(v0), mesh.positions.data(), GL_FLOAT));
    normalBuffer.reset(createBuffer(GL_ARRAY_BUFFER, v0, 12 * size_t(v0), mesh.normals.data(), GL_FLOAT));
    if (!positionBuffer || !normalBuffer)
        return false;
    // Image stores need four components, so create has to set computeStep before this runs.
    const bool four = computeStep != nullptr;
    positions0 = createVertexTexture(v0, four);
    normals0 = createVertexTexture(v0, four);
    positions1 = createVertexTexture(level1VertexCount, four);
    normals1 = createVertexTexture(level1VertexCount, four);
    if (!positions0 || !normals0 || !positions1 || !normals1) {
        std::printf("Failed to create the vertex textures of %s (%d and %d vertices)!\n", name, v0,
                    level1VertexCount);
        return false;
    }
    // Both variants are checked, with and without a normal target, since update chooses between
    // them by the normal rule in effect.
    return skinnedCaptureUsable(ShaderPool::slotBuffersToTextureSkinned)
        && skinnedCaptureUsable(ShaderPool::slotBuffersToTextureSkinnedSingle);
}

void ControlPoints::setSkinningSource(std::vector<uint32_t> sourceVertex)
{
    // Each entry names the vertex whose skinning a vertex takes over. Clearing the copies makes
    // skinningArrays build them again from the new source.
    skinningSource = std::move(sourceVertex);
    for (std::vector<float>& array : sourcedSkinning)
        array.clear();
}

// The animation's per-vertex arrays (weights, bones, bone counts, vertex
// numbers), or with a skinning source copies in which vertex i has the
// weights, bones and count of its source vertex and its own number i. The
// copies are made once: the binding does not change with time.
const float* const* ControlPoints::skinningArrays(const SkinningData& animation)
{
    // The order must match kSkinningAttributes and the sizes used in captureSkinned: weights,
    // bones, counts, numbers.
    const float* own[4] = {animation.getWeights(), animation.getBoneIndices(), animation.getBoneCounts(),
                           animation.getVertexIds()};
    if (skinningSource.empty()) {
        // The table returned is a member, so the next call overwrites it.
        std::copy(own, own + 4, sourcedArrays);
        return sourcedArrays;
    }
    // The weights array doubles as the mark that the copies exist. With source {5, 2}, vertex 0
    // takes weights and bones 20 to 23 and count 5 of the animation's arrays, vertex 1 takes 8 to
    // 11 and count 2, and their numbers are 0 and 1.
    if (sourcedSkinning[0].empty()) {
        const size_t sizes[3] = {4, 4, 1};
        for (int a = 0; a < 3; ++a)
            for (uint32_t source : skinningSource)
                sourcedSkinning[a].insert(sourcedSkinning[a].end(), own[a] + sizes[a] * source,
                                          own[a] + sizes[a] * (source + 1));
        for (size_t v = 0; v < skinningSource.size(); ++v)
            sourcedSkinning[3].push_back(float(v));
    }
    // The pointers are taken only after the copies are complete, because a growing vector may move
    // its data.
    for (int a = 0; a < 4; ++a)
        sourcedArrays[a] = sourcedSkinning[a].data();
    return sourcedArrays;
}

ControlPoints::Inputs ControlPoints::inputsOf(bool skinned, const SkinningData* animation)
{
    Inputs inputs;
    inputs.skinned = skinned && animation != nullptr;
    // The time counts only when skinned, so a running animation does not cause updates of a mesh
    // shown at rest.
    inputs.time = inputs.skinned ? animation->getTime() : 0.0f;
    const ShaderPool* pool = ShaderPool::getInstance();
    // A reload of the shaders changes this count, so the textures are computed again with the new
    // programs.
    inputs.programs = pool ? pool->getLoadCount() : 0;
    return inputs;
}

bool ControlPoints::bringUpToDate(bool skinned, SkinningData* animation, bool suSh, const PassObserver& observer)
{
    // Comparing generation as well catches a pass that was run on its own since the last update
    // and may have left the textures in another state.
    if (lastUpdateGeneration == generation && lastInputs == inputsOf(skinned, animation))
        return false;
    update(skinned, animation, !suSh, observer);
    return true;
}

void ControlPoints::update(bool skinned, SkinningData* animation, bool firstStepWithoutSuSh,
                           const PassObserver& observer)
{
    // Level-0 normals are captured only when the step subdivides them; otherwise level-1 normals
    // come from the level-1 positions.
    const bool withNormals = !firstStepWithoutSuSh;
    if (observer)
        observer(FramePass::capture, true);
    if (skinned)
        captureSkinned(animation, withNormals);
    else
        capture(withNormals);
    if (observer) {
        observer(FramePass::capture, false);
        observer(FramePass::step, true);
    }
    if (firstStepWithoutSuSh) {
        // The order matters: stepNormals reads the level-1 positions that stepPositions writes.
        stepPositions();
        stepNormals();
    } else {
        stepSuSh();
    }
    if (observer)
        observer(FramePass::step, false);
    // Recorded after the passes, since they raise generation themselves: starting from 7, a
    // capture and two steps end at 10, and 10 must be stored for the next call to find nothing to
    // do.
    lastInputs = inputsOf(skinned, animation);
    lastUpdateGeneration = generation;
}

// Vertex i of the buffers goes to texel i: the identity element buffer makes
// the element index the vertex number.
void ControlPoints::capture(bool withNormals)
{
    if (computeStep) {
        if (positionBuffer && normalBuffer
            && computeStep->capture(*positionBuffer, *normalBuffer, level0VertexCount, *positions0,
                                    withNormals ? normals0.get() : nullptr))
            ++generation;
        return;
    }
    const int slot = withNormals ? ShaderPool::slotBuffersToTexture : ShaderPool::slotBuffersToTextureSingle;
    TexturePass pass(catalogueProgram(slot), positions0.get(), withNormals ? normals0.get() : nullptr);
    // begin comes last in the condition, so that an early return never leaves a begun pass behind.
    if (!positionBuffer || !normalBuffer || !identityIndices || !pass.begin())
        return;
    pass.getProgram()->setUniform1i("iOutputSamplerSize", positions0->getHeight());
    bindMeshArrays(withNormals);
    // With an element buffer bound, the null pointer in the draw call means offset 0 in that
    // buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, identityIndices->getId());
    glDrawElements(GL_POINTS, level0VertexCount, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    unbindMeshArrays();
    pass.end();
    // Reached only when the pass was drawn, so generation stays as it was after an early return.
    ++generation;
}

// The skinned capture draws the buffers as plain points; the vertex number
// comes from the "fVertexID" attribute.
void ControlPoints::captureSkinned(SkinningData* animation, bool withNormals)
{
    if (!animation || !positionBuffer || !normalBuffer)
        return;
    if (computeStep) {
        // Brings the bone matrices up to the animation's present time before ComputeStep sends
        // them.
        animation->computeMatrices();
        if (computeStep->captureSkinned(*positionBuffer, *normalBuffer, level0VertexCount, *animation,
                                        skinningArrays(*animation), *positions0,
                                        withNormals ? normals0.get() : nullptr))
            ++generation;
        return;
    }
    const int slot = withNormals ? ShaderPool::slotBuffersToTextureSkinned
                                 : ShaderPool::slotBuffersToTextureSkinnedSingle;
    TexturePass pass(catalogueProgram(slot), positions0.get(), withNormals ? normals0.get() : nullptr);
    ProgramObject* program = pass.getProgram();
    if (!program)
        return;
    const int sizes[4] = {4, 4, 1, 1};
    const float* const* arrays = skinningArrays(*animation);
    GLint locations[4];
    // The locations are looked up before the pass begins, so that a missing attribute can return
    // without anything to undo.
    for (int a = 0; a < 4; ++a) {
        locations[a] = program->getAttribLocation(kSkinningAttributes[a]);
        if (locations[a] < 0) {
            std::printf("The skinned capture program does not use the attribute %s!\n", kSkinningAttributes[a]);
            return;
        }
    }
    animation->computeMatrices();
    if (!pass.begin())
        return;
    program->setUniform1i("iOutputSamplerSize", positions0->getHeight());
    program->setUniformMatrix4fv("MatBones[0]", animation->getBoneCount(), false,
                                 animation->getBoneMatrices());
    // The skinning arrays lie in client memory: with a buffer bound, glVertexAttribPointer would
    // take their addresses as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(GLuint(locations[a]));
        glVertexAttribPointer(GLuint(locations[a]), sizes[a], GL_FLOAT, GL_FALSE, 0, arrays[a]);
    }
    bindMeshArrays(true);
    // The client arrays are read during this call, so they have to stay in place until here.
    glDrawArrays(GL_POINTS, 0, level0VertexCount);
    // Arrays left enabled would make later draws read from these client pointers.
    for (int a = 0; a < 4; ++a)
        glDisableVertexAttribArray(GLuint(locations[a]));
    unbindMeshArrays();
    pass.end();
    ++generation;
}

// The level-0 positions (and normals) as the vertex (and normal) array.
void ControlPoints::bindMeshArrays(bool withNormals) const
{
    if (withNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        // glNormalPointer remembers the buffer bound at the time of the call, so the position
        // buffer can take over the binding point afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, normalBuffer->getId());
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
}

void ControlPoints::unbindMeshArrays() const
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Disabled in either case; this does nothing when bindMeshArrays was called without normals.
    glDisableClientState(GL_NORMAL_ARRAY);
}

void ControlPoints::stepSuSh()
{
    step(ShaderPool::slotGpuSub, true);
}

void ControlPoints::stepPositions()
{
    step(ShaderPool::slotGpuSubNoSuShVertices, false);
}

void ControlPoints::stepNormals()
{
    // Follows the same scheme as step, but reads the ring rows of the normal stencil and the
    // level-1 positions, and writes only normals1.
    const SubdivisionStencil* stencil = getStencil();
    if (computeStep) {
        if (stencil && computeStep->stepNormals(*stencil, *positions1, *normals1))
            ++generation;
        return;
    }
    TexturePass pass(catalogueProgram(ShaderPool::slotGpuSubNoSuShNormals), normals1.get());
    if (!stencil || !positions1 || !pointBuffer || !pass.begin())
        return;
    ProgramObject* program = pass.getProgram();
    pass.bindInput("CalculationSampler", stencil->normalStencil);
    program->setUniform1i("CalculationSamplerSize", stencil->normalStencil->getWidth());
    program->setUniform1i("iVertexCount", stencil->vertexCount);
    // As in ComputeStep, strides are passed as a quarter of their stored value: 24 goes over as 6.
    program->setUniform1i("iNormalStride", stencil->normalStride / 4);
    program->setUniform1i("iEdgeNormalStride", stencil->edgeNormalStride / 4);
    pass.bindInput("InputSamplerVertices", positions1.get());
    program->setUniform1i("iInputSamplerSize", positions1->getHeight());
    program->setUniform1i("iOutputSamplerSize", normals1->getHeight());
    drawStepPoints();
    pass.end();
    ++generation;
}

// Positions (and, with SuSh, normals) of level 1: one instanced point per
// output vertex, each applying its stencil row to the level-0 textures.
void ControlPoints::step(int programSlot, bool suSh)
{
    const SubdivisionStencil* stencil = getStencil();
    // ComputeStep returns false when its program is missing, and generation then stays unchanged.
    if (computeStep) {
        if (stencil
            && computeStep->step(*stencil, *positions0, suSh ? normals0.get() : nullptr, *positions1,
                                 suSh ? normals1.get() : nullptr))
            ++generation;
        return;
    }
    // The normal texture becomes a second target only with suSh; the program slot passed in has to
    // match that choice.
    TexturePass pass(catalogueProgram(programSlot), positions1.get(), suSh ? normals1.get() : nullptr);
    if (!stencil || !positions0 || !pointBuffer || !pass.begin())
        return;
    ProgramObject* program = pass.getProgram();
    pass.bindInput("CalculationSampler", stencil->vertexStencil);
    program->setUniform1i("CalculationSamplerSize", stencil->vertexStencil->getWidth());
    program->setUniform1i("iVertexCount", stencil->vertexCount);
    program->setUniform1i("iVertexStride", stencil->vertexStride / 4);
    program->setUniform1i("iEdgeVertexStride", stencil->edgeVertexStride / 4);
    pass.bindInput("InputSamplerVertices", positions0.get());
    // Bound after the positions and only when used, so the program without normals sees two inputs
    // and the other three.
    if (suSh)
        pass.bindInput("InputSamplerNormals", normals0.get());
    program->setUniform1i("iInputSamplerSize", positions0->getHeight());
    program->setUniform1i("iOutputSamplerSize", positions1->getHeight());
    drawStepPoints();
    pass.end();
    ++generation;
}

void ControlPoints::drawStepPoints()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    // One vertex and level1VertexCount instances: for 10 level-1 vertices the single point is
    // drawn 10 times, and only the instance number tells the draws apart.
    drawArraysInstanced(GL_POINTS, 0, 1, level1VertexCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}
