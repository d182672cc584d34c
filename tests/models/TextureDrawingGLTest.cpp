// The mesh's image on the coarse mesh and on the surface: a unit square in
// the plane z = 0, seen from +z and lit straight on with a white diffuse
// light and material, shows the image's texel under each pixel. The square's
// two triangles share the diagonal's vertices but not their texture
// coordinates, so a corner that took its vertex's value instead of its own
// shows the wrong colour. Without texture coordinates, with the switch off
// or with a broken image the mesh draws exactly as without an image.
#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "PpmImage.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"
#include "models/ViewSettings.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace ModelGLTestSupport;

namespace {

const int kSize = 64;

// A 2 x 2 PNG: top row red, green; bottom row blue, white. Texel (0, 0), at
// texture coordinate (0.25, 0.25), is blue; (0.75, 0.75) is green.
std::string writeQuadrants(const std::string& path)
{
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    stbi_write_png(path.c_str(), 2, 2, 4, rgba, 8);
    return path;
}

// The unit square (-1 .. 1) in z = 0 as two triangles over the diagonal
// 0-2; the first triangle's corners all at texture coordinate (0.25, 0.25),
// the second's at (0.75, 0.75). With image, its material names that file.
std::unique_ptr<Model3D> texturedSquare(bool withTexCoords, const std::string& image)
{
    std::unique_ptr<Model3D> mesh(new Model3D());
    mesh->positions = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)};
    mesh->normals.assign(4, Vec3(0, 0, 1));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->boundingBox->min = Vec3(-1, -1, 0);
    mesh->boundingBox->max = Vec3(1, 1, 0);
    if (withTexCoords) {
        mesh->texCoords = {0.25f, 0.25f, 0.75f, 0.75f};
        mesh->texCoordIndices = {0, 0, 0, 1, 1, 1};
    }
    if (!image.empty()) {
        mesh->materials.push_back(new NamedMaterial("square", new Material()));
        mesh->materials.back()->diffuseMap = image;
    }
    return mesh;
}

