#pragma once

class OGLBaseApp;

// The one window, the GLUT main loop and the dispatch of window events to the
// attached application. One instance per process, created on first access to
// instance() and destroyed at process exit; release() is the only orderly way
// out. If the process ends without it, the destructor prints a warning.
class OGLFramework {
public:
    static OGLFramework* instance();

    // Creates the window (title, size, at (0, 0), double-buffered RGBA with
    // depth), attaches the application and calls its init. argc is handed to
    // GLUT by address so GLUT can consume its own options. Returns false (after
    // printing why) for a null application or a failed application init.
    bool init(OGLBaseApp* application, int& argc, char** argv, const char* title, int width,
              int height, bool fullscreen);
    // Enters the GLUT main loop; does not return in normal operation.
    void run();
    // Releases and deletes the application, then ends the process with
    // exitCode (0 for a normal end). Does not return.
    bool release(int exitCode = 0);

    // Links application and framework both ways (init does this once the
    // window exists). Events reach the application from then on.
    void attach(OGLBaseApp* application);

    OGLBaseApp* getApplication() const { return application; }
    bool isInitialized() const { return initialized; }
    bool isReleased() const { return released; }

    // The GLUT callbacks. Each drops the event when the framework is released
    // or has no application; otherwise it updates the application's input
    // state and calls the matching virtual operation.
    static void onDisplay();
    static void onIdle();
    static void onReshape(int width, int height);
    static void onKeyboard(unsigned char key, int x, int y);
    static void onKeyboardUp(unsigned char key, int x, int y);
    static void onSpecial(int key, int x, int y);
    static void onMouse(int button, int state, int x, int y);
    static void onMotion(int x, int y);
    // Window close request from the window system: orderly release.
    static void onClose();

    // Where the callbacks read the modifier mask; glutGetModifiers by default.
    static void setModifierSource(int (*source)());

private:
    OGLBaseApp* application;
    bool initialized;
    bool released;

    OGLFramework();
    ~OGLFramework();
    OGLFramework(const OGLFramework&) = delete;
    OGLFramework& operator=(const OGLFramework&) = delete;

    void createWindow(int& argc, char** argv, const char* title, int width, int height,
                      bool fullscreen);
    // The application to deliver an event to, or null when it is dropped.
    static OGLBaseApp* receiver();
};
