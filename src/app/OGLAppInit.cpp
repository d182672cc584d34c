// Start-up, the model catalogue and tear-down of OGLApp.
#include "app/OGLApp.h"

#include "app/BitmapFont.h"
#include "app/Camera.h"
#include "app/ExaminerSettings.h"
#include "app/LoadingScreen.h"
#include "app/MaterialPresets.h"
#include "app/PointLight.h"
#include "app/SurfaceOptions.h"
#include "bft/BFTPool.h"
#include "framework/FrameStats.h"
#include "framework/LoadProgress.h"
#include "framework/Material.h"
#include "framework/Timer.h"
#include "framework/VSync.h"
#include "gpu/GLExtensions.h"
#include "gpu/TextureCapabilities.h"
#include "models/ModelBFT.h"
#include "models/ShaderPool.h"
#include "models/surface/ComputeStep.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cfloat>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

const char* const kSeparator = "========================================================================\n";

// Paths of the catalogue files relative to the working directory, in the
// list's order.
const std::vector<std::string>& cataloguePaths()
{
    // Built on the first call and left unchanged afterwards, so the c_str() pointers that
    // cataloguePath hands out stay valid until the program ends.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> list;
        for (const catalogue::Entry& entry : catalogue::entries)
            list.push_back(std::string("content//models//") + entry.file);
        return list;
    }();
    return paths;
}

const int kLabelGlyphs = 130;

// glGetString returns null on an error, for instance without a current context; the empty string
// keeps printf's %s from receiving a null pointer.
const char* glString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

// An index outside 0 to catalogueSize - 1 gives nullptr, so a caller can probe an index without
// checking it first. The returned text belongs to the static list and must not be freed.
const char* OGLApp::cataloguePath(int i)
{
    return i >= 0 && i < catalogueSize ? cataloguePaths()[size_t(i)].c_str() : nullptr;
}

const char* OGLApp::catalogueName(int i)
{
    return i >= 0 && i < catalogueSize ? catalogue::entries[i].name : nullptr;
}

OGLApp::OGLApp() : OGLApp(StartOptions()) {}

// Every mesh is read with the crease angle asked for.
OGLApp::OGLApp(const StartOptions& options)
    : startOptions(options), models(ModelReadOptions{options.creaseAngle}, options.gpuStep), materialIndex(MaterialPresets::jade)
{
    // The callback captures this, so the application object has to stay at its address for as long
    // as the widgets may call it.
    widgets.setPassThrough([this](const WidgetContext::MouseEvent& event) { passToExaminer(event); });
}

OGLApp::~OGLApp() = default;

void OGLApp::release()
{
}

// The order matters. checkCapabilities comes first because it initialises GLEW, which loads the
// entry points used later. The fonts come before the catalogue because the loading screen draws
// with labelFont, and the start options come after it because they look a model up by name.
// Missing capabilities or fonts end the start-up with false, while the result of loadCatalogue is
// ignored.
bool OGLApp::init(int, char**)
{
    if (!checkCapabilities())
        return false;
    vsync.reset(new VSync());
    vsync->set(false);

    material.reset(new Material());
    MaterialPresets::select(*material, materialIndex);
    wireMaterial.reset(new Material());
    MaterialPresets::select(*wireMaterial, MaterialPresets::blackPlastic);

    configureExaminer();
    setupLight();
    setupGLState();
    if (!createFonts())
        return false;
    // Without pools or models the program still runs and shows "N/A".
    loadCatalogue();
    applyStartOptions();
    printHelp();

    // Tests that read the window learn from the report which frame it shows.
    frameReport = FrameReport(FrameReport::wantedByEnvironment());

    frameStats.reset(new FrameStats());
    animationTimer.reset(new Timer());
    // Started as the last step, so the time spent loading models does not count as animation time.
    animationTimer->start();
    return true;
}