// Straight-on white diffuse light: a pixel shows the diffuse colour alone.
void lightStraightOn()
{
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, direction[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.25, 1.25, -1.25, 1.25, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

struct Frame {
    std::vector<unsigned char> pixels;  // RGB, bottom row first
    const unsigned char* at(int x, int y) const { return &pixels[(size_t(y) * kSize + x) * 3]; }
};

// With overlay, the frame is that of the wireframe overlay pass, which
// follows a normal pass as in the application.
Frame drawFrame(IModel& model, const ViewSettings& settings, bool animate = false, bool overlay = false)
{
    OffscreenTarget target(kSize);
    EXPECT_TRUE(target.complete());
    lightStraightOn();
    // The first draw brings a surface's control points up to date (its GPU
    // step leaves the target); the second, which finds them so, is the frame.
    for (int draw = 0; draw < 2; ++draw) {
        target.bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model.draw(0.0f, animate, 0, 0.5f, overlay && draw == 1, &settings);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    target.bind();
    return Frame{target.read(3)};
}

// Below the diagonal lies the first triangle, above it the second.
const int kLowerRight[2] = {kSize * 3 / 4, kSize / 4};
const int kUpperLeft[2] = {kSize / 4, kSize * 3 / 4};

void expectColour(const Frame& frame, const int* pixel, int r, int g, int b, const char* what)
{
    const unsigned char* p = frame.at(pixel[0], pixel[1]);
    // One step: the lit colour is 1 * 1 * texel, rounded once to 8 bits.
    EXPECT_NEAR(p[0], r, 1) << what;
    EXPECT_NEAR(p[1], g, 1) << what;
    EXPECT_NEAR(p[2], b, 1) << what;
}

// A one-colour (red) PNG: what the image does to a pixel does not depend on
// the texture coordinate there.
std::string writeRed()
{
    const std::string path = testing::TempDir() + "veltria_red.png";
    const unsigned char rgba[4] = {255, 0, 0, 255};
    stbi_write_png(path.c_str(), 1, 1, 4, rgba, 4);
    return path;
}

void saveOnFailure(const Frame& frame, const std::string& name)
{
    if (!::testing::Test::HasFailure())
        return;
    const std::string path = testing::TempDir() + name + ".ppm";
    testsupport::savePpm(testsupport::fromBottomUpRgb(frame.pixels, kSize, kSize), path);
    std::printf("Image saved to %s\n", path.c_str());
}

class TextureDrawingGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        image = writeQuadrants(testing::TempDir() + "veltria_quadrants.png");
        coarseView.geometryKind = ViewSettings::GeometryCoarse;
    }
    std::string image;
    ViewSettings coarseView;
};

// Each triangle corner takes its own texture coordinate, flat and skinned.
TEST_F(TextureDrawingGLTest, CoarseCornersTakeTheirOwnTexel)
{
    const std::unique_ptr<Model3D> mesh = texturedSquare(true, image);
    ModelCoarse coarse;
    ASSERT_TRUE(coarse.load(*mesh));
    ASSERT_TRUE(coarse.initAnimation());
    coarse.updateAnimation(0.0f);
    for (bool animate : {false, true}) {
        const Frame frame = drawFrame(coarse, coarseView, animate);
        const char* what = animate ? "skinned" : "flat";
        expectColour(frame, kLowerRight, 0, 0, 255, what);  // blue texel
        expectColour(frame, kUpperLeft, 0, 255, 0, what);   // green texel
        saveOnFailure(frame, animate ? "veltria_textured_skinned" : "veltria_textured_flat");
    }
}

// The same square drawn as without an image: the switch off, no texture
// coordinates, or an image that cannot be read (reported with its path).
TEST_F(TextureDrawingGLTest, UntexturedDrawsAreTheMaterialAlone)
{
    const std::string missing = testing::TempDir() + "veltria_no_such_image.png";
    const std::unique_ptr<Model3D> plain = texturedSquare(false, image);
    ModelCoarse reference;
    ASSERT_TRUE(reference.load(*plain));
    const Frame expected = drawFrame(reference, coarseView);
    expectColour(expected, kLowerRight, 255, 255, 255, "material alone");

    ViewSettings off = coarseView;
    off.texture = false;
    const std::unique_ptr<Model3D> textured = texturedSquare(true, image);
    ModelCoarse switchedOff;
    ASSERT_TRUE(switchedOff.load(*textured));
    EXPECT_EQ(drawFrame(switchedOff, off).pixels, expected.pixels) << "texture switch off";

    const std::unique_ptr<Model3D> broken = texturedSquare(true, missing);
    ModelCoarse brokenImage;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(brokenImage.load(*broken));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(missing), std::string::npos) << printed;
    EXPECT_EQ(drawFrame(brokenImage, coarseView).pixels, expected.pixels) << "broken image";
}

// Texture coordinates without an image show the checker: light and dark
// grey squares, the first triangle's texel in a light square, the second's
// in a dark one.
TEST_F(TextureDrawingGLTest, NoImageShowsTheChecker)
{
    const std::unique_ptr<Model3D> mesh = texturedSquare(true, "");
    mesh->texCoords = {0.01f, 0.01f, 0.14f, 0.01f};
    ModelCoarse coarse;
    ASSERT_TRUE(coarse.load(*mesh));
    const Frame frame = drawFrame(coarse, coarseView);
    EXPECT_EQ(frame.at(kLowerRight[0], kLowerRight[1])[1], 160);
    EXPECT_EQ(frame.at(kUpperLeft[0], kUpperLeft[1])[1], 60);
    saveOnFailure(frame, "veltria_checker");
}

// The surface's programs modulate its diffuse term by the image too (a
// one-colour image, so that the test does not depend on the surface's
// texture coordinates), and leave a shared program untextured afterwards.
TEST_F(TextureDrawingGLTest, SurfaceModulatesItsDiffuseColour)
{
    const std::string red = writeRed();
    for (int route = 0; route < 2; ++route) {
        ModelBFT::Options options;
        options.route = route == 0 ? ModelBFT::routeEvaluated : ModelBFT::routeInstanced;
        ModelBFT textured(options), plain(options);
        ASSERT_TRUE(textured.adopt(texturedSquare(true, red).release(), "textured square"));
        ASSERT_TRUE(plain.adopt(texturedSquare(false, "").release(), "plain square"));
        ViewSettings view;
        view.geometryKind = ViewSettings::GeometryBFT;
        view.setLevel(2);
        const int centre[2] = {kSize / 2, kSize / 2};
        const Frame before = drawFrame(plain, view);
        expectColour(before, centre, 255, 255, 255, "plain surface");
        const Frame shown = drawFrame(textured, view);
        expectColour(shown, centre, 255, 0, 0, route == 0 ? "evaluated route" : "instanced route");
        EXPECT_EQ(drawFrame(plain, view).pixels, before.pixels) << "the shared program is untextured again";
        view.texture = false;
        EXPECT_EQ(drawFrame(textured, view).pixels, before.pixels) << "texture switch off";
        saveOnFailure(shown, "veltria_textured_surface");
    }
}

