// What the command line asks of OGLApp: mesh files after the catalogue, the
// model and view settings at start, the triangle budget of every view and
// the screenshot that ends a run.
#include "app/OGLApp.h"

#include "app/PngFile.h"
#include "app/SurfaceOptions.h"
#include "app/TriangleBudget.h"
#include "framework/GLError.h"
#include "models/ModelBFT.h"
#include "models/ModelCoarse.h"

#include <GL/glew.h>

#include <cstdio>
#include <memory>
#include <utility>

OGLApp::OGLApp(const StartOptions& options) : OGLApp()
{
    startOptions = options;
}

// A mesh file joins the model list only when its surface and its coarse mesh
// both load (the coarse model takes the mesh the surface has read);
// otherwise the readers have said why and it is left out, so the list never
// holds an entry that shows nothing.
void OGLApp::loadMeshFile(const std::string& path)
{
    std::unique_ptr<ModelBFT> bft(new ModelBFT(surfaceOptions()));
    std::unique_ptr<ModelCoarse> coarse(new ModelCoarse());
    bool loaded = bft->load(path.c_str());
    if (!loaded) {
        std::printf("Failed to load model for BFT %s!\n", path.c_str());
    } else {
        loaded = coarse->load(*bft->getMesh());
        if (!loaded)
            std::printf("Failed to load model for Hybrid %s!\n", path.c_str());
    }
    if (!loaded) {
        std::printf("%s is left out of the model list.\n", path.c_str());
        return;
    }
    bft->initAnimation();
    coarse->initAnimation();
    // Everything that can throw comes before the models leave their owners.
    meshFileNames.push_back(CommandLine::fileNameOf(path));
    std::string pathText(path);
    reserveModelEntry();
    if (firstMeshFileEntry < 0)
        firstMeshFileEntry = static_cast<int>(bftModels.size());
    bftModels.push_back(bft.release());
    coarseModels.push_back(coarse.release());
    modelNames.push_back(meshFileNames.back().c_str());
    modelPaths.push_back(std::move(pathText));
}

int OGLApp::findModel(const std::string& name) const
{
    for (size_t i = 0; i < modelNames.size(); ++i)
        if (CommandLine::namesModel(name, modelNames[i], modelPaths[i]))
            return static_cast<int>(i);
    return -1;
}

void OGLApp::applyStartOptions()
{
    // One view shows the surface: it moves to the left, the only view shown.
    if (startOptions.singleView) {
        singleViewport = true;
        if (leftView.geometryKind != ViewSettings::GeometryBFT)
            std::swap(leftView, rightView);
    }
    ViewSettings& surface = rightView.geometryKind == ViewSettings::GeometryBFT ? rightView : leftView;
    if (startOptions.level >= 0)
        surface.setLevel(startOptions.level);
    animate = startOptions.animate;
    wireframe = startOptions.wireframe;
    leftView.creases = startOptions.creases;
    rightView.creases = startOptions.creases;
    leftView.limit = startOptions.limit;
    rightView.limit = startOptions.limit;
    leftView.showNormals = startOptions.showNormals;
    rightView.showNormals = startOptions.showNormals;
    leftView.culling = startOptions.culling;
    rightView.culling = startOptions.culling;

    if (!startOptions.model.empty()) {
        const int chosen = findModel(startOptions.model);
        if (chosen >= 0)
            modelIndex = chosen;
        else
            std::printf("%s is not in the model list!\n", startOptions.model.c_str());
    } else if (firstMeshFileEntry >= 0) {
        modelIndex = firstMeshFileEntry;
    }
}

ViewSettings OGLApp::drawnView(const ViewSettings& settings) const
{
    ViewSettings drawn = settings;
    IModel* model = modelFor(settings);
    if (!model || settings.geometryKind != ViewSettings::GeometryBFT)
        return drawn;
    ViewSettings levelZero = settings;
    levelZero.level = 0;
    drawn.level = TriangleBudget::cappedLevel(model->getGpuTriangleCount(&levelZero), settings.getLevel(),
                                              startOptions.maxTriangles);
    return drawn;
}

bool OGLApp::takeScreenshotIfDue(int& exitCode)
{
    if (startOptions.screenshotPath.empty() || ++drawnFrames < startOptions.screenshotFrames)
        return false;
    // The back buffer still holds the finished frame before the swap; the
    // front buffer is not readable on every system.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    GLint packAlignment = 4;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    VELTRIA_CHECK_GL();

    const std::string& path = startOptions.screenshotPath;
    const bool written = PngFile::writeBottomUpRgb(path, width, height, pixels.data());
    if (written)
        std::printf("Saved the screenshot %s after %d frames.\n", path.c_str(), drawnFrames);
    exitCode = written ? 0 : 1;
    return true;
}
