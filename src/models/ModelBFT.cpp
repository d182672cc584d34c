/*
 * Loads a coarse mesh, prepares it, and draws its subdivision surface with one set of GPU objects
 * per settings key. Loading ends in prepareGpuData, which drops what an earlier mesh left and
 * builds the default surface. Every request normalises its settings through keyOf, so equal
 * surfaces share one entry; getSurface takes control points from getSurfacePoints, which in turn
 * pulls in stencils and the side mesh, each made on first need and remembered even when it failed.
 * A draw brings the control points up to date and only then evaluates and draws from them.
 */
#include "models/ModelBFT.h"

#include "models/AnimationRegistry.h"
#include "models/surface/BackgroundStencilRows.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/CullView.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/KeptSurface.h"
#include "models/SkinningData.h"
#include "models/surface/SurfacePreparation.h"
#include "models/surface/SurfaceResources.h"
#include "models/ViewSettings.h"
#include "framework/LoadProgress.h"
#include "mesh/Model3D.h"
#include "prep/CornerFaces.h"
#include "prep/refine/SideSplit.h"
#include "models/surface/UvSource.h"
#include "prep/refine/StencilRows.h"
#include "prep/SubdivisionStencil.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The step's stencil of the mesh, following its tags or not; null when it
// cannot be built.
std::shared_ptr<const SubdivisionStencil> buildStencil(const Model3D& mesh, bool followSharpness)
{
    // The rows are needed only until the upload, so they live in this call. A null sharpness
    // pointer makes the builder ignore the mesh's tags and smooth every edge.
    StencilRows rows;
    if (!buildStencilRows(mesh.indices, mesh.positions.size(), rows, followSharpness ? &mesh.sharpness : nullptr))
        return nullptr;
    return std::shared_ptr<const SubdivisionStencil>(uploadSubdivisionStencil(rows));
}

}  // namespace

// The match is exact and case-sensitive: "instanced" selects that route, while "Instanced", an
// empty name or null all give the evaluated one.
ModelBFT::SurfaceRoute ModelBFT::routeNamed(const char* routeName)
{
    return routeName != nullptr && std::strcmp(routeName, "instanced") == 0 ? routeInstanced : routeEvaluated;
}

ModelBFT::SurfaceRoute ModelBFT::availableRoute(SurfaceRoute preferred)
{
    // The shared programs are asked for only when the evaluated route is preferred. The answer is
    // not stored, so getActiveRoute asks again on each call.
    if (preferred == routeEvaluated && SurfaceResources::instance()->programs())
        return routeEvaluated;
    return routeInstanced;
}

ModelBFT::ModelBFT() : ModelBFT(Options())
{
}

// The preparation is made here and never replaced, so the methods may dereference it unchecked;
// what can be null before a load is the mesh inside it, and that is what they test.
ModelBFT::ModelBFT(const Options& options_) : options(options_), preparation(new SurfacePreparation())
{
}

// Defined here, where the types the header only forward-declares are complete, as the unique_ptr
// members need to delete them.
ModelBFT::~ModelBFT()
{
    releaseSurfaces();
}

// The surfaces refer to the control points, both to the preparations.
void ModelBFT::releaseSurfaces()
{
    // The order matters: each kept surface holds references to its control points and to both
    // preparations, so surfaces go first, then points, then what the points were built from. The
    // tried flags are cleared along with their results; otherwise a second mesh would inherit the
    // first one's failures.
    surfaces.clear();
    points.clear();
    stencils[0].reset();
    stencils[1].reset();
    stencilRows.reset();
    sideStencil.reset();
    sidePreparation.reset();
    sideSource.clear();
    sideTurns.clear();
    sidesTried = false;
    cornerFaces.reset();
    cornersTried = false;
    for (int rule = 0; rule < 3; ++rule) {
        uvSources[rule].reset();
        uvSourceTried[rule] = false;
    }
}

// ---------------------------------------------------------------- loading

bool ModelBFT::load(const char* path)
{
    const std::string fileName(path);
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is
    // kept; "models/cat.obj" is reported as "cat.obj".
    LoadProgress::beginMesh(fileName.substr(fileName.find_last_of('/') + 1));
    LoadProgress::report("reading", 0.0);
    // The result is held in a variable so that endMesh runs after a failure too. GPU data is
    // prepared only when reading succeeded.
    const bool ready = preparation->read(path) && prepareGpuData(path);
    LoadProgress::endMesh();
    return ready;
}

