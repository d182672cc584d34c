#include "app/MinimalApp.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <chrono>
#include <thread>

namespace {
const unsigned char kEscape = 27;
}

bool MinimalApp::init(int, char**)
{
    glClearColor(0.15f, 0.2f, 0.3f, 1.0f);
    return true;
}

void MinimalApp::release()
{
}

void MinimalApp::display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void MinimalApp::idle()
{
    // Nothing animates here: a short pause keeps the idle loop from taking a
    // whole core while still redrawing continuously.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    glutPostRedisplay();
}

void MinimalApp::reshape(int width, int height)
{
    glViewport(0, 0, width, height);
}

void MinimalApp::motion(int, int)
{
}

void MinimalApp::mouse(int, int, int, int)
{
}

void MinimalApp::keyboardUp(unsigned char, int, int)
{
}

void MinimalApp::keyboard(unsigned char key, int, int)
{
    if (key == kEscape)
        quit();
}

void MinimalApp::special(int, int, int)
{
}
