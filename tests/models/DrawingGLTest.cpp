// The frame entry points of the models: the counts of the statistics, what a
// draw call runs (null settings: nothing; the overlay pass: no capture and no
// GPU step), and an image of the drawn surface: a closed mesh at level 2 with
// front faces white and back faces red shows no red inside its silhouette
// (a crack, a misplaced vertex or a flipped winding would).

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "PpmImage.h"
#include "gpu/DataAsTexture.h"
#include "gpu/FBOPackage.h"
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "models/surface/ControlPoints.h"
#include "models/surface/KeptSurface.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"
#include "models/ShaderPool.h"
#include "models/SkinningData.h"
#include "models/ViewSettings.h"
#include "gpu/ProgramObject.h"
#include "gpu/ShaderPackage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ModelGLTestSupport;

namespace {

ViewSettings surfaceSettings(int level, bool withoutSuSh = true)
{
    ViewSettings settings;
    settings.geometryKind = ViewSettings::GeometryBFT;
    settings.setLevel(level);
    settings.firstStepWithoutSuSh = withoutSuSh;
    return settings;
}

// An offscreen colour and depth target for the image check.
struct ImageTarget : ModelGLTestSupport::OffscreenTarget {
    static const int size = 128;
    ImageTarget() : OffscreenTarget(size) {}
    std::vector<unsigned char> read() const { return OffscreenTarget::read(3); }
};

// Light and material so that a face shows exactly the material's ambient colour.
void useFlatColour(float r, float g, float b)
{
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, colour[4] = {r, g, b, 1};
    const float direction[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
}

// An orthographic view of the mesh's bounding diagonal, tilted 35 degrees
// about x so that both the top and the front of the meshes show.
void viewTilted(const std::vector<Vec3>& positions)
{
    const float radius = 0.35f * diagonal(positions);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-radius, radius, -radius, radius, -4.0f * radius, 4.0f * radius);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

class DrawingGLTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(requireGLContext()); }
};

TEST_F(DrawingGLTest, CountsFollowPatchesAndLevel)
{
    const TestMesh mesh = TestMeshes::closedDisc(5);
    std::unique_ptr<ModelBFT> surface = loadBFT(mesh);
    ModelCoarse coarse;
    ASSERT_TRUE(surface);
    ASSERT_TRUE(coarse.load(writeObj(mesh).c_str()));
    const int triangles = int(mesh.triangleCount());
    for (int level = 0; level <= 4; ++level) {
        const ViewSettings settings = surfaceSettings(level);
        EXPECT_EQ(surface->getPatchCount(&settings), 4 * triangles);
        EXPECT_EQ(surface->getGpuTriangleCount(&settings), 4 * triangles << (2 * level)) << level;
        EXPECT_EQ(coarse.getPatchCount(&settings), triangles);
        EXPECT_EQ(coarse.getGpuTriangleCount(&settings), triangles);
    }
    EXPECT_EQ(surface->getPatchCount(nullptr), 0);
    EXPECT_EQ(surface->getGpuTriangleCount(nullptr), 0);
    EXPECT_EQ(coarse.getPatchCount(nullptr), 0);
    EXPECT_EQ(coarse.getGpuTriangleCount(nullptr), 0);
    ModelBFT empty;
    const ViewSettings settings = surfaceSettings(2);
    EXPECT_EQ(empty.getPatchCount(&settings), 0);
    EXPECT_EQ(empty.getGpuTriangleCount(&settings), 0);
}

