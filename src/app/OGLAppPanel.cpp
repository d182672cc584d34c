// The widget panels of OGLApp: one per view (geometry, SuSh, level) and the
// settings rows at the bottom (views, wireframe, model, lighting, material,
// smoothness). Widgets are issued every frame; their state lives in the
// application's fields.
#include "app/OGLApp.h"
#include "models/ModelBFT.h"

#include "app/MaterialPresets.h"
#include "framework/FrameStats.h"
#include "framework/GLError.h"
#include "framework/Material.h"

#include <GL/glew.h>

namespace {

const char* const kGeometryOptions[] = {"BFT", "Coarse/Input-Mesh"};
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
    leftPanel.open();
    if (viewPanelsVisible) {
        glColor3f(1.0f, 1.0f, 1.0f);
        drawViewPanel(leftPanel, leftView);
    }
    leftPanel.close();
    if (!singleViewport) {
        rightPanel.open();
        if (viewPanelsVisible)
            drawViewPanel(rightPanel, rightView);
        rightPanel.close();
    }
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

void OGLApp::drawViewPanel(WidgetPanel& panel, ViewSettings& view)
{
    panel.begin();
    panel.label("Geometry:");
    int kind = view.geometryKind;
    panel.comboBox(kGeometryOptions, 2, &kind);
    if (kind != view.geometryKind) {
        view.geometryKind = kind;
        view.clampLevel();
    }
    // Both kinds follow the switch: the surface drops the mesh's sharpness
    // tags, the coarse mesh stops marking the tagged edges.
    panel.checkButton("  Creases", &view.creases);
    if (view.geometryKind == ViewSettings::GeometryBFT) {
        panel.checkButton("  1st Subdivision w/o SuSh", &view.firstStepWithoutSuSh);
        panel.label("Tessellation-Level: ");
        float level = static_cast<float>(view.getLevel());
        panel.horizontalSlider(0.0f, static_cast<float>(view.maxLevel()), &level);
        const int chosen = static_cast<int>(level);
        if (view.getLevel() != chosen) {
            view.setLevel(chosen);
            resetView(false, true);
        }
        // Every vertex at its limit position, shaded with the exact limit normal.
        panel.checkButton("  Limit", &view.limit);
        // Off: every patch is drawn, to compare.
        panel.checkButton("  Culling", &view.culling);
    }
    panel.end();
}

void OGLApp::drawSettingsPanel()
{
    const WidgetPanel::Rect r = settingsPanel.getWindow();

    settingsPanel.setWindow(WidgetPanel::Rect{r.x + 10, r.y + 30, r.width, r.height});
    settingsPanel.begin();
    settingsPanel.setLayout(WidgetPanel::Horizontal, WidgetPanel::AnchorBottom);
    bool single = singleViewport;
    settingsPanel.checkButton("Single Viewport", &single);
    if (single != singleViewport) {
        resetView(false, true);
        singleViewport = single;
    }
    settingsPanel.checkButton("Wireframe", &wireframe);
    settingsPanel.label("Model:");
    int chosenModel = modelIndex;
    settingsPanel.comboBox(modelNames.data(), static_cast<int>(modelNames.size()), &chosenModel);
    if (chosenModel != modelIndex) {
        releaseSurfaceBuffers(modelIndex);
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

void OGLApp::releaseSurfaceBuffers(int index)
{
    if (index >= 0 && index < static_cast<int>(bftModels.size()))
        if (ModelBFT* model = dynamic_cast<ModelBFT*>(bftModels[index]))
            model->releaseEvaluation();
}