bool ModelBFT::adopt(Model3D* readMesh, const char* meshName)
{
    // The raw pointer is wrapped before anything can fail, so the mesh is freed on every path and
    // the caller must not delete it.
    return preparation->adopt(std::unique_ptr<Model3D>(readMesh)) && prepareGpuData(meshName);
}

bool ModelBFT::prepareGpuData(const char* path)
{
    const Model3D* mesh = preparation->getMesh();
    releaseSurfaces();
    if (!mesh)
        return false;
    // Set before any preparation, because the control points, the side mesh and the texture
    // coordinates use it in their messages.
    name = path;
    // The stencil rows of the GPU step need only the coarse mesh: the second
    // core builds them while this one builds the level-1 patches and layout.
    // They start once the mesh has passed the Loop step, so a refused mesh is
    // reported once, and share the step's linked triangles.
    const SurfaceSettings first = keyOf(SurfaceSettings());
    // This must exist before prepare runs, since the callback starts it. The callback passes the
    // first key's crease setting, reduced to false for a mesh without tags, just as stencilFor
    // does when it builds rows itself.
    stencilRows.reset(new BackgroundStencilRows());
    if (!preparation->prepare([&] {
            stencilRows->start(*mesh, first.creases && !mesh->sharpness.empty(),
                               preparation->getCoarseTriangles());
        }))
        return false;
    // Building the default surface now makes a failure show at load instead of at the first draw,
    // and its control points are the ones that take over the background rows.
    if (!getSurface(first))
        return false;
    diffuseTexture.create(*mesh);
    return true;
}

SurfaceSettings ModelBFT::keyOf(const SurfaceSettings& settings) const
{
    // Applying this twice gives the same key, so callers may pass settings that are already
    // normalised, as getSurface does to getSurfacePoints.
    SurfaceSettings key = settings;
    const Model3D* mesh = preparation->getMesh();
    if (mesh && mesh->sharpness.empty())
        key.creases = true;  // without tags both settings give the same surface
    if (mesh && mesh->texCoordIndices.empty())
        key.uvInterpolation = UvInterpolation::linear;  // nothing to refine
    return key;
}

std::shared_ptr<const SubdivisionStencil> ModelBFT::stencilFor(bool creases)
{
    // A reference to the slot, so assigning to it below stores the stencil for later calls with
    // the same crease setting.
    std::shared_ptr<const SubdivisionStencil>& held = stencils[creases ? 1 : 0];
    if (held)
        return held;
    const Model3D& mesh = *preparation->getMesh();
    if (stencilRows) {
        // The rows built beside the preparation are those of the first
        // surface asked for; they are freed once uploaded.
        if (stencilRows->finish())
            held.reset(uploadSubdivisionStencil(stencilRows->getRows()));
        // Dropped whether or not finish succeeded. After a failure this call returns null, and a
        // later one finds no background rows and builds the stencil directly.
        stencilRows.reset();
        return held;
    }
    held = buildStencil(mesh, creases && !mesh.sharpness.empty());
    return held;
}

// The opened mesh is prepared like the mesh, from the same centred
// positions (copied bit for bit), with its own stencil.
bool ModelBFT::prepareSides()
{
    // sidePreparation is assigned last, after the turns and the stencil are ready, so testing it
    // alone tells whether all three can be used. A failure on the way leaves it null and is not
    // repeated.
    if (sidesTried)
        return sidePreparation != nullptr;
    sidesTried = true;
    const Model3D& mesh = *preparation->getMesh();
    if (mesh.sharpness.edges.empty())
        return false;
    std::unique_ptr<Model3D> opened = SideSplit::open(mesh, &sideSource);
    if (!opened)
        return false;
    std::unique_ptr<SurfacePreparation> sides(new SurfacePreparation());
    // The patch counts must agree because patch p of the opened mesh supplies the side normals for
    // patch p of the mesh itself.
    if (!sides->adopt(std::move(opened), false) || !sides->prepare()
        || sides->getPatches().size() != preparation->getPatches().size()) {
        std::printf("The sides of the sharp edges of %s keep one normal: the opened mesh cannot be prepared\n",
                    name.c_str());
        return false;
    }
    // Patch corners are turned by their types and numbers, which differ in
    // the opened mesh: the draw turns each pattern vertex by the difference.
    const std::vector<uint8_t> turns = preparation->patchTurns();
    sideTurns = sides->patchTurns();
    if (turns.size() != sideTurns.size())
        return false;
    // Adding 3 keeps the difference from going negative before the modulo: a side turn of 0
    // against a mesh turn of 2 gives (0 + 3 - 2) % 3 = 1, and equal turns give 0.
    for (size_t p = 0; p < turns.size(); ++p)
        sideTurns[p] = uint8_t((sideTurns[p] + 3 - turns[p]) % 3);
    sideStencil = buildStencil(*sides->getMesh(), true);
    if (!sideStencil)
        return false;
    sidePreparation = std::move(sides);
    return true;
}

