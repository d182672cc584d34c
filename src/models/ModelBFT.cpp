#include "models/ModelBFT.h"

#include "models/AnimationRegistry.h"
#include "models/BackgroundStencilRows.h"
#include "models/ControlPoints.h"
#include "models/EvaluatedSurface.h"
#include "models/InstancedSurface.h"
#include "models/PatchInputs.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "models/SurfacePreparation.h"
#include "models/SurfaceResources.h"
#include "models/ViewSettings.h"
#include "framework/LoadProgress.h"
#include "mesh/Model3D.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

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
    if (preferredRoute() == routeEvaluated && SurfaceResources::instance()->programs())
        return routeEvaluated;
    return routeInstanced;
}

ModelBFT::ModelBFT() : preparation(new SurfacePreparation())
{
}

// The routes and inputs refer to the preparation and the control points:
// they go first.
ModelBFT::~ModelBFT()
{
    releaseRoutes();
    points.reset();
}

// ---------------------------------------------------------------- loading

bool ModelBFT::load(const char* path)
{
    loopWeights = true;
    const std::string name(path);
    LoadProgress::beginMesh(name.substr(name.find_last_of('/') + 1));
    LoadProgress::report("reading", 0.0);
    const bool ready = preparation->read(path) && prepareGpuData(path);
    LoadProgress::endMesh();
    return ready;
}

bool ModelBFT::adopt(Model3D* readMesh, const char* name)
{
    loopWeights = true;
    return preparation->adopt(std::unique_ptr<Model3D>(readMesh)) && prepareGpuData(name);
}

bool ModelBFT::prepareGpuData(const char* path)
{
    const Model3D* mesh = preparation->getMesh();
    releaseRoutes();
    if (!mesh)
        return false;
    // The stencil rows of the GPU step need only the coarse mesh: the second
    // core builds them while this one builds the level-1 patches and layout.
    // They start once the mesh has passed the Loop step, so a refused mesh is
    // reported once, and share the step's linked triangles.
    BackgroundStencilRows stencilRows;
    if (!preparation->prepare(loopWeights,
                              [&] { stencilRows.start(*mesh, creasesEnabled, preparation->getCoarseTriangles()); }))
        return false;
    points.reset(new ControlPoints());
    if (!points->create(*mesh, preparation->getLevel1VertexCount(), path, stencilRows, creasesEnabled))
        return false;
    createRoutes();
    return true;
}

void ModelBFT::createRoutes()
{
    SurfaceResources& resources = *SurfaceResources::instance();
    inputs.reset(new PatchInputs(*preparation, resources, creasesEnabled));
    evaluated.reset(new EvaluatedSurface(*preparation, *points, *inputs, resources));
    instanced.reset(new InstancedSurface(*preparation, *points, *inputs));
    applyLimit();
}

void ModelBFT::setLimit(bool on)
{
    limit = on;
    applyLimit();
}

void ModelBFT::applyLimit()
{
    SurfaceRenderer* const routes[4] = {evaluated.get(), otherEvaluated.get(), instanced.get(), otherInstanced.get()};
    for (SurfaceRenderer* route : routes)
        if (route)
            route->setLimit(limit);
}

void ModelBFT::releaseRoutes()
{
    instanced.reset();
    otherInstanced.reset();
    evaluated.reset();
    otherEvaluated.reset();
    inputs.reset();
    otherInputs.reset();
}

// The stencil and the routes of the setting shown change places with those
// of the other setting (made when first shown); the control points follow
// at the next update.
void ModelBFT::setCreasesEnabled(bool on)
{
    if (on == creasesEnabled)
        return;
    const Model3D* mesh = preparation->getMesh();
    if (points && mesh && !mesh->sharpness.empty()) {
        if (!points->useStencil(*mesh, on))
            return;
        std::swap(inputs, otherInputs);
        std::swap(evaluated, otherEvaluated);
        std::swap(instanced, otherInstanced);
    }
    creasesEnabled = on;
    if (points && !inputs)
        createRoutes();
    passRun();
}

// ---------------------------------------------------------------- IModel

const BoundingBox* ModelBFT::getBoundingBox() const
{
    const Model3D* mesh = preparation->getMesh();
    return mesh ? mesh->boundingBox : nullptr;
}

const std::vector<Vec3>* ModelBFT::getVertices() const
{
    const Model3D* mesh = preparation->getMesh();
    return mesh ? &mesh->positions : nullptr;
}

int ModelBFT::getPatchCount(const ViewSettings* settings) const
{
    return settings && preparation->getMesh() ? int(preparation->getPatches().size()) : 0;
}

int ModelBFT::getGpuTriangleCount(const ViewSettings* settings) const
{
    if (!settings || !preparation->getMesh())
        return 0;
    return getPatchCount(settings) << (2 * settings->getLevel());
}

