// What the command line asks of OGLApp: the model and view settings at
// start, the triangle budget of every view and the screenshot that ends a run.
#include "app/OGLApp.h"

#include "app/PngFile.h"
#include "app/SurfaceOptions.h"
#include "app/TriangleBudget.h"
#include "framework/GLError.h"
#include "models/IModel.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

void OGLApp::applyStartOptions()
{
    views.applyStart(startOptions);
    views.setAdaptiveAvailable(ModelBFT::availableRoute(surfaceOptions().route) == ModelBFT::routeEvaluated);
    animate = startOptions.animate;
    wireframe = startOptions.wireframe;
    if (!startOptions.model.empty()) {
        const int chosen = models.find(startOptions.model);
        if (chosen >= 0)
            modelIndex = chosen;
        else
            std::printf("%s is not in the model list!\n", startOptions.model.c_str());
    } else if (models.firstMeshFile() >= 0) {
        modelIndex = models.firstMeshFile();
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
