#pragma once
#include <vector>

struct ImGuiContext;

// One immediate-mode widget panel on its own Dear ImGui context: it receives
// the GLUT events forwarded to it, issues its widgets every frame and draws
// them with OpenGL. Panels never share input: each context sees exactly the
// events forwarded to its panel.
//
// A frame of a panel: newFrame(), then one or more groups (begin() ... end()),
// each laid out inside the panel's window rectangle at the time of begin(),
// then render(). Widgets return true when the user changed the bound value
// during this frame. Window rectangles are in window pixels with the origin
// at the bottom-left, as OpenGL has it; event coordinates are GLUT's (origin
// top-left).
class WidgetPanel {
public:
    struct Rect {
        int x, y, width, height;
    };
    enum Layout { Vertical, Horizontal };
    enum Anchor { AnchorTop, AnchorBottom };

    WidgetPanel();
    ~WidgetPanel();
    WidgetPanel(const WidgetPanel&) = delete;
    WidgetPanel& operator=(const WidgetPanel&) = delete;

    // The window rectangle becomes the whole window (0, 0, width, height).
    void reshape(int width, int height);
    void setWindow(const Rect& rect) { window = rect; }
    const Rect& getWindow() const { return window; }

    // Event forwarding. Mouse state changes are replayed one per frame, so a
    // press and release that arrive between two frames still make a click.
    void mouse(int button, int state, int modifiers, int x, int y);
    void motion(int x, int y);
    void keyboard(unsigned char key, int x, int y);
    void keyboardUp(unsigned char key, int x, int y);

    void newFrame();
    // Group of widgets, by default a vertical column from the top-left corner
    // of the window rectangle.
    void begin();
    // Layout of the current group; call before its first widget.
    void setLayout(Layout layout, Anchor anchor);
    void end();
    void render();
    // Ends the frame without drawing it. Groups are auto-sized: a group seen
    // for the first time measures its widgets in one frame and shows from the
    // next, so a discarded frame ahead of the first rendered one makes that
    // one complete.
    void discard();

    void label(const char* text);
    bool checkButton(const char* text, bool* value);
    bool comboBox(const char* const* options, int optionCount, int* selected);
    bool horizontalSlider(float minValue, float maxValue, float* value);

    // Whether a popup (an open combo list) of this panel lies over the window:
    // a click then belongs to the panel wherever it lands.
    bool hasOpenPopup() const { return popupOpen; }
    // Whether mouse events wait to be replayed in coming frames.
    bool hasPendingInput() const { return !pending.empty(); }

private:
    struct MouseEvent {
        bool isButton;
        int button;
        bool down;
        int modifiers;
        int x, y;
    };

    void makeCurrent() const;
    void applyPendingInput();
    void applyEvent(const MouseEvent& event);
    // Opens the group's ImGui window at the first widget of a group.
    void placeGroup();
    void nextItem();

    ImGuiContext* context;
    Rect window;
    std::vector<MouseEvent> pending;
    Layout layout;
    Anchor anchor;
    bool inFrame;
    bool inGroup;
    bool groupOpen;
    int groupCount;
    int itemCount;
    bool popupOpen;
};