UvSource* ModelBFT::uvSourceFor(UvInterpolation rule)
{
    const int r = int(rule);
    // The flag is separate from the pointer because null is a valid outcome, kept so that a rule
    // without a source is not tried on each new surface.
    if (!uvSourceTried[r]) {
        uvSourceTried[r] = true;
        uvSources[r] = UvSource::create(*preparation, rule, name, options.gpuStep);
    }
    return uvSources[r].get();
}

std::unique_ptr<SurfacePoints> ModelBFT::createPoints(const SurfaceSettings& key)
{
    // The stencil is passed as a callback, so it is built or taken from the background rows only
    // when create asks for it. Failure here fails the whole key, whereas failure of the side
    // points below only loses the separate side normals.
    std::unique_ptr<ControlPoints> own(new ControlPoints(options.gpuStep));
    if (!own->create(*preparation->getMesh(), preparation->getLevel1VertexCount(), name.c_str(),
                     [&] { return stencilFor(key.creases); }))
        return nullptr;
    std::unique_ptr<ControlPoints> side;
    if (key.creases && options.sideNormals && prepareSides()) {
        side.reset(new ControlPoints(options.gpuStep));
        // Vertices of the opened mesh are copies, and sideSource gives the original of each, so
        // skinning can look up the original's data. It is set before create.
        side->setSkinningSource(sideSource);
        if (!side->create(*sidePreparation->getMesh(), sidePreparation->getLevel1VertexCount(), name.c_str(),
                          [&] { return sideStencil; }))
            side.reset();  // one normal per vertex along the sharp edges
    }
    return std::unique_ptr<SurfacePoints>(new SurfacePoints(std::move(own), std::move(side), key.suSh));
}

// A key whose control points failed is kept as null: it is not tried again.
SurfacePoints* ModelBFT::getSurfacePoints(const SurfaceSettings& settings)
{
    if (!preparation->getMesh())
        return nullptr;
    // Surface keys that differ only in what the control points do not depend on reduce to one key
    // here and share one entry.
    const SurfaceSettings key = keyOf(settings).controlPointKey();
    auto found = points.find(key);
    if (found == points.end())
        found = points.emplace(key, createPoints(key)).first;
    return found->second.get();
}

KeptSurface* ModelBFT::getSurface(const SurfaceSettings& settings)
{
    const SurfaceSettings key = keyOf(settings);
    auto found = surfaces.find(key);
    if (found != surfaces.end())
        return found->second.get();
    // Must come before the sides are filled in: creating the points is what runs prepareSides, and
    // thereby sets sidePreparation and sideTurns. A failure adds no entry to surfaces, and the
    // null kept in points makes the next request cheap.
    SurfacePoints* held = getSurfacePoints(key);
    if (!held)
        return nullptr;
    KeptSurface::Sides sides;
    if (held->getSidePoints()) {
        sides.preparation = sidePreparation.get();
        sides.points = held->getSidePoints();
        sides.turns = &sideTurns;
    }
    // Built at most once per mesh and shared by every surface with creases. When the build fails
    // the pointer stays null and surfaces are made without corner faces.
    if (key.creases && options.sideNormals && !cornersTried) {
        cornersTried = true;
        cornerFaces.reset(new CornerFaces());
        if (!cornerFaces->build(*preparation->getMesh(), preparation->getPatches()))
            cornerFaces.reset();
    }
    if (key.creases && options.sideNormals)
        sides.corners = cornerFaces.get();
    // The entry is created only now, when everything it refers to exists, so the loops over
    // surfaces can use each entry without a null test.
    std::unique_ptr<KeptSurface>& kept = surfaces[key];
    kept.reset(new KeptSurface(*preparation, held->getPoints(), *SurfaceResources::instance(), key,
                               options.level0FromLevel1, sides, uvSourceFor(key.uvInterpolation)));
    return kept.get();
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
    // Each level splits a triangle into four, hence two bits per level: 100 patches at level 2
    // give 100 << 4 = 1600 triangles.
    return getPatchCount(settings) << (2 * settings->getLevel());
}