// Which passes a draw call runs, seen in the vertex textures of the control
// points the draw's settings name: a sentinel survives the passes that are
// skipped.
TEST_F(DrawingGLTest, DrawRunsThePassesItShould)
{
    std::unique_ptr<ModelBFT> model = loadBFT(TestMeshes::closedDisc(4));
    ASSERT_TRUE(model);
    const size_t v0 = model->getMesh()->positions.size();
    const size_t v1 = size_t(model->getLevel1VertexCount());
    const float sentinel = 7.0f;
    const ViewSettings settings = surfaceSettings(1);
    const ControlPoints& points = model->getSurfacePoints(SurfaceSettings::of(settings))->getPoints();

    fillTexture(points.getPositions0(), sentinel);
    fillTexture(points.getPositions1(), sentinel);
    model->draw(0.0f, false, 0, 0.5f, false, nullptr);
    EXPECT_TRUE(allEqual(readTexture(points.getPositions0(), v0), sentinel));
    model->draw(0.0f, false, 0, 0.5f, true, &settings);
    EXPECT_TRUE(allEqual(readTexture(points.getPositions0(), v0), sentinel));
    EXPECT_TRUE(allEqual(readTexture(points.getPositions1(), v1), sentinel));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The filled pass runs the capture and the step (both normal routes).
    for (bool withoutSuSh : {true, false}) {
        const ViewSettings filled = surfaceSettings(1, withoutSuSh);
        const ControlPoints& used = model->getSurfacePoints(SurfaceSettings::of(filled))->getPoints();
        fillTexture(used.getPositions1(), sentinel);
        fillTexture(used.getNormals1(), sentinel);
        model->draw(0.0f, false, 0, 0.5f, false, &filled);
        EXPECT_EQ(readTexture(used.getPositions0(), v0), model->getMesh()->positions);
        EXPECT_FALSE(allEqual(readTexture(used.getPositions1(), 1), sentinel));
        EXPECT_FALSE(allEqual(readTexture(used.getNormals1(), 1), sentinel));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Two views of one model with different crease settings: each draws its own
// kept surface from its own control points, and once both are current a
// still frame of both runs no capture or step (the generation of every set
// of control points stays) and builds nothing.
TEST_F(DrawingGLTest, TwoViewsWithTheirOwnSettingsRecomputeNothingInAStillFrame)
{
    TestMesh tagged = TestMeshes::creasedSet()[3];
    std::unique_ptr<ModelBFT> model = loadBFT(tagged);
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->getMesh()->sharpness.empty());
    ViewSettings views[2] = {surfaceSettings(2), surfaceSettings(2)};
    views[1].creases = false;
    const auto generations = [&] {
        std::vector<unsigned> counts;
        for (const ViewSettings& view : views)
            counts.push_back(model->getSurfacePoints(SurfaceSettings::of(view))->getPoints().getGeneration());
        return counts;
    };
    for (const ViewSettings& view : views)
        model->draw(0.0f, false, 0, 0.5f, false, &view);
    const std::vector<unsigned> first = generations();
    EXPECT_NE(first[0], 0u);
    EXPECT_NE(first[1], 0u);
    EXPECT_NE(&model->getSurfacePoints(SurfaceSettings::of(views[0]))->getPoints(),
              &model->getSurfacePoints(SurfaceSettings::of(views[1]))->getPoints());
    const size_t surfaces = model->getSurfaceCount();
    EXPECT_EQ(surfaces, 2u);
    for (int frame = 0; frame < 3; ++frame)
        for (const ViewSettings& view : views) {
            model->draw(0.0f, false, 0, 0.5f, false, &view);
            model->draw(0.0f, false, 0, 0.5f, true, &view);
        }
    EXPECT_EQ(generations(), first);
    EXPECT_EQ(model->getSurfaceCount(), surfaces);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A pass run from outside makes the next draw compute its points again.
    model->getSurfacePoints(SurfaceSettings::of(views[1]))->getPoints().capture(true);
    const unsigned afterPass = generations()[1];
    model->draw(0.0f, false, 0, 0.5f, false, &views[1]);
    EXPECT_GT(generations()[1], afterPass);
    EXPECT_EQ(generations()[0], first[0]);
}

TEST_F(DrawingGLTest, ClosedSurfaceShowsNoBackFace)
{
    std::unique_ptr<ModelBFT> model = loadBFT(TestMeshes::closedDisc(5));
    ASSERT_TRUE(model);
    // The GPU passes return to the window's framebuffer; the image is drawn
    // afterwards from their level-1 textures, as the overlay pass draws.
    const ViewSettings settings = surfaceSettings(2);
    model->updateControlPoints(SurfaceSettings::of(settings), false);
    ImageTarget target;
    ASSERT_TRUE(target.complete());
    viewTilted(model->getMesh()->positions);
    glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);

    // Null settings draw nothing.
    model->draw(0.0f, false, 0, 0.5f, true, nullptr);
    const std::vector<unsigned char> empty = target.read();
    size_t background = 0;
    for (size_t p = 0; p + 2 < empty.size(); p += 3)
        background += empty[p] == 0 && empty[p + 1] == 0 && empty[p + 2] == 255 ? 1 : 0;
    EXPECT_EQ(background, empty.size() / 3);

    glCullFace(GL_FRONT);
    useFlatColour(1.0f, 0.0f, 0.0f);
    model->draw(0.0f, false, 0, 0.5f, true, &settings);
    glCullFace(GL_BACK);
    useFlatColour(1.0f, 1.0f, 1.0f);
    model->draw(0.0f, false, 0, 0.5f, true, &settings);
    const std::vector<unsigned char> pixels = target.read();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int red = 0, white = 0;
    for (size_t p = 0; p + 2 < pixels.size(); p += 3) {
        const int r = pixels[p], g = pixels[p + 1], b = pixels[p + 2];
        red += r > 128 && g < 128 && b < 128 ? 1 : 0;
        white += r > 128 && g > 128 && b > 128 ? 1 : 0;
    }
    // No threshold on red: a single back-face pixel inside the silhouette is
    // a hole. The surface covers a good part of the square view.
    EXPECT_EQ(red, 0);
    EXPECT_GT(white, ImageTarget::size * ImageTarget::size / 8);
    if (HasFailure()) {
        const std::string path = testing::TempDir() + "veltria_closed_surface.ppm";
        testsupport::savePpm(testsupport::fromBottomUpRgb(pixels, ImageTarget::size, ImageTarget::size), path);
        std::printf("Image saved to %s\n", path.c_str());
    }
}

