#pragma once

class OGLFramework;

// Base of the one application object. The framework owns the application,
// turns every window event into one of the virtual calls below and keeps the
// input state fields up to date around those calls:
// - width, height: written before each reshape call;
// - mouseX, mouseY: written after each motion call, so during motion they
//   still hold the previous pointer position;
// - modifiers: GLUT modifier mask (shift 1, ctrl 2, alt 4) read before each
//   keyboard, keyboardUp, special and mouse call;
// - leftButtonDown, rightButtonDown: updated before each mouse call.
// Coordinates are GLUT window coordinates (origin top-left, y down).
class OGLBaseApp {
public:
    OGLFramework* framework;  // not owned; set when the framework attaches the application
    int width;
    int height;
    int mouseX;
    int mouseY;
    int modifiers;
    bool leftButtonDown;
    bool rightButtonDown;
    bool fullscreen;

    OGLBaseApp();
    OGLBaseApp(const OGLBaseApp&) = delete;
    OGLBaseApp& operator=(const OGLBaseApp&) = delete;

    // Deleted by the framework's release; frees everything the application owns.
    virtual ~OGLBaseApp();
    // Called once after the window exists and its GL context is current;
    // returning false aborts start-up.
    virtual bool init(int argc, char** argv) = 0;
    // Called once by the framework's release, just before deletion.
    virtual void release() = 0;
    virtual void display() = 0;
    virtual void idle() = 0;
    virtual void reshape(int width, int height) = 0;
    // Pointer moved with a button held.
    virtual void motion(int x, int y) = 0;
    // button 0 left, 1 middle, 2 right; state 0 down, 1 up.
    virtual void mouse(int button, int state, int x, int y) = 0;
    virtual void keyboardUp(unsigned char key, int x, int y) = 0;
    virtual void keyboard(unsigned char key, int x, int y) = 0;
    // Function, arrow and page keys as GLUT key codes.
    virtual void special(int key, int x, int y) = 0;

    // Orderly exit through the framework's release (which does not return)
    // with the given exit code; does nothing when no framework is attached.
    void quit(int exitCode = 0);
};
