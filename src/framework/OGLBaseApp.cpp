/*
 * Starts the application with no framework and cleared input state, and forwards a quit request to
 * the attached framework's release.
 */
#include "framework/OGLBaseApp.h"
#include "framework/OGLFramework.h"

OGLBaseApp::OGLBaseApp()
    : framework(nullptr), width(0), height(0), mouseX(0), mouseY(0), modifiers(0),
      leftButtonDown(false), rightButtonDown(false), fullscreen(false)
{
}

OGLBaseApp::~OGLBaseApp() = default;

void OGLBaseApp::quit(int exitCode)
{
    if (framework)
        framework->release(exitCode);
}
