#pragma once

// Pure decisions of the input handling, kept apart from GL so they can be
// checked on their own.
class InputRules {
public:
    enum LevelTarget { NoView, LeftView, RightView };

    // Whether a click at GLUT window pixel (x, y) (origin top-left) lies on a
    // panel: the bottom band, the left view's panel or, with two views, the
    // right view's panel. Such clicks are kept from the examine manipulator,
    // whether or not the panels are shown.
    static bool inPanelZone(int x, int y, int windowWidth, int windowHeight, bool twoViews);

    // The view whose level + and - change, from the geometry kinds of the two
    // views (1 = coarse mesh): the other view of a coarse one, else the left
    // view when it is the only one shown, else none.
    static LevelTarget levelTarget(int leftKind, int rightKind, bool singleViewport);
};
