#pragma once
// ViewPanels: what the two views show and the panels that change it. Each
// view has its own settings record (geometry kind, tessellation level,
// creases, limit, culling, SuSh, normals, texture and its UV rule); the
// left view is the only one shown in single-viewport mode. Each view's panel sits over its view and
// holds the widgets of its record.
//
// The records change only through the calls below and the panels' widgets;
// drawing reads them through left() and right().

#include "app/InputRules.h"
#include "app/WidgetPanel.h"
#include "models/ViewSettings.h"

struct StartOptions;

class ViewPanels {
public:
    // The coarse mesh on the left, the surface at level 2 on the right.
    ViewPanels();

    const ViewSettings& left() const { return leftView; }
    const ViewSettings& right() const { return rightView; }
    // View i of the views shown, 0 or 1.
    const ViewSettings& view(int i) const { return i == 0 ? leftView : rightView; }
    bool isSingle() const { return single; }
    void setSingle(bool on) { single = on; }
    int count() const { return single ? 1 : 2; }
    bool panelsVisible() const { return visible; }
    void togglePanels() { visible = !visible; }

    // The views of the command line: one view shows the surface (moved to
    // the left), the surface's level, and the switches of both views.
    void applyStart(const StartOptions& options);
    void toggleNormals();
    void swap();
    // o and p in single-viewport mode: the next or previous geometry kind of
    // the left view, wrapping around; nothing with two views.
    void stepSingleKind(int delta);
    // The view whose level + and - change (InputRules::levelTarget); null
    // when none.
    ViewSettings* levelTarget();

    // Whether the surfaces can draw a level per patch (the evaluated
    // route); without, the panels say that "Adaptive" needs compute shaders.
    void setAdaptiveAvailable(bool on) { adaptiveAvailable = on; }

    // Window size and the panels' areas.
    void place(int width, int height, const InputRules::PanelAreas& areas);
    // Issues the view panels (between the widget context's newFrame and
    // render): each panel opens its window, with its widgets when visible.
    // True when a level slider changed a level.
    bool draw();

private:
    bool drawPanel(WidgetPanel& panel, ViewSettings& view) const;

    ViewSettings leftView;
    ViewSettings rightView;
    bool single = false;
    bool visible = true;
    bool adaptiveAvailable = true;
    WidgetPanel leftPanel{"##leftView"};
    WidgetPanel rightPanel{"##rightView"};
};