// The coarse mesh draws flat (immediate mode) and skinned (buffers and the
// bone matrices) into the same silhouette at the rest pose.
TEST_F(DrawingGLTest, CoarseModelDrawsFlatAndSkinned)
{
    const TestMesh mesh = TestMeshes::closedDisc(6);
    ModelCoarse coarse;
    ASSERT_TRUE(coarse.load(writeObj(mesh).c_str()));
    ASSERT_TRUE(coarse.initAnimation());
    ASSERT_NE(coarse.getAnimation(), nullptr);
    coarse.updateAnimation(0.0f);
    ViewSettings settings;
    settings.geometryKind = ViewSettings::GeometryCoarse;

    ImageTarget target;
    ASSERT_TRUE(target.complete());
    viewTilted(coarse.getMesh()->positions);
    useFlatColour(1.0f, 1.0f, 1.0f);
    std::vector<unsigned char> images[2];
    for (int skinned = 0; skinned < 2; ++skinned) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        coarse.draw(0.0f, skinned == 1, 0, 0.5f, false, &settings);
        images[skinned] = target.read();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    int covered = 0, differing = 0;
    for (size_t p = 0; p < images[0].size(); p += 3) {
        covered += images[0][p] > 128 ? 1 : 0;
        differing += (images[0][p] > 128) != (images[1][p] > 128) ? 1 : 0;
    }
    EXPECT_GT(covered, ImageTarget::size * ImageTarget::size / 8);
    EXPECT_EQ(differing, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// Tagged edges show over the coarse mesh in their own colour (red where
// infinitely sharp, orange where semi-sharp), flat and skinned, on the faces
// in front under a strict depth test; with the view's creases off none do.
TEST_F(DrawingGLTest, CoarseModelMarksTaggedEdgesUnlessCreasesAreOff)
{
    const TestMesh disc = TestMeshes::closedDisc(6);
    std::unique_ptr<Model3D> read(ModelLoader::instance()->createModel(writeObj(disc)));
    ASSERT_TRUE(read);
    ImageTarget target;
    ASSERT_TRUE(target.complete());
    viewTilted(read->positions);
    useFlatColour(1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    struct Case {
        float sharpness;
        bool skinned;
        bool creases;
        int red;     // pixels of the infinitely sharp colour: 0 or some
        int orange;  // pixels of the semi-sharp colour: 0 or some
    };
    const Case cases[] = {
        {SharpnessTags::infinite, false, true, 1, 0}, {SharpnessTags::infinite, true, true, 1, 0},
        {1.5f, false, true, 0, 1},                    {1.5f, true, true, 0, 1},
        {SharpnessTags::infinite, false, false, 0, 0}, {1.5f, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sharpness " + std::to_string(c.sharpness) + (c.skinned ? " skinned" : " flat") +
                     (c.creases ? "" : " creases off"));
        Model3D tagged;
        read->copyGeometryTo(tagged);
        for (size_t t = 0; t + 2 < tagged.indices.size(); t += 3)
            for (int i = 0; i < 3; ++i)
                tagged.sharpness.edges.push_back(
                    SharpEdge{tagged.indices[t + i], tagged.indices[t + (i + 1) % 3], c.sharpness});
        ModelCoarse coarse;
        ASSERT_TRUE(coarse.load(tagged));
        ASSERT_TRUE(coarse.initAnimation());
        coarse.updateAnimation(0.0f);
        ViewSettings settings;
        settings.geometryKind = ViewSettings::GeometryCoarse;
        settings.creases = c.creases;

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        coarse.draw(0.0f, c.skinned, 0, 0.5f, false, &settings);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<unsigned char> image = target.read();
        int red = 0, orange = 0, shaded = 0;
        for (size_t p = 0; p + 2 < image.size(); p += 3) {
            const int r = image[p], g = image[p + 1], b = image[p + 2];
            red += (r > 150 && g < 60 && b < 60) ? 1 : 0;
            orange += (r > 150 && g > 90 && g < 200 && b < 60) ? 1 : 0;
            shaded += (b > 60) ? 1 : 0;
        }
        // Every edge marked: lines three pixels wide over a mesh that fills
        // an eighth of the image cover some hundreds of pixels.
        EXPECT_EQ(red > 100, c.red == 1) << red;
        EXPECT_EQ(orange > 100, c.orange == 1) << orange;
        EXPECT_GT(shaded, ImageTarget::size * ImageTarget::size / 16) << "the mesh itself is drawn";
    }
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The coarse mesh skinned by the GPU at a pose where the bones have turned,
// against the same mesh skinned on the CPU with the same bone matrices and
// drawn with the coarse program. The normals are shown as colours, so wrong
// skinned normals show as well as wrong positions.
TEST_F(DrawingGLTest, CoarseSkinnedDrawingEqualsCpuSkinningOfAMovedPose)
{
    const TestMesh mesh = TestMeshes::closedDisc(6);
    ModelCoarse coarse;
    ASSERT_TRUE(coarse.load(writeObj(mesh).c_str()));
    ASSERT_TRUE(coarse.initAnimation());
    const SkinningData* data = coarse.getAnimation();
    ASSERT_NE(data, nullptr);
    // 3.0001 t near a quarter turn: the turning bones stand at their full 10 degrees.
    coarse.updateAnimation(0.5236f);
    ProgramObject* program = ShaderPool::getInstance()->getPackage(ShaderPool::slotCoarse)->getProgram();
    ASSERT_NE(program, nullptr);
    ViewSettings settings;
    settings.geometryKind = ViewSettings::GeometryCoarse;
    settings.showNormals = true;

    ImageTarget target;
    ASSERT_TRUE(target.complete());
    const Model3D& model = *coarse.getMesh();
    viewTilted(model.positions);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    coarse.draw(0.0f, true, 0, 0.5f, false, &settings);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<unsigned char> gpu = target.read();

    // The references: the CPU-skinned pose and the rest pose, with the
    // file's vertex normals, drawn by the unskinned coarse program.
    std::vector<unsigned char> references[2];
    for (int skinned = 0; skinned < 2; ++skinned) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        program->use();
        program->setUniform1i("iLightingModel", 0);
        program->setUniform1f("fSurfaceSmoothness", 0.5f);
        program->setUniform1i("bDrawNormals", 1);
        glBegin(GL_TRIANGLES);
        for (uint32_t v : model.indices) {
            const Vec3 n = skinned ? skinnedPoint(*data, v, model.normals[v], true) : model.normals[v];
            const Vec3 p = skinned ? skinnedPoint(*data, v, model.positions[v], false) : model.positions[v];
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        program->unuse();
        references[skinned] = target.read();
    }
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    auto covered = [](const std::vector<unsigned char>& image, size_t p) {
        return image[p] + image[p + 1] + image[p + 2] > 0;
    };
    const std::vector<unsigned char>& cpu = references[1];
    const std::vector<unsigned char>& rest = references[0];
    int area = 0, outline = 0, largestColour = 0, moved = 0;
    for (size_t p = 0; p + 2 < gpu.size(); p += 3) {
        area += covered(cpu, p) ? 1 : 0;
        outline += covered(cpu, p) != covered(gpu, p) ? 1 : 0;
        if (covered(cpu, p) && covered(gpu, p))
            for (int c = 0; c < 3; ++c)
                largestColour = std::max(largestColour, std::abs(int(cpu[p + c]) - int(gpu[p + c])));
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(rest[p + c]) - int(gpu[p + c])) > 8) {
                ++moved;
                break;
            }
    }
    EXPECT_GT(area, ImageTarget::size * ImageTarget::size / 8);
    // The pose differs clearly from the rest pose, so a skinning that is skipped shows.
    EXPECT_GT(moved, area / 10);
    // Pixel centres within rounding of an edge may fall either way.
    EXPECT_LE(outline, 20);
    // Normals equal to float rounding: colour steps of 1 in 255 at most.
    EXPECT_LE(largestColour, 2);
    if (HasFailure()) {
        const std::string path = testing::TempDir() + "veltria_coarse_skinned.ppm";
        testsupport::savePpm(testsupport::fromBottomUpRgb(gpu, ImageTarget::size, ImageTarget::size), path);
        std::printf("Image saved to %s\n", path.c_str());
    }
}

TEST_F(DrawingGLTest, LoadRefusesMissingFilesAndUnsupportedMeshes)
{
    ModelBFT surface;
    ModelCoarse coarse;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(surface.load("no/such/mesh.obj"));
    EXPECT_FALSE(coarse.load("no/such/mesh.obj"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "File does not exist no/such/mesh.obj\nFile does not exist no/such/mesh.obj\n");

    // A vertex of valence 19 is beyond what the patches can hold.
    ModelBFT tooHigh;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tooHigh.load(writeObj(TestMeshes::closedDisc(19)).c_str()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("The maximum allowed valence is 18!"),
              std::string::npos);
    const ViewSettings settings = surfaceSettings(2);
    EXPECT_EQ(tooHigh.getPatchCount(&settings), 0);
}