long long ModelBFT::getDrawnTriangleCount(const ViewSettings* settings) const
{
    if (!settings || !settings->adaptive || getActiveRoute() != routeEvaluated)
        return getGpuTriangleCount(settings);
    // Looks the surface up without building it, as this method is const. A surface not built yet
    // counts as -1, like one without a finished adaptive draw, and both fall back to the uniform
    // count.
    const auto kept = surfaces.find(keyOf(SurfaceSettings::of(*settings)));
    const long long drawn = kept == surfaces.end() ? -1 : kept->second->getEvaluated().adaptiveTriangleCount(false);
    return drawn >= 0 ? drawn : getGpuTriangleCount(settings);
}

long long ModelBFT::getAdaptiveTriangleCount(const ViewSettings& settings)
{
    // Unlike getDrawnTriangleCount this may build the surface; passing true asks for the wait on
    // the GPU.
    KeptSurface* surface = getSurface(SurfaceSettings::of(settings));
    return surface ? surface->getEvaluated().adaptiveTriangleCount(true) : -1;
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
    // A mesh without animation is no error: nothing is updated and the result is still true.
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
    SurfacePoints* held = getSurfacePoints(SurfaceSettings::of(*settings));
    if (!held)
        return;
    // The control points change only with their inputs: a still frame, the
    // second view of the same surface and the wireframe pass reuse them.
    if (!overlayPass) {
        // The overlay pass skips this and draws from the points as they stand, so the ordinary
        // pass of the same settings has to come first in a frame.
        held->bringUpToDate(animate, animation);
        drawUniform(settings->getLevel(), settings, lightingModel, smoothness);
        return;
    }
    // The wireframe pass draws in its own colour, without the image.
    ViewSettings untextured = *settings;
    // Only the local copy is changed; the caller's settings still ask for the image in the next
    // ordinary pass.
    untextured.texture = false;
    drawUniform(settings->getLevel(), &untextured, lightingModel, smoothness);
}

void ModelBFT::drawUniform(int level, const ViewSettings* settings, int lightingModel, float smoothness,
                           const PassObserver& observer)
{
    KeptSurface* surface = settings ? getSurface(SurfaceSettings::of(*settings)) : nullptr;
    if (!surface)
        return;
    // Kept in a local because the look stores its address; it has to outlive every draw call
    // below.
    const SurfaceView view = settings->view ? *settings->view : SurfaceView::current();
    SurfaceLook look;
    look.showNormals = settings->showNormals;
    look.lightingModel = lightingModel;
    look.smoothness = smoothness;
    look.culling = settings->culling;
    look.view = &view;
    look.adaptive = settings->adaptive;
    look.pixelsPerEdge = settings->pixelsPerEdge;
    EvaluatedSurface& evaluated = surface->getEvaluated();
    InstancedSurface& instanced = surface->getInstanced();
    ProgramObject* evaluatedProgram = evaluated.drawingProgram(level, look);
    // Both routes' programs are given the image because it is not yet known which will draw: the
    // evaluated one can still fail below. The object stays in scope until the end of the function,
    // covering either draw.
    const DiffuseTexture::Use image(diffuseTexture, {evaluatedProgram, instanced.drawingProgram()},
                                    settings->texture);
    if (observer)
        observer(FramePass::evaluation, true);
    // On the instanced route prepare is not called, so an observer sees an evaluation pass with
    // nothing in it; begin and end calls stay paired either way.
    const bool evaluatedRoute = getActiveRoute() == routeEvaluated && evaluated.prepare(level);
    if (observer) {
        observer(FramePass::evaluation, false);
        observer(FramePass::surface, true);
    }
    // The instanced route is also the fallback: it draws when the evaluated route is not active,
    // could not prepare the level, or its draw returned false. Its own preparation runs only then.
    if (!(evaluatedRoute && evaluated.draw(evaluatedProgram, level, look, false))
        && instanced.prepare(level))
        surface->drawInstanced(instanced.drawingProgram(), level, look, false);
    if (observer)
        observer(FramePass::surface, false);
}

