/*
 * Owns the single GLUT window and forwards its events to one attached application. init creates
 * the window, attaches the application and runs its start-up; run then hands control to GLUT,
 * which calls the static callbacks. These callbacks carry no user pointer, so they find the
 * application through the singleton. release tears the application down and ends the process, and
 * the released and processEnding flags keep the window teardown that follows from entering it
 * again.
 */
#include "framework/OGLFramework.h"
#include "framework/GLError.h"
#include "framework/OGLBaseApp.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Called only from the keyboard, special and mouse callbacks, because glutGetModifiers is valid
// only while GLUT is handling such an input event.
int (*modifierSource)() = glutGetModifiers;

// freeglut destroys its windows from an exit handler that glutInit registers,
// and that fires the close callback. A handler registered after glutInit runs
// before it and marks the process as ending, so onClose can tell that teardown
// from a close request of the user.
bool processEnding = false;
void markProcessEnding()
{
    processEnding = true;
}

// Double-buffered RGBA with a depth buffer (GLUT_RGBA is 0): mode 18.
const unsigned int kDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;
}

OGLFramework* OGLFramework::instance()
{
    // Built on the first call, before init can register any exit handler. At process end it is
    // therefore destroyed after those handlers have run, and onClose can still read its flags.
    static OGLFramework framework;
    return &framework;
}

OGLFramework::OGLFramework() : application(nullptr), initialized(false), released(false)
{
}

OGLFramework::~OGLFramework()
{
    // std::exit in release runs this destructor too; the flag set there keeps an orderly end
    // quiet.
    if (!released)
        std::printf("Warning Framework has not been released correctly!\n");
}

bool OGLFramework::init(OGLBaseApp* app, int& argc, char** argv, const char* title, int width,
                        int height, bool fullscreen)
{
    if (!app) {
        std::printf("Invalid Application!\n");
        return false;
    }
    // The window comes first because the application's init may use OpenGL, which needs the
    // context that glutCreateWindow makes current.
    createWindow(argc, argv, title, width, height, fullscreen);
    // Attaching before app->init lets the application use its framework pointer there, for example
    // to quit. If that init fails, the application stays attached, so a later release still
    // deletes it.
    attach(app);
    if (!app->init(argc, argv)) {
        std::printf("Application could not be initialized!\n");
        return false;
    }
    // run refuses to enter the main loop until this is set.
    initialized = true;
    return true;
}

void OGLFramework::createWindow(int& argc, char** argv, const char* title, int width, int height,
                                bool fullscreen)
{
    glutInit(&argc, argv);
    std::atexit(markProcessEnding);
    glutInitDisplayMode(kDisplayMode);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow(title);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutIdleFunc(onIdle);
    glutKeyboardFunc(onKeyboard);
    glutKeyboardUpFunc(onKeyboardUp);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutSpecialFunc(onSpecial);
    // Closing the window must not end the process behind the application's
    // back: freeglut keeps running and the close callback releases in order.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCloseFunc(onClose);
    if (fullscreen)
        glutFullScreen();
    if (application) {
        application->width = width;
        application->height = height;
        application->fullscreen = fullscreen;
    }
}

void OGLFramework::attach(OGLBaseApp* app)
{
    application = app;
    if (app)
        app->framework = this;
}

void OGLFramework::run()
{
    if (!initialized) {
        std::printf("The framework has not been initialized!\n");
        return;
    }
    if (application)
        glutMainLoop();
}

bool OGLFramework::release(int exitCode)
{
    // The application goes first, while the window and its GL context still exist, so its release
    // and destructor can free GL objects. Clearing the pointer afterwards makes callbacks that
    // still arrive find no receiver.
    if (application) {
        application->release();
        delete application;
        application = nullptr;
    }
    VELTRIA_CHECK_GL();
    initialized = false;
    // Must be set before std::exit: the exit handlers destroy the window, and the close callback
    // this fires has to see that release already ran.
    released = true;
    std::fflush(stdout);
    std::exit(exitCode);
}

void OGLFramework::setModifierSource(int (*source)())
{
    modifierSource = source;
}

OGLBaseApp* OGLFramework::receiver()
{
    OGLFramework* framework = instance();
    return framework->released ? nullptr : framework->application;
}

void OGLFramework::onDisplay()
{
    if (OGLBaseApp* app = receiver())
        app->display();
}

void OGLFramework::onIdle()
{
    if (OGLBaseApp* app = receiver())
        app->idle();
}

void OGLFramework::onReshape(int width, int height)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    app->width = width;
    app->height = height;
    app->reshape(width, height);
}

void OGLFramework::onKeyboard(unsigned char key, int x, int y)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    app->modifiers = modifierSource();
    app->keyboard(key & 0xFF, x, y);
}

void OGLFramework::onKeyboardUp(unsigned char key, int x, int y)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    app->modifiers = modifierSource();
    app->keyboardUp(key & 0xFF, x, y);
}

void OGLFramework::onSpecial(int key, int x, int y)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    app->modifiers = modifierSource();
    app->special(key, x, y);
}

void OGLFramework::onMouse(int button, int state, int x, int y)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    app->modifiers = modifierSource();
    // Other buttons leave both flags as they were, but the event is still delivered below.
    if (button == GLUT_LEFT_BUTTON)
        app->leftButtonDown = state == GLUT_DOWN;
    else if (button == GLUT_RIGHT_BUTTON)
        app->rightButtonDown = state == GLUT_DOWN;
    app->mouse(button, state, x, y);
}

void OGLFramework::onMotion(int x, int y)
{
    OGLBaseApp* app = receiver();
    if (!app)
        return;
    // When the pointer goes from 100 to 104, motion receives x = 104 while mouseX is still 100, so
    // x - mouseX gives the step of 4. Storing the position first would make that difference zero.
    app->motion(x, y);
    app->mouseX = x;
    app->mouseY = y;
}

void OGLFramework::onClose()
{
    OGLFramework* framework = instance();
    // Calling release while the process is already ending would call std::exit a second time,
    // which is undefined.
    if (!framework->released && !processEnding)
        framework->release();
}
