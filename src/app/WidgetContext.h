#pragma once
#include <functional>
#include <vector>

struct ImGuiContext;

// The one Dear ImGui context of the widget panels: font, style, the GLUT and
// OpenGL backends, the input forwarded from GLUT and the frames in which the
// panels (WidgetPanel, one ImGui window each) issue their widgets.
//
// Every mouse event goes to the widgets first. Mouse state changes are
// replayed one per frame, so a press and release that arrive between two
// frames still make a click. Once a frame has started with an event applied,
// the event is passed on to the pass-through receiver unless the widgets take
// it: a button press is taken when ImGui wants the mouse for it (io.
// WantCaptureMouse: the press lies over a panel's window, or a popup such as
// an open combo list is open, which closes on a click anywhere). Pointer moves
// and button releases are always passed on, so a drag that started outside
// the panels runs on and never stays stuck.
//
// A frame: newFrame(), the panels' windows, then render() or discard().
class WidgetContext {
public:
    struct MouseEvent {
        bool isButton;
        int button;  // GLUT button
        bool down;
        int modifiers;  // GLUT modifier mask
        int x, y;       // GLUT window pixels, origin top-left
    };
    using Receiver = std::function<void(const MouseEvent&)>;

    WidgetContext();
    ~WidgetContext();
    WidgetContext(const WidgetContext&) = delete;
    WidgetContext& operator=(const WidgetContext&) = delete;

    void setPassThrough(Receiver receiver) { passThrough = std::move(receiver); }

    void mouse(int button, int state, int modifiers, int x, int y);
    void motion(int x, int y);
    void keyboard(unsigned char key);
    void keyboardUp(unsigned char key);

    void newFrame();
    void render();
    // Ends the frame without drawing it. Panels are auto-sized: a window seen
    // for the first time measures its widgets in one frame and shows from the
    // next, so a discarded frame ahead of the first rendered one makes that
    // one complete.
    void discard();

    // Whether a popup (an open combo list) was open at the end of the last frame.
    bool hasOpenPopup() const { return popupOpen; }
    // Whether mouse events wait to be replayed in coming frames.
    bool hasPendingInput() const { return !pending.empty(); }

private:
    void makeCurrent() const;
    void applyEvent(const MouseEvent& event);
    void passOn(const MouseEvent& event) const;
    std::vector<MouseEvent> takeBatch();
    void endFrame(bool draw);

    ImGuiContext* context;
    std::vector<MouseEvent> pending;
    Receiver passThrough;
    bool inFrame;
    bool popupOpen;
};
