// The culling of the surface's patches before the draw.
// - The cull pass on hand-made patch bounds: the cases where a test that is
//   not conservative (the view direction instead of the eye position, box
//   corners tested one by one, a closed surface seen from an eye that the
//   near plane cuts into it) would drop a patch that shows.
// - Which side cannot show, from the GL state, and whether a mesh is closed.
// - The picture: catalogue meshes drawn with culling on and off from whole,
//   close-up and inside views give the same pixels, except silhouette pixels
//   whose centre a wholly back-facing patch held (counted, a handful at most);
//   the culled frame evaluates only what can show, also when the view then
//   turns to show more of the same control points.

#include "CatalogueList.h"
#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "gpu/BufferTexture.h"
#include "mesh/Model3D.h"
#include "models/surface/ClosedSurface.h"
#include "models/surface/CullView.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/surface/KeptSurface.h"
#include "models/ModelBFT.h"
#include "models/surface/PatchCulling.h"
#include "models/surface/SurfaceResources.h"
#include "models/ViewSettings.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using ModelGLTestSupport::applyCamera;
using ModelGLTestSupport::Camera;
using ModelGLTestSupport::meshSphere;

namespace {

// ---------------------------------------------------------------- cull pass

struct PatchBounds {
    Vec3 low, high;
    float cosCone;
    Vec3 axis;
};

// A small box around centre, its triangles' normals within about 8 degrees of axis.
PatchBounds facing(Vec3 centre, Vec3 axis, float cosCone = 0.99f, float halfSize = 0.01f)
{
    const Vec3 half(halfSize, halfSize, halfSize);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    return {centre - half, centre + half, cosCone, axis / length};
}

// glFrustum(-1, 1, -1, 1, 1, 100) seen from the origin, looking down -z.
CullView frustumView(int hiddenSide, bool nearCheck)
{
    CullView view;
    const float n = 1.0f, f = 100.0f;
    const float clip[16] = {n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    std::copy(clip, clip + 16, view.clip);
    view.hiddenSide = hiddenSide;
    view.nearCheck = nearCheck;
    return view;
}

struct CullCase {
    const char* what;
    std::vector<PatchBounds> patches;
    int hiddenSide;
    bool nearCheck;
    std::vector<uint32_t> kept;
};

const Vec3 away(0, 0, -1);   // the winding normal of a patch straight ahead that faces away
const Vec3 toEye(0, 0, 1);

const CullCase cullCases[] = {
    {"a patch facing away from the eye is dropped, one facing it kept",
     {facing(Vec3(0, 0, -3), away), facing(Vec3(0, 0, -3), toEye)}, 1, false, {1}},
    {"the other side hidden", {facing(Vec3(0, 0, -3), away), facing(Vec3(0, 0, -3), toEye)}, -1, false, {0}},
    {"no side hidden: only the frustum", {facing(Vec3(0, 0, -3), away), facing(Vec3(0, 0, -3), toEye)}, 0, false,
     {0, 1}},
    // Its normal makes 60 degrees with the view direction, away from the
    // eye by that direction alone, but the eye sees its face from the side.
    {"the eye position decides, not the view direction", {facing(Vec3(2, 0, -3), Vec3(-0.866f, 0, -0.5f))}, 1,
     false, {0}},
    {"a cone of 90 degrees or more never faces away", {facing(Vec3(0, 0, -3), away, 0.0f)}, 1, false, {0}},
    {"no cone", {facing(Vec3(0, 0, -3), away, GpuLayout::cullNoCone)}, 1, false, {0}},
    // The box is as large as its distance: some of its points lie beside
    // the eye, where the face shows.
    {"a large box around a patch facing away", {facing(Vec3(0, 0, -3), away, 0.99f, 3.0f)}, 1, false, {0}},
    {"beside the frustum, behind the eye, beyond the far plane",
     {facing(Vec3(4, 0, -3), toEye), facing(Vec3(0, 0, 3), toEye), facing(Vec3(0, 0, -200), toEye),
      facing(Vec3(2.95f, 0, -3), toEye)},
     0, false, {3}},
    // Every corner of the box lies outside the frustum, each beyond another
    // plane, and the box holds the whole view.
    {"a box around the frustum", {{Vec3(-100, -100, -50), Vec3(100, 100, -2), 1.0f, toEye}}, 0, false, {0}},
    {"a closed surface wholly in front of the near plane hides its far side",
     {facing(Vec3(0, 0, -3), away), facing(Vec3(0.5f, 0, -3), toEye)}, 1, true, {1}},
    {"one patch reaching the near plane shows the far side of all",
     {facing(Vec3(0, 0, -3), away), facing(Vec3(0.5f, 0, -3), toEye), facing(Vec3(0, 0, -1.0f), toEye, 0.99f, 0.1f)},
     1, true, {0, 1, 2}},
};

// Runs the cull pass on the case's bounds, repeated (for more than one run of
// batches, so that the list's places cross runs), and reads back the list of
// the first patches of the batches kept and the draw's instance count.
std::vector<uint32_t> runCull(const CullCase& c, int copies, uint32_t& instances, int repeat)
{
    std::vector<float> texels;
    for (int r = 0; r < repeat; ++r)
        for (const PatchBounds& p : c.patches)
            texels.insert(texels.end(), {p.low.x, p.low.y, p.low.z, p.cosCone, p.high.x, p.high.y, p.high.z, 0.0f,
                                         p.axis.x, p.axis.y, p.axis.z, 0.0f});
    const uint32_t patches = uint32_t(c.patches.size() * repeat);
    BufferTexture bounds, list;
    const std::vector<uint32_t> garbage(PatchCulling::listWords(patches), 0xDEADu);
    if (!bounds.create(GL_RGBA32F, texels.size() * sizeof(float), texels.data())
        || !list.create(GL_R32UI, garbage.size() * sizeof(uint32_t), garbage.data()))
        return {};
    PatchCulling::runCull(SurfaceResources::instance()->programs()->cull, bounds, patches,
                          frustumView(c.hiddenSide, c.nearCheck), copies, 777, list);
    std::vector<uint32_t> words(garbage.size());
    glBindBuffer(GL_COPY_READ_BUFFER, list.getBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, words.size() * sizeof(uint32_t), words.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(words[0], 777u) << "the command's index count";
    instances = words[1];
    const uint32_t count = words[GpuLayout::cullCountWord];
    if (count > patches)
        return {};
    return std::vector<uint32_t>(words.begin() + GpuLayout::cullHeaderWords,
                                 words.begin() + GpuLayout::cullHeaderWords + count);
}

// ---------------------------------------------------------------- picture

// An offscreen colour and depth target.
struct ImageTarget : ModelGLTestSupport::OffscreenTarget {
    static const int size = 160;
    ImageTarget() : OffscreenTarget(size) {}
    std::vector<unsigned char> read() const { return OffscreenTarget::read(4); }
};

enum class State {
    cullFace,  // GL back-face culling on
    depth,     // back faces drawn, the depth test on
    wire,      // lines, GL back-face culling on (the wireframe overlay)
};

struct PictureCase {
    Camera camera;
    State state;
    // Skinning animation time, or still (the rest pose) when negative.
    float animationTime = -1.0f;
};


void applyState(State state)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    if (state == State::depth)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, state == State::wire ? GL_LINE : GL_FILL);
    const float light[4] = {0.3f, 0.5f, 1.0f, 0.0f}, white[4] = {1, 1, 1, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
}

void resetState()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}

// The frame of the model's surface with culling on or off.
std::vector<unsigned char> drawFrame(ModelBFT& model, const ImageTarget& target, ViewSettings settings,
                                     bool culling, const PictureCase& c, const Vec3& centre, float radius)
{
    settings.culling = culling;
    applyCamera(c.camera, centre, radius);
    applyState(c.state);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model.draw(0.0f, c.animationTime >= 0.0f, 0, 0.5f, false, &settings);
    std::vector<unsigned char> pixels = target.read();
    resetState();
    return pixels;
}

size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t count = 0;
    for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4)
        count += std::equal(a.begin() + p, a.begin() + p + 3, b.begin() + p) ? 0 : 1;
    return count;
}