void ModelBFT::drawFrame(bool animate, const ViewSettings* settings, int lightingModel, float smoothness,
                         const PassObserver& observer)
{
    SurfacePoints* held = settings ? getSurfacePoints(SurfaceSettings::of(*settings)) : nullptr;
    if (!held)
        return;
    // Calls update where draw calls bringUpToDate, so the passes run even when no input changed,
    // which is what measuring a frame needs.
    held->update(animate, animation, observer);
    drawUniform(settings->getLevel(), settings, lightingModel, smoothness, observer);
}

// ---------------------------------------------------------------- tools and tests

ControlPoints* ModelBFT::getControlPoints(const SurfaceSettings& settings)
{
    SurfacePoints* held = getSurfacePoints(settings);
    return held ? &held->getPoints() : nullptr;
}

void ModelBFT::updateControlPoints(const SurfaceSettings& settings, bool animate, const PassObserver& observer)
{
    if (SurfacePoints* held = getSurfacePoints(settings))
        held->update(animate, animation, observer);
}

bool ModelBFT::evaluateSurface(const SurfaceSettings& settings, int level)
{
    KeptSurface* surface = getSurface(settings);
    // The order counts: the buffer is completed only after the level was prepared, and a missing
    // surface stops the chain before either call.
    return surface && surface->getEvaluated().prepare(level) && surface->getEvaluated().prepareBuffer(level);
}

bool ModelBFT::drawEvaluated(const SurfaceSettings& settings, ProgramObject* program, int level, bool showNormals,
                             int lightingModel, float smoothness, bool asPoints)
{
    // Only the first three members are given; view, culling and the adaptive settings keep the
    // defaults of SurfaceLook.
    const SurfaceLook look{showNormals, lightingModel, smoothness};
    KeptSurface* surface = getSurface(settings);
    return surface && surface->getEvaluated().draw(program, level, look, asPoints);
}

bool ModelBFT::drawPatches(const SurfaceSettings& settings, ProgramObject* program, int level, bool showNormals,
                           int lightingModel, float smoothness, bool asPoints)
{
    const SurfaceLook look{showNormals, lightingModel, smoothness};
    KeptSurface* surface = getSurface(settings);
    // The null program is refused before prepare, so a call that cannot draw does no work for the
    // level.
    return surface && program && surface->getInstanced().prepare(level)
        && surface->drawInstanced(program, level, look, asPoints);
}

int ModelBFT::getKeptPatchCount(const SurfaceSettings& settings, int level)
{
    KeptSurface* surface = getSurface(settings);
    return surface ? surface->getEvaluated().keptPatchCount(level) : -1;
}

void ModelBFT::releaseEvaluation()
{
    // The entries stay in the map with their control points; only what they hold for evaluation is
    // freed, so pointers from getSurface remain valid.
    for (auto& kept : surfaces)
        kept.second->release();
}

size_t ModelBFT::getEvaluationBytes() const
{
    size_t bytes = 0;
    for (const auto& kept : surfaces)
        bytes += kept.second->getBytes();
    return bytes;
}

const SurfaceLayout& ModelBFT::getSurfaceLayout() const
{
    return preparation->getLayout();
}

// ---------------------------------------------------------------- read access

const ControlPoints* ModelBFT::findControlPoints(const SurfaceSettings& settings) const
{
    const auto found = points.find(keyOf(settings).controlPointKey());
    // Two tests are needed: the key may be absent, or present with null because its control points
    // failed. findSurface needs only the first.
    return found != points.end() && found->second ? &found->second->getPoints() : nullptr;
}

const KeptSurface* ModelBFT::findSurface(const SurfaceSettings& settings) const
{
    const auto found = surfaces.find(keyOf(settings));
    return found != surfaces.end() ? found->second.get() : nullptr;
}

const Model3D* ModelBFT::getMesh() const
{
    return preparation->getMesh();
}

const Model3D* ModelBFT::getSideMesh() const
{
    // Null also when the sides were tried and failed, since sidePreparation is set only on full
    // success.
    return sidePreparation ? sidePreparation->getMesh() : nullptr;
}

const PatchList& ModelBFT::getPatches() const
{
    return preparation->getPatches();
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
