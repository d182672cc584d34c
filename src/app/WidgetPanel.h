#pragma once
#include <vector>

// One immediate-mode widget panel: one window of the application's
// WidgetContext, issued between the context's newFrame() and render(). The
// window covers at least the panel's area (more where its widgets reach
// beyond it) and draws no background; a mouse press over it belongs to the
// panel, not to what lies under it.
//
// A frame of a panel: open(), then groups of widgets (begin() ... end()),
// each laid out inside the panel's window rectangle at the time of begin(),
// then close(). Widgets return true when the user changed the bound value
// during this frame. Areas and window rectangles are in window pixels with
// the origin at the bottom-left, as OpenGL has it.
class WidgetPanel {
public:
    struct Rect {
        int x, y, width, height;
    };
    enum Layout { Vertical, Horizontal };
    enum Anchor { AnchorTop, AnchorBottom };

    // name: the ImGui window's name, unique among the context's panels.
    explicit WidgetPanel(const char* name);
    WidgetPanel(const WidgetPanel&) = delete;
    WidgetPanel& operator=(const WidgetPanel&) = delete;

    // The window rectangle becomes the whole window (0, 0, width, height).
    void reshape(int width, int height);
    void setWindow(const Rect& rect) { window = rect; }
    const Rect& getWindow() const { return window; }
    void setArea(const Rect& rect) { area = rect; }

    void open();
    // Group of widgets, by default a vertical column from the top-left corner
    // of the window rectangle.
    void begin();
    // Layout of the current group; call before its first widget.
    void setLayout(Layout layout, Anchor anchor);
    void end();
    void close();

    void label(const char* text);
    bool checkButton(const char* text, bool* value);
    bool comboBox(const char* const* options, int optionCount, int* selected);
    bool horizontalSlider(float minValue, float maxValue, float* value);

private:
    // Moves the cursor to the group's corner at the first widget of a group.
    void placeGroup();
    bool nextItem();

    const char* name;
    Rect window;
    Rect area;
    Layout layout;
    Anchor anchor;
    bool isOpen;
    bool inGroup;
    bool groupPlaced;
    int groupCount;
    int itemCount;
    float groupTop;
    float groupIndent;
    // Height of each group in the last frame, which places a bottom-anchored group.
    std::vector<float> groupHeights;
};