size_t backgroundPixels(const std::vector<unsigned char>& pixels, const std::vector<unsigned char>& empty)
{
    return ImageTarget::size * ImageTarget::size - differingPixels(pixels, empty);
}

// The centre and half the diagonal of the mesh's bounding box.

// Silhouette pixels a wholly back-facing patch may hold where the front
// surface leaves the pixel's centre uncovered.
const size_t silhouetteAllowance = 6;

}  // namespace

class CullingGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        if (ModelBFT::availableRoute(ModelBFT::routeEvaluated) != ModelBFT::routeEvaluated || !SurfaceResources::instance()->programs())
            GTEST_SKIP() << "no compute shaders: the instanced route draws every patch";
    }

    // Every picture case of a mesh at a level; the list of the close-up view
    // keeps less than half the patches, and back faces are dropped.
    void comparePictures(const char* file, int level, const std::vector<PictureCase>& cases)
    {
        SCOPED_TRACE(std::string(file) + " level " + std::to_string(level));
        ModelBFT model;
        ASSERT_TRUE(model.load((std::string("content/models/") + file).c_str()));
        Vec3 centre;
        float radius = 0.0f;
        meshSphere(model, centre, radius);
        model.initAnimation();
        ViewSettings settings;
        settings.geometryKind = ViewSettings::GeometryBFT;
        settings.setLevel(level);
        ImageTarget target;
        ASSERT_TRUE(target.complete());
        const int patches = model.getPatchCount(&settings);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const std::vector<unsigned char> empty = target.read();
        for (const PictureCase& c : cases) {
            SCOPED_TRACE("camera " + std::to_string(int(c.camera)) + ", state " + std::to_string(int(c.state))
                         + ", time " + std::to_string(c.animationTime));
            // A draw of the case's pose first: the GPU passes it runs when the
            // pose changes leave the window's framebuffer bound.
            const bool animate = c.animationTime >= 0.0f;
            if (animate)
                model.updateAnimation(c.animationTime);
            settings.culling = false;
            model.draw(0.0f, animate, 0, 0.5f, false, &settings);
            target.bind();
            const std::vector<unsigned char> all = drawFrame(model, target, settings, false, c, centre, radius);
            // Evaluated anew for the culled frame: it evaluates what can show only.
            model.releaseEvaluation();
            const std::vector<unsigned char> culled = drawFrame(model, target, settings, true, c, centre, radius);
            const int kept = model.getKeptPatchCount(SurfaceSettings::of(settings), level);
            const EvaluatedSurface& evaluated = model.getSurface(SurfaceSettings::of(settings))->getEvaluated();
            const size_t differing = differingPixels(all, culled);
            std::printf("%s level %d camera %d state %d: %d of %d patches kept, %zu pixels differ\n", file, level,
                        int(c.camera), int(c.state), kept, patches, differing);
            if (c.camera == Camera::whole) {
                EXPECT_GT(backgroundPixels(all, empty), 0u) << "the view shows background";
                EXPECT_LT(backgroundPixels(all, empty), size_t(ImageTarget::size * ImageTarget::size))
                    << "the view shows the surface";
            }
            // GL drops what a culled patch holds anyway; without GL culling a
            // back-facing patch may own a silhouette pixel.
            EXPECT_LE(differing, c.state == State::depth ? silhouetteAllowance : 0u);
            ASSERT_GE(kept, 0);
            if (c.camera == Camera::close) {
                EXPECT_LT(kept, patches / 2);
                EXPECT_FALSE(evaluated.evaluatedInFull(level)) << "the patches out of view are not evaluated";
            } else if (c.camera == Camera::whole && c.state != State::depth) {
                EXPECT_LT(kept, patches);
            }
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

TEST_F(CullingGLTest, CullPassKeepsWhatCanShow)
{
    for (const CullCase& c : cullCases) {
        SCOPED_TRACE(c.what);
        uint32_t instances = 0;
        EXPECT_EQ(runCull(c, 1, instances, 1), c.kept);
        EXPECT_EQ(instances, c.kept.size());
        // Enough copies of the case's patches for several runs of the list,
        // in batches of one and of three patches (the last one shorter): a
        // batch is kept when one of its patches is.
        const int repeat = GpuLayout::cullChunk * 4 / int(c.patches.size()) + 1;
        const size_t patches = c.patches.size() * size_t(repeat);
        std::vector<bool> keptPatch(patches, false);
        for (int r = 0; r < repeat; ++r)
            for (uint32_t k : c.kept)
                keptPatch[r * c.patches.size() + k] = true;
        for (int copies : {1, 3}) {
            std::vector<uint32_t> expected;
            for (size_t first = 0; first < patches; first += size_t(copies))
                if (std::find(keptPatch.begin() + first, keptPatch.begin() + std::min(first + copies, patches), true)
                    != keptPatch.begin() + std::min(first + copies, patches))
                    expected.push_back(uint32_t(first));
            EXPECT_EQ(runCull(c, copies, instances, repeat), expected) << copies << " copies";
            EXPECT_EQ(instances, expected.size());
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(CullViewTest, HiddenSideFollowsTheGLState)
{
    const struct {
        bool cullFace;
        GLenum mode, front;
        bool mirrored, depthTest;
        int surfaceSide;
        int hidden;
        bool nearCheck;
    } cases[] = {
        {true, GL_BACK, GL_CCW, false, true, 0, 1, false},
        {true, GL_FRONT, GL_CCW, false, true, 0, -1, false},
        {true, GL_BACK, GL_CW, false, false, 0, -1, false},
        {true, GL_BACK, GL_CCW, true, false, 0, -1, false},   // a mirroring modelview turns the winding
        {true, GL_FRONT, GL_CW, true, false, 0, -1, false},
        {true, GL_FRONT_AND_BACK, GL_CCW, false, true, 1, 0, false},
        {false, GL_BACK, GL_CCW, false, true, 1, 1, true},  // closed: the far side, while the eye is outside
        {false, GL_BACK, GL_CCW, true, true, -1, -1, true},  // facing away does not depend on mirroring
        {false, GL_BACK, GL_CCW, false, true, 0, 0, false},  // open: both sides show
        {false, GL_BACK, GL_CCW, false, false, 1, 0, false},  // no depth test: the far side paints over
    };
    for (const auto& c : cases) {
        bool nearCheck = !c.nearCheck;
        EXPECT_EQ(CullView::hiddenSideFor(c.cullFace, c.mode, c.front, c.mirrored, c.depthTest, c.surfaceSide,
                                          nearCheck),
                  c.hidden)
            << c.cullFace << " " << c.mode << " " << c.front << " " << c.mirrored << " " << c.depthTest;
        EXPECT_EQ(nearCheck, c.nearCheck);
    }
}

TEST(ClosedSurfaceTest, ClosedAndWindingSide)
{
    // A tetrahedron wound outward, and variations of it.
    const std::vector<Vec3> corners = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    const std::vector<uint32_t> outward = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    std::vector<uint32_t> inward(outward);
    for (size_t t = 0; t < inward.size(); t += 3)
        std::swap(inward[t + 1], inward[t + 2]);
    std::vector<uint32_t> oneFlipped(outward);
    std::swap(oneFlipped[1], oneFlipped[2]);
    const std::vector<uint32_t> open(outward.begin(), outward.end() - 3);
    std::vector<Vec3> twoCorners(corners);
    for (const Vec3& p : corners)
        twoCorners.push_back(p + Vec3(5, 0, 0));
    std::vector<uint32_t> twoParts(outward), twoMixed(outward);
    for (uint32_t v : outward)
        twoParts.push_back(v + 4);
    for (uint32_t v : inward)
        twoMixed.push_back(v + 4);
    const struct {
        const char* what;
        std::vector<uint32_t> indices;
        const std::vector<Vec3>& positions;
        int side;
    } cases[] = {
        {"outward", outward, corners, 1},
        {"inward", inward, corners, -1},
        {"one triangle flipped", oneFlipped, corners, 0},
        {"one triangle missing", open, corners, 0},
        {"two parts, both outward", twoParts, twoCorners, 1},
        {"two parts wound differently", twoMixed, twoCorners, 0},
        {"an index outside the positions", {0, 1, 9}, corners, 0},
        {"no triangles", {}, corners, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClosedSurface::windingSide(c.indices, c.positions), c.side) << c.what;
    }
}

// The culling switch applies from PatchCulling::firstLevel on: below it the
// draw takes every patch (no list is made), above it a list; the picture is
// the same either way.
TEST_F(CullingGLTest, CullingAppliesFromItsFirstLevel)
{
    const PictureCase view = {Camera::whole, State::cullFace};
    for (const char* file : {"cube_quad.obj", "teapot.obj"}) {
        ModelBFT model;
        ASSERT_TRUE(model.load((std::string("content/models/") + file).c_str()));
        Vec3 centre;
        float radius = 0.0f;
        meshSphere(model, centre, radius);
        ImageTarget target;
        ASSERT_TRUE(target.complete());
        for (int level = 0; level < GpuLayout::levelCount; ++level) {
            SCOPED_TRACE(std::string(file) + " level " + std::to_string(level));
            ViewSettings settings;
            settings.geometryKind = ViewSettings::GeometryBFT;
            settings.setLevel(level);
            settings.culling = false;
            model.draw(0.0f, false, 0, 0.5f, false, &settings);
            target.bind();
            const std::vector<unsigned char> all =
                drawFrame(model, target, settings, false, view, centre, radius);
            const std::vector<unsigned char> culled =
                drawFrame(model, target, settings, true, view, centre, radius);
            EXPECT_EQ(differingPixels(all, culled), 0u);
            if (level < PatchCulling::firstLevel)
                EXPECT_EQ(model.getKeptPatchCount(SurfaceSettings::of(settings), level), -1);
            else
                EXPECT_GE(model.getKeptPatchCount(SurfaceSettings::of(settings), level), 0);
        }
    }
}

// Every catalogue mesh at level 2; the smaller ones, a closed and an open
// one, at level 4 too. The skinned poses follow a still view of the same
// camera: a list kept from the rest pose would show.
TEST_F(CullingGLTest, PictureIsTheSameWithCulling)
{
    const std::vector<PictureCase> level2 = {{Camera::whole, State::cullFace},
                                             {Camera::whole, State::depth},
                                             {Camera::whole, State::depth, 0.6f},
                                             {Camera::close, State::depth},
                                             {Camera::close, State::depth, 1.3f},
                                             {Camera::inside, State::depth}};
    for (const catalogue::Entry& entry : catalogue::entries)
        comparePictures(entry.file, 2, level2);
    const std::vector<PictureCase> level4 = {{Camera::whole, State::depth},
                                             {Camera::whole, State::wire},
                                             {Camera::close, State::cullFace},
                                             {Camera::inside, State::depth}};
    for (const char* file : {"cube_quad.obj", "sphereval5.obj", "teapot.obj"})
        comparePictures(file, 4, level4);
}

// One still pose seen close up, whole and from inside, culled, after one
// evaluation: each view evaluates what it adds to the ones before, and each
// frame is the frame of every patch evaluated.
TEST_F(CullingGLTest, EvaluationFollowsTheView)
{
    const int level = 3;
    const Camera cameras[3] = {Camera::close, Camera::whole, Camera::inside};
    for (const char* file : {"sphereval5.obj", "teapot.obj"}) {
        SCOPED_TRACE(file);
        ModelBFT model;
        ASSERT_TRUE(model.load((std::string("content/models/") + file).c_str()));
        Vec3 centre;
        float radius = 0.0f;
        meshSphere(model, centre, radius);
        model.initAnimation();
        ViewSettings settings;
        settings.geometryKind = ViewSettings::GeometryBFT;
        settings.setLevel(level);
        settings.culling = false;
        model.draw(0.0f, false, 0, 0.5f, false, &settings);
        ImageTarget target;
        ASSERT_TRUE(target.complete());
        target.bind();
        std::vector<unsigned char> all[3];
        for (int k = 0; k < 3; ++k)
            all[k] = drawFrame(model, target, settings, false, {cameras[k], State::cullFace}, centre, radius);
        model.releaseEvaluation();
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("camera " + std::to_string(int(cameras[k])));
            const std::vector<unsigned char> culled =
                drawFrame(model, target, settings, true, {cameras[k], State::cullFace}, centre, radius);
            EXPECT_EQ(differingPixels(all[k], culled), 0u);
            const EvaluatedSurface& evaluated = model.getSurface(SurfaceSettings::of(settings))->getEvaluated();
            EXPECT_FALSE(evaluated.evaluatedInFull(level));
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