bool ModelBFT::initAnimation()
{
    AnimationRegistry* registry = AnimationRegistry::getInstance();
    if (!registry || !preparation->getMesh())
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
    if (!preparation->getMesh() || !settings)
        return;
    setCreasesEnabled(settings->creases);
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

void ModelBFT::drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness,
                           const PassObserver& observer)
{
    if (!settings || !evaluated)
        return;
    if (settings->limit != limit)
        setLimit(settings->limit);
    SurfaceLook look;
    look.showNormals = settings->showNormals;
    look.lightingModel = lightingModel;
    look.smoothness = smoothness;
    look.culling = settings->culling;
    if (observer)
        observer(FramePass::evaluation, true);
    const bool evaluatedRoute = activeRoute() == routeEvaluated && evaluated->prepare(level);
    if (observer) {
        observer(FramePass::evaluation, false);
        observer(FramePass::surface, true);
    }
    if (!(evaluatedRoute && evaluated->draw(evaluated->drawingProgram(), level, look, false))
        && instanced->prepare(level))
        instanced->draw(instanced->drawingProgram(), level, look, false);
    if (observer)
        observer(FramePass::surface, false);
}

void ModelBFT::drawFrame(bool animate, const ViewSettings* settings, int lightingModel, float smoothness,
                         const PassObserver& observer)
{
    if (!preparation->getMesh() || !settings)
        return;
    setCreasesEnabled(settings->creases);
    updateControlPoints(animate, settings->firstStepWithoutSuSh, observer);
    drawUniform(settings->getLevel(), settings, lightingModel, smoothness, observer);
}

// ---------------------------------------------------------------- routes

bool ModelBFT::evaluateSurface(int level)
{
    return evaluated && evaluated->prepare(level);
}

bool ModelBFT::drawEvaluated(ProgramObject* program, int level, bool showNormals, int lightingModel,
                             float smoothness, bool asPoints)
{
    const SurfaceLook look{showNormals, lightingModel, smoothness};
    return evaluated && evaluated->draw(program, level, look, asPoints);
}

bool ModelBFT::drawPatches(ProgramObject* program, int level, bool showNormals, int lightingModel,
                           float smoothness, bool asPoints)
{
    const SurfaceLook look{showNormals, lightingModel, smoothness};
    return instanced && program && instanced->prepare(level) && instanced->draw(program, level, look, asPoints);
}

int ModelBFT::getKeptPatchCount(int level) const
{
    return evaluated ? evaluated->keptPatchCount(level) : -1;
}

void ModelBFT::releaseEvaluation()
{
    for (EvaluatedSurface* route : {evaluated.get(), otherEvaluated.get()})
        if (route)
            route->release();
}

size_t ModelBFT::getEvaluationBytes() const
{
    size_t bytes = 0;
    for (const EvaluatedSurface* route : {evaluated.get(), otherEvaluated.get()})
        if (route)
            bytes += route->getBytes();
    for (const PatchInputs* held : {inputs.get(), otherInputs.get()})
        if (held)
            bytes += held->getBytes();
    return bytes;
}

const SurfaceLayout& ModelBFT::getSurfaceLayout() const
{
    return preparation->getLayout();
}

unsigned ModelBFT::getControlPointGeneration() const
{
    return points ? points->getGeneration() : 0;
}

// ---------------------------------------------------------------- passes

void ModelBFT::passRun()
{
    lastInputs.valid = false;
}

void ModelBFT::captureControlMesh()
{
    if (points)
        points->capture(true);
    passRun();
}

void ModelBFT::captureControlPositions()
{
    if (points)
        points->capture(false);
    passRun();
}

void ModelBFT::captureSkinnedControlMesh()
{
    if (points)
        points->captureSkinned(animation, true);
    passRun();
}

void ModelBFT::captureSkinnedControlPositions()
{
    if (points)
        points->captureSkinned(animation, false);
    passRun();
}

void ModelBFT::firstStepSuSh()
{
    if (points)
        points->stepSuSh();
    passRun();
}

void ModelBFT::firstStepPositions()
{
    if (points)
        points->stepPositions();
    passRun();
}

void ModelBFT::firstStepNormals()
{
    if (points)
        points->stepNormals();
    passRun();
}

void ModelBFT::updateControlPoints(bool animate, bool firstStepWithoutSuSh, const PassObserver& observer)
{
    if (points)
        points->update(animate, animation, firstStepWithoutSuSh, observer);
    passRun();
}

// ---------------------------------------------------------------- read access

const Model3D* ModelBFT::getMesh() const
{
    return preparation->getMesh();
}

const PatchList& ModelBFT::getPatches() const
{
    return preparation->getPatches();
}

const SubdivisionStencil* ModelBFT::getStencil() const
{
    return points ? points->getStencil() : nullptr;
}

const DataAsTexture* ModelBFT::getPositions0() const
{
    return points ? points->getPositions0() : nullptr;
}

const DataAsTexture* ModelBFT::getNormals0() const
{
    return points ? points->getNormals0() : nullptr;
}

const DataAsTexture* ModelBFT::getPositions1() const
{
    return points ? points->getPositions1() : nullptr;
}

const DataAsTexture* ModelBFT::getNormals1() const
{
    return points ? points->getNormals1() : nullptr;
}

const DataAsTexture* ModelBFT::getSeamTexture() const
{
    return instanced ? instanced->getSeamTexture() : nullptr;
}

int ModelBFT::getLevel0VertexCount() const
{
    const Model3D* mesh = preparation->getMesh();
    return mesh ? int(mesh->positions.size()) : 0;
}

int ModelBFT::getLevel1VertexCount() const
{
    return preparation->getLevel1VertexCount();
}
