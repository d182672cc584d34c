#include "app/ViewPanels.h"

#include "app/CommandLine.h"

#include <GL/glew.h>

#include <utility>

namespace {
const char* const kGeometryOptions[] = {"BFT", "Coarse/Input-Mesh"};
const int kGeometryKinds = 2;
// In the order of UvInterpolation's values.
const char* const kUvOptions[] = {"linear", "corners", "smooth"};
const int kUvRules = 3;
}  // namespace

ViewPanels::ViewPanels()
{
    leftView.geometryKind = ViewSettings::GeometryCoarse;
    rightView.geometryKind = ViewSettings::GeometryBFT;
    rightView.setLevel(2);
}

void ViewPanels::applyStart(const StartOptions& options)
{
    if (options.singleView) {
        single = true;
        if (leftView.geometryKind != ViewSettings::GeometryBFT)
            std::swap(leftView, rightView);
    }
    ViewSettings& surface = rightView.geometryKind == ViewSettings::GeometryBFT ? rightView : leftView;
    if (options.level >= 0)
        surface.setLevel(options.level);
    for (ViewSettings* view : {&leftView, &rightView}) {
        view->creases = options.creases;
        view->limit = options.limit;
        view->uvInterpolation = options.uvInterpolation;
        view->showNormals = options.showNormals;
        view->culling = options.culling;
        view->adaptive = options.adaptive;
        view->pixelsPerEdge = options.pixelsPerEdge;
    }
}

void ViewPanels::toggleNormals()
{
    leftView.showNormals = !leftView.showNormals;
    rightView.showNormals = !rightView.showNormals;
}

void ViewPanels::swap()
{
    std::swap(leftView, rightView);
}

void ViewPanels::stepSingleKind(int delta)
{
    if (!single)
        return;
    const int kind = leftView.geometryKind + delta;
    leftView.geometryKind = kind == kGeometryKinds ? 0 : kind == -1 ? kGeometryKinds - 1 : kind;
    leftView.clampLevel();
}

ViewSettings* ViewPanels::levelTarget()
{
    switch (InputRules::levelTarget(leftView.geometryKind, rightView.geometryKind, single)) {
    case InputRules::LeftView: return &leftView;
    case InputRules::RightView: return &rightView;
    case InputRules::NoView: break;
    }
    return nullptr;
}

void ViewPanels::place(int width, int height, const InputRules::PanelAreas& areas)
{
    const auto rect = [](const InputRules::Area& a) { return WidgetPanel::Rect{a.x, a.y, a.width, a.height}; };
    leftPanel.reshape(width, height);
    leftPanel.setArea(rect(areas.left));
    rightPanel.setWindow(WidgetPanel::Rect{width / 2, 0, width / 2, height});
    rightPanel.setArea(rect(areas.right));
}

bool ViewPanels::draw()
{
    bool levelChanged = false;
    leftPanel.open();
    if (visible) {
        glColor3f(1.0f, 1.0f, 1.0f);
        levelChanged = drawPanel(leftPanel, leftView);
    }
    leftPanel.close();
    if (!single) {
        rightPanel.open();
        if (visible)
            levelChanged = drawPanel(rightPanel, rightView) || levelChanged;
        rightPanel.close();
    }
    return levelChanged;
}

bool ViewPanels::drawPanel(WidgetPanel& panel, ViewSettings& view) const
{
    bool levelChanged = false;
    panel.begin();
    panel.label("Geometry:");
    int kind = view.geometryKind;
    panel.comboBox(kGeometryOptions, kGeometryKinds, &kind);
    if (kind != view.geometryKind) {
        view.geometryKind = kind;
        view.clampLevel();
    }
    // Both kinds follow the switch: the surface drops the mesh's sharpness
    // tags, the coarse mesh stops marking the tagged edges.
    panel.checkButton("  Creases", &view.creases);
    // A mesh with texture coordinates shows its image, or the checker when
    // it has none; other meshes are not affected.
    panel.checkButton("  Texture", &view.texture);
    if (view.geometryKind == ViewSettings::GeometryBFT) {
        panel.checkButton("  1st Subdivision w/o SuSh", &view.firstStepWithoutSuSh);
        panel.label("Tessellation-Level: ");
        float level = static_cast<float>(view.getLevel());
        panel.horizontalSlider(0.0f, static_cast<float>(view.maxLevel()), &level);
        const int chosen = static_cast<int>(level);
        if (view.getLevel() != chosen) {
            view.setLevel(chosen);
            levelChanged = true;
        }
        // Every vertex at its limit position, shaded with the exact limit normal.
        panel.checkButton("  Limit", &view.limit);
        // Off: every patch is drawn, to compare.
        panel.checkButton("  Culling", &view.culling);
        // Each patch at the lowest level up to the one above whose edges
        // are at most this many pixels long (needs compute shaders; the
        // instanced route draws every patch at the level).
        if (adaptiveAvailable)
            panel.checkButton("  Adaptive", &view.adaptive);
        else
            panel.label("  Adaptive needs compute shaders");
        if (adaptiveAvailable && view.adaptive) {
            panel.label("Pixels per Edge:");
            panel.horizontalSlider(0.5f, 16.0f, &view.pixelsPerEdge);
        }
        // How the texture coordinates are subdivided with the surface.
        panel.label("UV Interpolation:");
        int rule = int(view.uvInterpolation);
        panel.comboBox(kUvOptions, kUvRules, &rule);
        view.uvInterpolation = UvInterpolation(rule);
    }
    panel.end();
    return levelChanged;
}
