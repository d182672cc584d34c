// The adaptive draw (a level per patch from its size in the window) against
// the uniform draw of its cap level, on the evaluated route.
// - Pictures: catalogue meshes seen whole (most patches below the cap) and
//   close up (most at the cap): few of the pixels the surface covers differ.
// - Watertight: closed convex meshes with a coarse pixels-per-edge (many
//   patches meet neighbours of other levels), culling on so that a crack
//   would show the background: no background pixel lies between two surface
//   pixels of its row or column.
// - The triangles drawn: fewer than the cap's seen whole, every kept patch
//   at the cap with a pixels-per-edge below any patch's size.
// - The pass itself on hand-made bounds and edges: each patch's level from
//   its size, each edge at the least level of the kept patches on it, the
//   lists per level padded to whole instances, the commands.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "gpu/BufferTexture.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/PatchCulling.h"
#include "models/surface/SurfaceResources.h"
#include "models/ViewSettings.h"
#include "prep/PatchList.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using ModelGLTestSupport::applyCamera;
using ModelGLTestSupport::Camera;
using ModelGLTestSupport::meshSphere;

namespace {

const int imageSize = 320;




// The frame of the model's surface, depth-tested, back faces drawn (so the
// culling drops the far side of a closed mesh), lit by one light.
std::vector<unsigned char> drawFrame(ModelBFT& model, const ModelGLTestSupport::OffscreenTarget& target,
                                     const ViewSettings& settings, Camera camera, const Vec3& centre, float radius)
{
    applyCamera(camera, centre, radius);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    const float light[4] = {0.3f, 0.5f, 1.0f, 0.0f}, white[4] = {1, 1, 1, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model.draw(0.0f, false, 0, 0.5f, false, &settings);
    std::vector<unsigned char> pixels = target.read(4);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    return pixels;
}

// The surface writes alpha 1 wherever it covers a pixel; the clear leaves 0.
bool covered(const std::vector<unsigned char>& pixels, int x, int y)
{
    return pixels[4 * (size_t(y) * imageSize + size_t(x)) + 3] != 0;
}

int greyDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, size_t pixel)
{
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(int(a[4 * pixel + c]) - int(b[4 * pixel + c])));
    return most;
}

// Background pixels between two covered pixels of their row or column: the
// background seen through a crack (a convex mesh's silhouette has none).
int crackPixels(const std::vector<unsigned char>& pixels)
{
    int cracks = 0;
    for (int y = 1; y + 1 < imageSize; ++y)
        for (int x = 1; x + 1 < imageSize; ++x)
            if (!covered(pixels, x, y)
                && ((covered(pixels, x - 1, y) && covered(pixels, x + 1, y))
                    || (covered(pixels, x, y - 1) && covered(pixels, x, y + 1))))
                ++cracks;
    return cracks;
}

void savePicture(const std::vector<unsigned char>& pixels, const std::string& name)
{
    const std::string path = testing::TempDir() + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", imageSize, imageSize);
    for (int y = imageSize - 1; y >= 0; --y)
        for (int x = 0; x < imageSize; ++x)
            std::fwrite(&pixels[4 * (size_t(y) * imageSize + size_t(x))], 1, 3, file);
    std::fclose(file);
    std::printf("saved %s\n", path.c_str());
}

struct PictureCase {
    const char* file;
    int level;
    Camera camera;
};

const PictureCase pictureCases[] = {
    {"bigguy_00_quad.obj", 4, Camera::whole}, {"bigguy_00_quad.obj", 4, Camera::close},
    {"teapot.obj", 3, Camera::whole},          {"teapot.obj", 3, Camera::close},
    {"head_quad.obj", 3, Camera::whole},       {"monsterfrog_mapped_00_quad.obj", 4, Camera::whole},
    // Sharp edges and corners for good: the side and corner normals drawn adaptively.
    {"../creases/machined_block.obj", 3, Camera::whole},
};

struct WatertightCase {
    const char* file;
    float pixelsPerEdge;
};

const WatertightCase watertightCases[] = {
    {"sphereval5.obj", 4.0f}, {"sphereval5.obj", 16.0f}, {"cube_quad.obj", 6.0f}, {"cube_quad.obj", 16.0f},
    {"geosphere.obj", 9.0f},  {"geosphere.obj", 16.0f}};

}  // namespace

class AdaptiveGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        const SurfaceResources::Programs* programs = SurfaceResources::instance()->programs();
        if (ModelBFT::availableRoute(ModelBFT::routeEvaluated) != ModelBFT::routeEvaluated || !programs
            || !programs->adaptiveDrawing)
            GTEST_SKIP() << "no compute shaders: every patch is drawn at the view's level";
        target.reset(new ModelGLTestSupport::OffscreenTarget(imageSize));
        ASSERT_TRUE(target->complete());
    }

    bool load(ModelBFT& model, const char* file, Vec3& centre, float& radius)
    {
        if (!model.load((std::string("content/models/") + file).c_str()))
            return false;
        meshSphere(model, centre, radius);
        // A first draw runs the GPU passes, which leave the window's
        // framebuffer bound.
        const ViewSettings settings = settingsAt(0);
        model.draw(0.0f, false, 0, 0.5f, false, &settings);
        target->bind();
        return true;
    }

    static ViewSettings settingsAt(int level)
    {
        ViewSettings settings;
        settings.geometryKind = ViewSettings::GeometryBFT;
        settings.setLevel(level);
        return settings;
    }

    // Made once the context is there.
    std::unique_ptr<ModelGLTestSupport::OffscreenTarget> target;
};

// At most 0.5 % of the covered pixels differ by more than 4 grey levels:
// a patch drawn below the cap has vertices of the cap surface with their
// normals, and its triangles are at most two pixels long, so shading and
// silhouette differ by a fraction of a pixel.
TEST_F(AdaptiveGLTest, PictureMatchesTheCapLevel)
{
    for (const PictureCase& c : pictureCases) {
        SCOPED_TRACE(std::string(c.file) + " level " + std::to_string(c.level) + " camera "
                     + std::to_string(int(c.camera)));
        ModelBFT model;
        Vec3 centre;
        float radius = 0.0f;
        ASSERT_TRUE(load(model, c.file, centre, radius));
        ViewSettings settings = settingsAt(c.level);
        const std::vector<unsigned char> uniform = drawFrame(model, *target, settings, c.camera, centre, radius);
        settings.adaptive = true;
        const std::vector<unsigned char> adaptive = drawFrame(model, *target, settings, c.camera, centre, radius);
        const long long drawn = model.getAdaptiveTriangleCount(settings);
        size_t surface = 0, differing = 0;
        for (size_t p = 0; p < size_t(imageSize) * imageSize; ++p) {
            if (uniform[4 * p + 3] == 0 && adaptive[4 * p + 3] == 0)
                continue;
            ++surface;
            differing += greyDifference(uniform, adaptive, p) > 4 || uniform[4 * p + 3] != adaptive[4 * p + 3];
        }
        std::printf("%s level %d camera %d: %lld of %d triangles drawn, %zu of %zu covered pixels differ\n",
                    c.file, c.level, int(c.camera), drawn, model.getGpuTriangleCount(&settings), differing,
                    surface);
        ASSERT_GT(surface, size_t(imageSize));
        EXPECT_LE(differing, surface / 200);
        EXPECT_GT(drawn, 0);
        if (c.camera == Camera::whole) {
            EXPECT_LT(drawn, model.getGpuTriangleCount(&settings)) << "patches below the cap";
        }
        if (HasFailure()) {
            savePicture(uniform, "adaptive_uniform");
            savePicture(adaptive, "adaptive_adaptive");
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(AdaptiveGLTest, ClosedMeshesStayWatertight)
{
    for (const WatertightCase& c : watertightCases) {
        SCOPED_TRACE(std::string(c.file) + " pixels per edge " + std::to_string(c.pixelsPerEdge));
        ModelBFT model;
        Vec3 centre;
        float radius = 0.0f;
        ASSERT_TRUE(load(model, c.file, centre, radius));
        ViewSettings settings = settingsAt(4);
        settings.adaptive = true;
        settings.pixelsPerEdge = c.pixelsPerEdge;
        for (Camera camera : {Camera::whole, Camera::close}) {
            const std::vector<unsigned char> pixels = drawFrame(model, *target, settings, camera, centre, radius);
            const int cracks = crackPixels(pixels);
            std::printf("%s, %.1f pixels per edge, camera %d: %lld triangles, %d crack pixels\n", c.file,
                        c.pixelsPerEdge, int(camera), model.getAdaptiveTriangleCount(settings), cracks);
            EXPECT_EQ(cracks, 0);
            if (cracks > 0)
                savePicture(pixels, "adaptive_cracks");
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// With a pixels-per-edge far below any patch's size every kept patch takes
// the cap: the adaptive draw is the culled uniform draw, the same pixels
// but for the silhouette pixels of patches the uniform draw takes in batches.
TEST_F(AdaptiveGLTest, TinyEdgesDrawTheCapEverywhere)
{
    ModelBFT model;
    Vec3 centre;
    float radius = 0.0f;
    ASSERT_TRUE(load(model, "cube_quad.obj", centre, radius));
    ViewSettings settings = settingsAt(2);
    const std::vector<unsigned char> uniform = drawFrame(model, *target, settings, Camera::close, centre, radius);
    settings.adaptive = true;
    settings.pixelsPerEdge = 0.5f;
    const std::vector<unsigned char> adaptive = drawFrame(model, *target, settings, Camera::close, centre, radius);
    size_t differing = 0;
    for (size_t p = 0; p < size_t(imageSize) * imageSize; ++p)
        differing += greyDifference(uniform, adaptive, p) > 0;
    // The uniform draw takes whole batches of patches, the adaptive one only
    // the patches kept: a wholly back-facing patch of a kept batch may hold a
    // silhouette pixel whose centre the front leaves uncovered.
    EXPECT_LE(differing, 6u);
    EXPECT_EQ(model.getAdaptiveTriangleCount(settings) % 16, 0) << "whole level-2 patches only";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Four patches seen through glFrustum(-1, 1, -1, 1, 1, 100) from the origin
// in a 200 x 200 window, boxes of half size h at z = -3: the projected
// diagonal is sqrt(2) 200 h / (3 - h) pixels, 0.95 for h = 0.01 (level 0),
// 4.8 for 0.05 (level 2, at most 2 pixels from there), 20.2 for 0.2 (level
// 4, the cap); the fourth lies beside the frustum. Edges: patch 0 has 0 1 2,
// patch 1 has 2 3 4, patch 2 has 4 5 0, patch 3 has 5 6 7.
TEST_F(AdaptiveGLTest, PassGivesLevelsAndLeastEdgeLevels)
{
    const float halves[4] = {0.01f, 0.05f, 0.2f, 0.2f};
    const float xs[4] = {0.0f, 0.5f, -0.5f, 10.0f};
    std::vector<float> texels;
    for (int p = 0; p < 4; ++p) {
        const float h = halves[p];
        texels.insert(texels.end(), {xs[p] - h, -h, -3.0f - h, 0.99f, xs[p] + h, h, -3.0f + h, 0.0f, 0, 0, 1, 0});
    }
    const std::vector<uint32_t> records = {0, 1, 2, 0, 1, 2, 0, 1, 2, 2, 3, 4, 0, 1, 2, 4, 5, 0, 0, 1, 2, 5, 6, 7};
    BufferTexture bounds, drawRecords, list;
    PatchCulling::AdaptiveInputs inputs;
    inputs.drawRecords = &drawRecords;
    inputs.edgeCount = 8;
    for (int level = 0; level < GpuLayout::levelCount; ++level) {
        inputs.copies[level] = level == 0 ? 3 : 1;
        inputs.stripLengths[level] = 10 + level;
    }
    const std::vector<uint32_t> garbage(PatchCulling::adaptiveListWords(4, inputs.edgeCount), 0xDEADu);
    ASSERT_TRUE(bounds.create(GL_RGBA32F, texels.size() * sizeof(float), texels.data()));
    ASSERT_TRUE(drawRecords.create(GL_RGB32UI, records.size() * sizeof(uint32_t), records.data()));
    ASSERT_TRUE(list.create(GL_R32UI, garbage.size() * sizeof(uint32_t), garbage.data()));
    PatchCulling::AdaptiveView view;
    const float n = 1.0f, f = 100.0f;
    const float clip[16] = {n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    std::copy(clip, clip + 16, view.view.clip);
    view.viewport[0] = view.viewport[1] = 200;
    PatchCulling::runAdaptive(SurfaceResources::instance()->programs()->adaptiveCull, bounds, 4, 4, view, inputs,
                              list);
    std::vector<uint32_t> words(garbage.size());
    glBindBuffer(GL_COPY_READ_BUFFER, list.getBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, words.size() * sizeof(uint32_t), words.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);

    const auto word = [](uint32_t own, uint32_t e0, uint32_t e1, uint32_t e2) {
        const int bits = GpuLayout::adaptiveFieldBits;
        return own | e0 << bits | e1 << (2 * bits) | e2 << (3 * bits) | GpuLayout::adaptiveKept;
    };
    const std::vector<uint32_t> patchWords(words.begin() + GpuLayout::adaptiveHeaderWords,
                                           words.begin() + GpuLayout::adaptiveHeaderWords + 4);
    EXPECT_EQ(patchWords, (std::vector<uint32_t>{word(0, 0, 0, 0), word(2, 0, 2, 2), word(4, 2, 4, 0), 0u}));
    const uint32_t expectedCounts[GpuLayout::levelCount] = {1, 0, 1, 0, 1};
    const std::vector<std::vector<uint32_t>> expectedLists = {
        {0, GpuLayout::adaptiveNoPatch, GpuLayout::adaptiveNoPatch}, {}, {1}, {}, {2}};
    for (int level = 0; level < GpuLayout::levelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const uint32_t* command = &words[size_t(GpuLayout::adaptiveCommandWords) * level];
        EXPECT_EQ(command[0], uint32_t(10 + level)) << "index count";
        EXPECT_EQ(command[1], expectedCounts[level]) << "instances";
        EXPECT_EQ(words[GpuLayout::adaptiveCountWord + level], expectedCounts[level]);
        const uint32_t start = words[GpuLayout::adaptiveStartWord + level];
        ASSERT_LE(start + expectedLists[level].size(), words.size());
        EXPECT_EQ(std::vector<uint32_t>(words.begin() + start, words.begin() + start + expectedLists[level].size()),
                  expectedLists[level]);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
