// The widget panels of OGLApp: the view panels (ViewPanels) and the settings
// rows at the bottom (views, wireframe, model, lighting, material,
// smoothness). Widgets are issued every frame; the settings rows' state lives
// in the application's fields.
#include "app/OGLApp.h"

#include "app/MaterialPresets.h"
#include "framework/FrameStats.h"
#include "framework/GLError.h"
#include "framework/Material.h"

#include <GL/glew.h>

namespace {

const char* const kLightingOptions[] = {"Phong", "Blinn", "Gaussian", "Beckmann", "Cook-Torrance", "Schlick"};
const int kGaussian = 2;
const int kCookTorrance = 4;

}  // namespace

void OGLApp::drawPanels(bool show)
{
    VELTRIA_CHECK_GL();
    const bool cullingWasOn = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, 1e-9, 9000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The widgets run a frame and every panel opens its window, shown or not:
    // a hidden panel's area still keeps mouse presses from the examiner. The
    // frame also passes on the mouse events the panels did not take.
    widgets.newFrame();
    if (views.draw())
        resetView(false, true);
    VELTRIA_CHECK_GL();
    settingsPanel.open();
    if (settingsPanelVisible)
        drawSettingsPanel();
    settingsPanel.close();
    if (show)
        widgets.render();
    else
        widgets.discard();

    if (cullingWasOn)
        glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    VELTRIA_CHECK_GL();
}

void OGLApp::drawSettingsPanel()
{
    const WidgetPanel::Rect r = settingsPanel.getWindow();

    settingsPanel.setWindow(WidgetPanel::Rect{r.x + 10, r.y + 30, r.width, r.height});
    settingsPanel.begin();
    settingsPanel.setLayout(WidgetPanel::Horizontal, WidgetPanel::AnchorBottom);
    bool single = views.isSingle();
    settingsPanel.checkButton("Single Viewport", &single);
    if (single != views.isSingle()) {
        resetView(false, true);
        views.setSingle(single);
    }
    settingsPanel.checkButton("Wireframe", &wireframe);
    settingsPanel.label("Model:");
    int chosenModel = modelIndex;
    settingsPanel.comboBox(models.names().data(), models.size(), &chosenModel);
    if (chosenModel != modelIndex) {
        models.releaseSurfaceBuffers(modelIndex);
        modelIndex = chosenModel;
        resetView(true, true);
    }
    settingsPanel.label("Specular Lighting Term");
    settingsPanel.comboBox(kLightingOptions, 6, &lightingModel);
    settingsPanel.label("Material:");
    int chosenMaterial = materialIndex;
    settingsPanel.comboBox(MaterialPresets::names(), MaterialPresets::count, &chosenMaterial);
    if (chosenMaterial != materialIndex && material) {
        MaterialPresets::select(*material, chosenMaterial);
        materialIndex = chosenMaterial;
    }
    settingsPanel.end();

    settingsPanel.setWindow(WidgetPanel::Rect{r.x + 10, r.y, r.width, r.height});
    settingsPanel.begin();
    settingsPanel.setLayout(WidgetPanel::Horizontal, WidgetPanel::AnchorBottom);
    if (lightingModel >= kGaussian && lightingModel <= kCookTorrance) {
        settingsPanel.label("Surface Smoothness:");
        settingsPanel.horizontalSlider(1e-7f, 0.5f, &surfaceSmoothness);
    }
    settingsPanel.end();
    settingsPanel.setWindow(r);
}
