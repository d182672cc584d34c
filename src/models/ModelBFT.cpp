#include "models/ModelBFT.h"
#include "models/ModelResources.h"
#include "models/AnimationRegistry.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "models/SurfaceResources.h"
#include "models/TexturePass.h"
#include "models/ViewSettings.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "bft/TrianglePattern.h"
#include "framework/GLError.h"
#include "framework/LoadProgress.h"
#include "gpu/BufferObject.h"
#include "gpu/BufferTexture.h"
#include "gpu/DataAsTexture.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "mesh/TextHelpers.h"
#include "prep/BFTModelData.h"
#include "prep/PatchTriangle.h"
#include "prep/StencilRows.h"
#include "prep/SubdivisionStencil.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace {

// An empty RGB float render target of side(n) x side(n) texels for n
// vertices; null when no side fits or GL refuses the texture.
DataAsTexture* createVertexTexture(int vertexCount)
{
    const int side = powerOfTwoSide(3 * size_t(vertexCount), false);
    DataAsTexture* texture = new DataAsTexture();
    if (side == 0 || !texture->createFloat(GL_TEXTURE_2D, side, side, nullptr, false)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

// Stencil rows of a mesh built on a thread of their own. The thread only reads
// the mesh, which must stay unchanged until finish.
class BackgroundStencilRows {
public:
    StencilRows rows;

    BackgroundStencilRows() = default;
    BackgroundStencilRows(const BackgroundStencilRows&) = delete;
    BackgroundStencilRows& operator=(const BackgroundStencilRows&) = delete;
    ~BackgroundStencilRows()
    {
        if (thread.joinable())
            thread.join();
    }

    void start(const Model3D& mesh)
    {
        thread = std::thread([this, &mesh] {
            try {
                built = buildStencilRows(mesh.indices, mesh.positions.size(), rows);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
    // Waits for the rows: false when they were not started or failed (after
    // their message); what the thread threw (running out of memory) is
    // thrown here.
    bool finish()
    {
        if (!thread.joinable())
            return false;
        thread.join();
        if (failure)
            std::rethrow_exception(failure);
        return built;
    }

private:
    std::thread thread;
    bool built = false;
    std::exception_ptr failure;
};

// The vertex attributes of the skinned captures, in the order they are bound.
const char* const kSkinningAttributes[4] = {"vWeight", "vIndex", "fNumBones", "fVertexID"};

// A skinned capture program (when the catalogue has it) that does not use one
// of the skinning attributes would capture nothing: say which one is missing.
bool skinnedCaptureUsable(int slot)
{
    const ProgramObject* program = catalogueProgram(slot);
    if (!program)
        return true;
    for (const char* name : kSkinningAttributes) {
        if (program->getAttribLocation(name) < 0) {
            std::printf("The skinned capture program does not use the attribute %s!\n", name);
            return false;
        }
    }
    return true;
}

// One instance of the pattern per patch, its vertices from vertexBuffer (3
// floats each): the strip, or with asPoints every pattern vertex as a point
// inside a transform feedback (which starts after the program is in use and
// ends before it is released).
void drawPatternInstances(const TrianglePattern& pattern, GLuint vertexBuffer, int instances, bool asPoints)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (asPoints) {
        glBeginTransformFeedback(GL_POINTS);
        drawArraysInstanced(GL_POINTS, 0, pattern.vertexCount, instances);
        glEndTransformFeedback();
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pattern.indexBuffer->getId());
        drawElementsInstanced(GL_TRIANGLE_STRIP, pattern.indexBuffer->getCount(), pattern.indexBuffer->getType(),
                              instances);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

ModelBFT::ModelBFT()
    : mesh(nullptr), animation(nullptr), refineFlag(1), patchTexture1(nullptr), seamTexture1(nullptr), positions0(nullptr),
      normals0(nullptr), positions1(nullptr), normals1(nullptr), positionBuffer(nullptr),
      normalBuffer(nullptr), pointBuffer(nullptr), identityIndices(nullptr), stencil01(nullptr),
      level1VertexCount(0), drawRecords(nullptr), level1Buffers{nullptr, nullptr}, level1Generation(~0u),
      controlPointGeneration(0)
{
}

ModelBFT::~ModelBFT()
{
    releaseEvaluation();
    for (InstancedLevel& held : instanced) {
        delete held.records;
        delete held.weights;
    }
    delete drawRecords;
    delete level1Buffers[1];
    delete level1Buffers[0];
    if (mesh)
        mesh->emptyHook();
    delete mesh;
    delete stencil01;
    delete identityIndices;
    delete pointBuffer;
    delete normalBuffer;
    delete positionBuffer;
    delete normals1;
    delete positions1;
    delete normals0;
    delete positions0;
    delete seamTexture1;
    delete patchTexture1;
}

// ---------------------------------------------------------------- loading

bool ModelBFT::load(const char* path)
{
    if (!fileExists(path)) {
        std::printf("File does not exist %s\n", path);
        return false;
    }
    refineFlag = 1;
    std::string name(path);
    LoadProgress::beginMesh(name.substr(name.find_last_of('/') + 1));
    LoadProgress::report("reading", 0.0);
    mesh = ModelLoader::instance()->createModel(path);
    const bool ready = mesh && prepareGpuData(path);
    LoadProgress::endMesh();
    return ready;
}

bool ModelBFT::prepareGpuData(const char* path)
{
    if (!mesh)
        return false;
    // The preparation refines a copy of the mesh read in place; the copy goes
    // before the next steps allocate theirs. The stencil rows of the GPU step
    // need only the coarse mesh: the second core builds them while this one
    // builds the level-1 patches and layout. They start once the mesh has
    // passed the Loop step, so a refused mesh is reported once.
    BackgroundStencilRows stencilRows;
    {
        Model3D level1;
        mesh->copyGeometryTo(level1);
        LoadProgress::report("Loop step and patches", 0.0);
        if (!prepared.build(level1, refineFlag != 0, [&] { stencilRows.start(*mesh); }))
            return false;
    }
    patches1.swap(prepared.patches);
    level1VertexCount = prepared.level1VertexCount;
    LoadProgress::report("surface layout", 0.0);
    if (!layout.build(patches1, uint32_t(level1VertexCount)))
        return false;
    LoadProgress::report("vertex textures", 0.0);

    const int v0 = getLevel0VertexCount();
    positionBuffer = createBuffer(GL_ARRAY_BUFFER, v0, 12 * size_t(v0), mesh->positions.data(), GL_FLOAT);
    normalBuffer = createBuffer(GL_ARRAY_BUFFER, v0, 12 * size_t(v0), mesh->normals.data(), GL_FLOAT);
    if (!positionBuffer || !normalBuffer)
        return false;
    positions0 = createVertexTexture(v0);
    normals0 = createVertexTexture(v0);
    positions1 = createVertexTexture(level1VertexCount);
    normals1 = createVertexTexture(level1VertexCount);
    if (!positions0 || !normals0 || !positions1 || !normals1) {
        std::printf("Failed to create the vertex textures of %s (%d and %d vertices)!\n", path, v0,
                    level1VertexCount);
        return false;
    }
    if (!skinnedCaptureUsable(ShaderPool::slotBuffersToTextureSkinned)
        || !skinnedCaptureUsable(ShaderPool::slotBuffersToTextureSkinnedSingle))
        return false;

    LoadProgress::report("stencil tables", 0.0);
    if (!stencilRows.finish())
        return false;
    stencil01 = uploadSubdivisionStencil(stencilRows.rows);
    if (!stencil01)
        return false;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    pointBuffer = createBuffer(GL_ARRAY_BUFFER, 1, sizeof(origin), origin, GL_FLOAT);
    if (!pointBuffer)
        return false;
    identityIndices = createIdentityIndexBuffer(0, unsigned(v0));
    return identityIndices != nullptr;
}

DataAsTexture* ModelBFT::createPatchTexture(const std::vector<PatchTriangle>& patches)
{
    if (patches.empty())
        return nullptr;
    const int words = int(sizeof(PatchTriangle) / 4);
    if (words % 4 != 0) {
        std::printf("PatchTriangle must be dividable by 4!\nCurrent size is %d!", words);
        return nullptr;
    }
    std::vector<uint32_t> packed(patches.size() * size_t(words));
    for (size_t p = 0; p < patches.size(); ++p)
        patches[p].copyWords(&packed[p * size_t(words)]);
    return createWordTexture(packed);
}

// Unsigned words, four per texel, in a zero-filled square RGBA32UI texture;
// null for no words or when no square holds them.
DataAsTexture* ModelBFT::createWordTexture(const std::vector<uint32_t>& words)
{
    const int side = words.empty() ? 0 : powerOfTwoSide(words.size(), true);
    if (side == 0)
        return nullptr;
    std::vector<uint32_t> texels(size_t(side) * size_t(side) * 4, 0u);
    std::copy(words.begin(), words.end(), texels.begin());
    DataAsTexture* texture = new DataAsTexture();
    if (!texture->createUnsigned(GL_TEXTURE_2D, side, side, texels.data(), true)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

// Floats, four per texel, in a zero-filled RGBA32F 2D texture of near-square
// size; null for no floats or when GL refuses.
DataAsTexture* ModelBFT::createFloatTexture(const std::vector<float>& values)
{
    int width = 0, height = 0;
    nearSquareSize(values.size(), true, width, height);
    if (values.empty() || width == 0 || height == 0)
        return nullptr;
    std::vector<float> texels(size_t(width) * size_t(height) * 4, 0.0f);
    std::copy(values.begin(), values.end(), texels.begin());
    DataAsTexture* texture = new DataAsTexture();
    if (!texture->createFloat(GL_TEXTURE_2D, width, height, texels.data(), true)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

BufferObject* ModelBFT::createIdentityIndexBuffer(unsigned first, unsigned count)
{
    const std::vector<uint32_t> values = BFTModelData::identityIndices(first, count);
    return createBuffer(GL_ELEMENT_ARRAY_BUFFER, int(count), 4 * size_t(count), values.data(),
                        GL_UNSIGNED_INT);
}

int ModelBFT::getLevel0VertexCount() const
{
    return mesh ? int(mesh->positions.size()) : 0;
}

int ModelBFT::getLevel1VertexCount() const
{
    return level1VertexCount;
}

// ---------------------------------------------------------------- IModel

const BoundingBox* ModelBFT::getBoundingBox() const
{
    return mesh ? mesh->boundingBox : nullptr;
}

const std::vector<Vec3>* ModelBFT::getVertices() const
{
    return mesh ? &mesh->positions : nullptr;
}

int ModelBFT::getPatchCount(const ViewSettings* settings) const
{
    return settings && mesh ? int(patches1.size()) : 0;
}

int ModelBFT::getGpuTriangleCount(const ViewSettings* settings) const
{
    if (!settings || !mesh)
        return 0;
    return getPatchCount(settings) << (2 * settings->getLevel());
}

bool ModelBFT::initAnimation()
{
    AnimationRegistry* registry = AnimationRegistry::getInstance();
    if (!registry || !mesh)
        return false;
    animation = registry->lookup(this);
    return true;
}

bool ModelBFT::updateAnimation(float time)
{
    if (animation)
        animation->update(time);
    return true;
}

// ---------------------------------------------------------------- frame

void ModelBFT::draw(float, bool animate, int lightingModel, float smoothness, bool overlayPass,
                    const ViewSettings* settings)
{
    if (!mesh || !settings)
        return;
    // The control points change only with their inputs: a still frame, the
    // second view of the same model and the wireframe pass reuse them.
    if (!overlayPass) {
        const ControlInputs inputs = currentInputs(animate, settings->firstStepWithoutSuSh);
        if (!(inputs == lastInputs)) {
            updateControlPoints(animate, settings->firstStepWithoutSuSh);
            lastInputs = inputs;
        }
    }
    drawUniform(settings->getLevel(), settings, lightingModel, smoothness);
}

ModelBFT::ControlInputs ModelBFT::currentInputs(bool animate, bool withoutSuSh) const
{
    ControlInputs inputs;
    inputs.valid = true;
    inputs.animate = animate && animation != nullptr;
    inputs.withoutSuSh = withoutSuSh;
    inputs.time = inputs.animate ? animation->getTime() : 0.0f;
    ShaderPool* pool = ShaderPool::getInstance();
    inputs.programs = pool ? pool->getLoadCount() : 0;
    return inputs;
}

void ModelBFT::controlPointsChanged()
{
    ++controlPointGeneration;
    lastInputs.valid = false;
}

void ModelBFT::updateControlPoints(bool animate, bool firstStepWithoutSuSh)
{
    const bool withNormals = !firstStepWithoutSuSh;
    if (animate)
        captureSkinned(withNormals);
    else
        capture(withNormals);
    if (firstStepWithoutSuSh) {
        firstStepPositions();
        firstStepNormals();
    } else {
        firstStepSuSh();
    }
}

// ---------------------------------------------------------------- routes

namespace {

ModelBFT::SurfaceRoute routeFromEnvironment()
{
    const char* asked = std::getenv("VELTRIA_SURFACE_ROUTE");
    return asked != nullptr && std::strcmp(asked, "instanced") == 0 ? ModelBFT::routeInstanced
                                                                     : ModelBFT::routeEvaluated;
}

ModelBFT::SurfaceRoute& preferredRoute()
{
    static ModelBFT::SurfaceRoute route = routeFromEnvironment();
    return route;
}

}  // namespace

ModelBFT::SurfaceRoute ModelBFT::getPreferredRoute()
{
    return preferredRoute();
}

void ModelBFT::setPreferredRoute(SurfaceRoute route)
{
    preferredRoute() = route;
}

ModelBFT::SurfaceRoute ModelBFT::activeRoute()
{
    if (preferredRoute() == routeEvaluated && SurfaceResources::instance()->evaluationAvailable())
        return routeEvaluated;
    return routeInstanced;
}

void ModelBFT::drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness)
{
    if (!settings)
        return;
    if (activeRoute() == routeEvaluated && evaluateSurface(level)
        && drawEvaluated(SurfaceResources::instance()->drawingProgram(), level, settings->showNormals,
                         lightingModel, smoothness, false))
        return;
    drawPatches(catalogueProgram(ShaderPool::slotBftViaGpu), level, settings->showNormals, lightingModel,
                smoothness, false);
}

// What only the instanced route reads, made when it first draws a level: the
// patch list and seam owners, the level's patch evaluation records and the
// weights they address.
bool ModelBFT::prepareInstancedInputs(int level)
{
    if (level < 0 || level >= levelCount)
        return false;
    if (!patchTexture1)
        patchTexture1 = createPatchTexture(patches1);
    if (!seamTexture1)
        seamTexture1 = createWordTexture(BFTModelData::buildSeams(patches1));
    InstancedLevel& held = instanced[level];
    if (!held.records) {
        BFTPool* pool = BFTPool::instance();
        BasisFunctionTable* table = pool ? pool->getTable(level) : nullptr;
        std::vector<float> weights = SurfaceResources::instance()->sharedTableValues(level);
        if (!table || weights.empty())
            return false;
        const ModelRows rows = buildModelRows(level, table->maxValence);
        const uint32_t rowsTexel = uint32_t(weights.size() / 4);
        weights.insert(weights.end(), rows.weights.begin(), rows.weights.end());
        held.records = createWordTexture(PatchEvaluation::build(patches1, level, table->maxValence, &rows, rowsTexel));
        held.weights = createFloatTexture(weights);
    }
    return patchTexture1 && seamTexture1 && held.records && held.weights;
}

bool ModelBFT::drawPatches(ProgramObject* program, int level, bool showNormals, int lightingModel,
                           float smoothness, bool asPoints)
{
    BFTPool* pool = BFTPool::instance();
    if (!program || !pool || !positions1 || !normals1 || patches1.empty() || !prepareInstancedInputs(level))
        return false;
    BasisFunctionTable* table = pool->getTable(level);
    TrianglePattern* pattern = pool->getTrianglePattern(level);
    if (!table || !table->texture || !pattern)
        return false;

    const InstancedLevel& held = instanced[level];
    program->use();
    const int units = 5;
    const DataAsTexture* inputs[units] = {positions1, normals1, held.records, held.weights, seamTexture1};
    const char* samplers[units] = {"VerticesSampler", "NormalsSampler", "RecordSampler", "WeightSampler",
                                   "SeamSampler"};
    for (int unit = 0; unit < units; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        inputs[unit]->bind();
        program->setUniform1i(samplers[unit], unit);
    }
    program->setUniform1i("VerticesSamplerSize", positions1->getHeight());
    program->setUniform1i("RecordSamplerSize", held.records->getWidth());
    program->setUniform1i("WeightSamplerWidth", held.weights->getWidth());
    program->setUniform1i("SeamSamplerSize", seamTexture1->getHeight());
    program->setUniform1i("iSegments", 1 << level);
    program->setUniform1i("iLightingModel", lightingModel);
    program->setUniform1f("fSurfaceSmoothness", smoothness);
    program->setUniform1i("bDrawNormals", showNormals ? 1 : 0);

    drawPatternInstances(*pattern, pattern->vertexBuffer->getId(), int(patches1.size()), asPoints);
    program->unuse();
    for (int unit = units - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_RECTANGLE);
    }
    glActiveTexture(GL_TEXTURE0);
    VELTRIA_CHECK_GL();
    return true;
}

// The patch list goes back into the kept preparation while the rows are built.
ModelRows ModelBFT::buildModelRows(int level, int maxValence)
{
    ModelRows rows;
    prepared.patches.swap(patches1);
    if (!rows.build(prepared, level, maxValence))
        std::printf("Patches without table rows are drawn flat at level %d.\n", level);
    prepared.patches.swap(patches1);
    return rows;
}

// ---------------------------------------------------------------- passes

void ModelBFT::captureControlMesh()
{
    capture(true);
}

void ModelBFT::captureControlPositions()
{
    capture(false);
}

void ModelBFT::captureSkinnedControlMesh()
{
    captureSkinned(true);
}

void ModelBFT::captureSkinnedControlPositions()
{
    captureSkinned(false);
}

// Vertex i of the buffers goes to texel i: the identity element buffer makes
// the element index the vertex number.
void ModelBFT::capture(bool withNormals)
{
    const int slot = withNormals ? ShaderPool::slotBuffersToTexture : ShaderPool::slotBuffersToTextureSingle;
    TexturePass pass(catalogueProgram(slot), positions0, withNormals ? normals0 : nullptr);
    if (!positionBuffer || !normalBuffer || !identityIndices || !pass.begin())
        return;
    pass.getProgram()->setUniform1i("iOutputSamplerSize", positions0->getHeight());
    if (withNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, normalBuffer->getId());
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, identityIndices->getId());
    glDrawElements(GL_POINTS, getLevel0VertexCount(), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    pass.end();
    controlPointsChanged();
}

// The skinned capture draws the buffers as plain points; the vertex number
// comes from the "fVertexID" attribute.
void ModelBFT::captureSkinned(bool withNormals)
{
    if (!animation || !positionBuffer || !normalBuffer)
        return;
    const int slot = withNormals ? ShaderPool::slotBuffersToTextureSkinned
                                 : ShaderPool::slotBuffersToTextureSkinnedSingle;
    TexturePass pass(catalogueProgram(slot), positions0, withNormals ? normals0 : nullptr);
    ProgramObject* program = pass.getProgram();
    if (!program)
        return;
    const int sizes[4] = {4, 4, 1, 1};
    const float* arrays[4] = {animation->getWeights(), animation->getBoneIndices(),
                              animation->getBoneCounts(), animation->getVertexIds()};
    GLint locations[4];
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
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(GLuint(locations[a]));
        glVertexAttribPointer(GLuint(locations[a]), sizes[a], GL_FLOAT, GL_FALSE, 0, arrays[a]);
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, normalBuffer->getId());
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, getLevel0VertexCount());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int a = 0; a < 4; ++a)
        glDisableVertexAttribArray(GLuint(locations[a]));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    pass.end();
    controlPointsChanged();
}

void ModelBFT::firstStepSuSh()
{
    gpuStep(ShaderPool::slotGpuSub, true);
}

void ModelBFT::firstStepPositions()
{
    gpuStep(ShaderPool::slotGpuSubNoSuShVertices, false);
}

void ModelBFT::firstStepNormals()
{
    TexturePass pass(catalogueProgram(ShaderPool::slotGpuSubNoSuShNormals), normals1);
    if (!stencil01 || !positions1 || !pointBuffer || !pass.begin())
        return;
    ProgramObject* program = pass.getProgram();
    pass.bindInput("CalculationSampler", stencil01->normalStencil);
    program->setUniform1i("CalculationSamplerSize", stencil01->normalStencil->getWidth());
    program->setUniform1i("iNormalStride", stencil01->normalStride / 4);
    pass.bindInput("InputSamplerVertices", positions1);
    program->setUniform1i("iInputSamplerSize", positions1->getHeight());
    program->setUniform1i("iOutputSamplerSize", normals1->getHeight());
    drawStepPoints();
    pass.end();
    controlPointsChanged();
}

// Positions (and, with SuSh, normals) of level 1: one instanced point per
// output vertex, each applying its stencil row to the level-0 textures.
void ModelBFT::gpuStep(int programSlot, bool suSh)
{
    TexturePass pass(catalogueProgram(programSlot), positions1, suSh ? normals1 : nullptr);
    if (!stencil01 || !positions0 || !pointBuffer || !pass.begin())
        return;
    ProgramObject* program = pass.getProgram();
    pass.bindInput("CalculationSampler", stencil01->vertexStencil);
    program->setUniform1i("CalculationSamplerSize", stencil01->vertexStencil->getWidth());
    program->setUniform1i("iVertexStride", stencil01->vertexStride / 4);
    pass.bindInput("InputSamplerVertices", positions0);
    if (suSh)
        pass.bindInput("InputSamplerNormals", normals0);
    program->setUniform1i("iInputSamplerSize", positions0->getHeight());
    program->setUniform1i("iOutputSamplerSize", positions1->getHeight());
    drawStepPoints();
    pass.end();
    controlPointsChanged();
}

void ModelBFT::drawStepPoints()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer->getId());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    drawArraysInstanced(GL_POINTS, 0, 1, level1VertexCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
}