// Every check is decided from what the driver itself reports (its extension
// list and limits): with glewExperimental GLEW also claims extensions whose
// entry points merely resolve, so its flags cannot refuse a driver.
bool OGLApp::checkCapabilities()
{
    // Has to be set before glewInit, which reads it while loading the entry points.
    glewExperimental = GL_TRUE;
    const GLenum error = glewInit();
    // This failure returns at once because the checks below call OpenGL through what GLEW loads.
    if (error != GLEW_OK) {
        std::printf("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(error)));
        return false;
    }
    // The checks clear this flag instead of returning, so one run prints every missing feature.
    bool ok = true;
    if (!hasGLExtension("GL_ARB_vertex_program") || !hasGLExtension("GL_ARB_fragment_program")) {
        std::printf("Shaders are not supported by your graphics card!\n");
        ok = false;
    }
    if (!hasGLExtension("GL_EXT_gpu_shader4")) {
        std::printf("Shader Version 4 not supported by your graphics card!\n");
        ok = false;
    }
    if (!hasGLExtension("GL_EXT_texture_integer")) {
        std::printf("Unsigned int textures are not supported by your graphics card!!\n");
        ok = false;
    }
    if (!hasGLExtension("GL_EXT_framebuffer_object")) {
        std::printf("FrameBufferObjects are not suported by your graphics card!\n");
        ok = false;
    }
    if (!checkTextureCapabilities()) {
        std::printf("Rectangular textures are not supported by your graphics card!\n");
        ok = false;
    }
    // Starts at 0 so that a query that fails and writes nothing counts as too few draw buffers.
    GLint drawBuffers = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    if (drawBuffers < 2) {
        std::printf("Your card graphics card does not allow rendering to multiple textures at once!\n");
        ok = false;
    }
    // No program uses bindable uniforms; their standard successor, uniform
    // buffer objects, counts as well, so drivers without the vendor extension
    // are not refused.
    if (!hasGLExtension("GL_EXT_bindable_uniform") && !hasGLExtension("GL_ARB_uniform_buffer_object")) {
        std::printf("Your graphics card does not support bindable uniforms!\n");
        ok = false;
    }
    // Printed after a failed check too, so the messages above can be read together with the
    // driver's name and version.
    printInformation();
    return ok;
}

// Needs a current context and an initialised GLEW, which is why checkCapabilities calls it at its
// end. Both route lines report what will run on this driver, which may differ from what the user
// asked for.
void OGLApp::printInformation() const
{
    std::printf("%s", kSeparator);
    std::printf("GLEW Version\t\t: %s\n", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    std::printf("Vendor\t\t\t: %s\n", glString(GL_VENDOR));
    std::printf("Renderer\t\t: %s\n", glString(GL_RENDERER));
    std::printf("OpenGL-Version\t\t: %s\n", glString(GL_VERSION));
    std::printf("%s", kSeparator);
    std::printf("Veltria - Loop subdivision surfaces evaluated on the GPU\n");
    std::printf("One Loop step into float textures, then basis function tables\n");
    std::printf("evaluated over instanced tessellation patterns, level 0 to 4.\n");
    std::printf("Coarse mesh on the left, subdivision surface on the right.\n");
    std::printf("Surface route\t\t: %s\n",
                ModelBFT::availableRoute(surfaceOptions().route) == ModelBFT::routeEvaluated
                    ? "evaluated (compute shader, once per change)"
                    : "instanced (table sums per pattern vertex)");
    // Asking for compute is not enough: when ComputeStep is not available, the line names the
    // render-to-texture passes even though the option says compute.
    const bool computeStep = startOptions.gpuStep == GpuStepRoute::compute && ComputeStep::available();
    std::printf("GPU step\t\t: %s\n", computeStep ? "compute passes" : "render-to-texture passes");
    std::printf("%s", kSeparator);
}

// The manipulator receives GLUT's own button numbers and modifier masks.
static_assert(ExaminerSettings::leftButton == GLUT_LEFT_BUTTON && ExaminerSettings::middleButton == GLUT_MIDDLE_BUTTON &&
                  ExaminerSettings::rightButton == GLUT_RIGHT_BUTTON,
              "GLUT button numbers");
static_assert(ExaminerSettings::shiftMask == GLUT_ACTIVE_SHIFT && ExaminerSettings::ctrlMask == GLUT_ACTIVE_CTRL,
              "GLUT modifier masks");

void OGLApp::configureExaminer()
{
    ExaminerSettings::apply(examiner);
}

void OGLApp::setupLight()
{
    light.reset(new PointLight());
    light->setColors(Vec4(0.2f, 0.2f, 0.2f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Slightly to the right of, above and behind the start position that resetCamera sets, (0, 12,
    // 34), so the sides of the models facing the viewer are lit at first.
    light->setPosition(Vec3(2.0f, 12.2f, 35.0f));
    // OpenGL divides the light by constant + linear * d + quadratic * d * d. With these values a
    // distance of 100 gives 1 / 1.1, about 0.91, so the light hardly fades across the scene.
    light->setAttenuation(1.0f, 0.001f, 0.0f);
}

void OGLApp::setupGLState()
{
    glEnable(GL_DEPTH_TEST);
    // With GL_LESS a fragment at the same depth as the stored one is rejected, so of two
    // coinciding surfaces the one drawn first stays visible.
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// The second create is skipped when the first fails, but both font objects exist in either case.
// The caller treats a failure of either font as a failed start.
bool OGLApp::createFonts()
{
    statsFont.reset(new BitmapFont());
    labelFont.reset(new BitmapFont());
    return statsFont->create(kLabelGlyphs, GLUT_BITMAP_HELVETICA_12) &&
           labelFont->create(kLabelGlyphs, GLUT_BITMAP_HELVETICA_18);
}

// Uses camera without a check, so callers make sure that it is set. The first three vectors of the
// frame are perpendicular unit vectors: the view runs along -z, with x to the right and y up.
void OGLApp::resetCamera()
{
    camera->setPosition(Vec3(0.0f, 12.0f, 34.0f));
    camera->setFrame(Vec3(0.0f, 0.0f, -1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
}

// Returns false without a camera, without one of the pools or when memory runs out. The camera is
// set up first, so it is usable even when a later step fails.
bool OGLApp::loadCatalogue()
{
    camera = Camera::instance();
    if (!camera)
        return false;
    camera->setOrbit(true);
    // With the far plane at the largest float, distance practically does not clip a model, however
    // far the user moves away.
    camera->setPerspective(45.0f, 0.1f, FLT_MAX);
    resetCamera();
    camera->setAngles(0.0f, 0.0f, 0.0f);

    std::printf("Compiling Shaders...");
    // The text has no line end, so a line-buffered stdout would hold it back until the work it
    // announces is over.
    std::fflush(stdout);
    shaderPool = ShaderPool::getInstance();
    BFTPool* bftPool = BFTPool::instance();
    // Both pools are required before a model is read; without them the function leaves here and
    // the model list stays empty.
    if (!shaderPool || !bftPool) {
        std::printf("Failed to initialize the Helpers for subdivision!\n");
        std::fflush(stdout);
        return false;
    }
    std::printf("Done!\n");
    std::fflush(stdout);

    std::printf("Loading Models (this takes some time)...");
    std::fflush(stdout);
    // The window says that models are loading, and what, until the first
    // frame. Running out of memory stops the loading; the models loaded so
    // far stay.
    try {
        // Lives inside the try block, so it is destroyed when loading ends, and also before the
        // handler below runs when an exception leaves the block.
        LoadingScreen loading(*labelFont);
        for (int i = 0; i < catalogueSize; ++i)
            models.addCatalogueEntry(cataloguePath(i), catalogueName(i));
        // Mesh files from the command line are added after the whole catalogue, so they do not
        // shift the positions of the catalogue's models.
        for (const std::string& path : startOptions.meshFiles)
            models.addMeshFile(path);
    } catch (const std::bad_alloc&) {
        // The exception can leave a mesh in the middle of its progress report, so that report is
        // closed here.
        LoadProgress::endMesh();
        std::printf("Out of memory!\n");
        std::fflush(stdout);
        return false;
    }
    std::printf("Done!\n%s", kSeparator);
    std::fflush(stdout);
    return true;
}

// The text is written by hand and not derived from the switches in keyboard and special, so a key
// changed there has to be changed here as well.
void OGLApp::printHelp() const
{
    std::printf("space \t\t- start/stop animation\n");
    std::printf("arrow keys \t- move light\n");
    std::printf("page up/down \t- move light up/down\n");
    std::printf("F1 \t\t- toggle single viewport\n");
    std::printf("F2 \t\t- toggle wireframe mode\n");
    std::printf("F3 \t\t- swap viewports\n");
    std::printf("F4 \t\t- toggle VSynch\n");
    std::printf("F5 \t\t- reset frame stats\n");
    std::printf("F6 \t\t- toggle rendering of light source\n");
    std::printf("c\t\t- toggle culling\n");
    std::printf("i\t\t- to reset view\n");
    std::printf("n\t\t- show normals\n");
    std::printf("For more information, controls, etc. please refer to the documentation!\n");
    std::printf("%s", kSeparator);
    std::fflush(stdout);
}