// The wireframe overlay draws in its own material, never multiplied by the
// image: its frame is the untextured mesh's, for the coarse mesh and for the
// surface on both routes.
TEST_F(TextureDrawingGLTest, OverlayPassDrawsUntextured)
{
    const std::string red = writeRed();
    ViewSettings surfaceView;
    surfaceView.geometryKind = ViewSettings::GeometryBFT;
    surfaceView.setLevel(2);
    struct Case {
        const char* name;
        const ViewSettings& view;
        std::function<std::unique_ptr<IModel>(Model3D*)> load;
    };
    auto surfaceOn = [](ModelBFT::SurfaceRoute route) {
        return [route](Model3D* mesh) -> std::unique_ptr<IModel> {
            ModelBFT::Options options;
            options.route = route;
            std::unique_ptr<ModelBFT> model(new ModelBFT(options));
            return model->adopt(mesh, "square") ? std::move(model) : nullptr;
        };
    };
    const Case cases[] = {
        {"coarse", coarseView,
         [](Model3D* mesh) -> std::unique_ptr<IModel> {
             std::unique_ptr<Model3D> owned(mesh);
             std::unique_ptr<ModelCoarse> model(new ModelCoarse());
             return model->load(*owned) ? std::move(model) : nullptr;
         }},
        {"evaluated surface", surfaceView, surfaceOn(ModelBFT::routeEvaluated)},
        {"instanced surface", surfaceView, surfaceOn(ModelBFT::routeInstanced)},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<IModel> textured = c.load(texturedSquare(true, red).release());
        const std::unique_ptr<IModel> plain = c.load(texturedSquare(false, "").release());
        ASSERT_TRUE(textured && plain) << c.name;
        const Frame expected = drawFrame(*plain, c.view, false, true);
        const Frame overlay = drawFrame(*textured, c.view, false, true);
        EXPECT_EQ(overlay.pixels, expected.pixels) << c.name;
        saveOnFailure(overlay, std::string("veltria_textured_overlay_") + c.name);
        // The pass before it is textured.
        expectColour(drawFrame(*textured, c.view), kLowerRight, 255, 0, 0, c.name);
    }
}

// The coarse model of a surface's mesh takes the surface's texture: one
// texture object for both, the image read once (so a broken one is reported
// once), and the coarse mesh shows each corner's texel with it.
TEST_F(TextureDrawingGLTest, CoarseModelSharesTheSurfaceTexture)
{
    ModelBFT::Options options;
    ModelBFT surface(options);
    ASSERT_TRUE(surface.adopt(texturedSquare(true, image).release(), "square"));
    ModelCoarse coarse;
    ASSERT_TRUE(coarse.load(*surface.getMesh(), &surface.getDiffuseTexture()));
    ASSERT_NE(surface.getDiffuseTexture().get(), nullptr);
    EXPECT_EQ(coarse.getDiffuseTexture().get(), surface.getDiffuseTexture().get());
    const Frame frame = drawFrame(coarse, coarseView);
    expectColour(frame, kLowerRight, 0, 0, 255, "shared texture");
    expectColour(frame, kUpperLeft, 0, 255, 0, "shared texture");
    saveOnFailure(frame, "veltria_shared_texture");

    const std::string missing = testing::TempDir() + "veltria_no_such_image.png";
    ModelBFT brokenSurface(options);
    ModelCoarse brokenCoarse;
    bool loaded = false;
    ::testing::internal::CaptureStdout();
    loaded = brokenSurface.adopt(texturedSquare(true, missing).release(), "broken square")
             && brokenCoarse.load(*brokenSurface.getMesh(), &brokenSurface.getDiffuseTexture());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    const size_t first = printed.find(missing);
    EXPECT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(missing, first + 1), std::string::npos) << printed;
    EXPECT_EQ(brokenCoarse.getDiffuseTexture().get(), nullptr);
}

}  // namespace
