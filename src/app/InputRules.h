#pragma once

// Pure decisions of the input handling, kept apart from GL so they can be
// checked on their own.
class InputRules {
public:
    enum LevelTarget { NoView, LeftView, RightView };

    // A rectangle in window pixels, origin at the bottom-left as OpenGL has it.
    struct Area {
        int x, y, width, height;
    };
    // The areas the widget panels cover at least, which keep mouse presses
    // from the examine manipulator whether or not their widgets are shown:
    // the left view's panel (GLUT pixels x < 161, y < 271, origin top-left),
    // the right view's panel (window width / 2 < x < window width / 2 + 161,
    // y < 271; used with two views only) and the settings band at the bottom
    // (y > window height - 103).
    struct PanelAreas {
        Area left, right, settings;
    };
    static PanelAreas panelAreas(int windowWidth, int windowHeight);
    // Window rows the settings band covers at the bottom.
    static const int settingsBandHeight = 103;

    // The view whose level + and - change, from the geometry kinds of the two
    // views (1 = coarse mesh): the other view of a coarse one, else the left
    // view when it is the only one shown, else none.
    static LevelTarget levelTarget(int leftKind, int rightKind, bool singleViewport);
};
