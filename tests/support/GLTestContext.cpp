/*
 * Creates a hidden GLUT window and initialises GLEW on the first call, and keeps the outcome in a
 * static, so later calls repeat the answer without trying again.
 */
#include "GLTestContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>

bool requireGLContext()
{
    static int state = 0;  // 0 untried, 1 ready, -1 failed
    if (state != 0)
        return state > 0;
    int argc = 1;
    char name[] = "veltria-gltest";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_ALPHA);
    glutInitWindowSize(256, 256);
    glutCreateWindow("veltria-gltest");
    glutHideWindow();
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    if (err != GLEW_OK) {
        std::printf("glewInit failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(err)));
        state = -1;
        return false;
    }
    if (glGetString(GL_VERSION) == nullptr) {
        std::printf("no current OpenGL context\n");
        state = -1;
        return false;
    }
    // Empties the error queue, so that errors left by the start-up are not blamed on the first
    // test that calls glGetError.
    while (glGetError() != GL_NO_ERROR) {
    }
    state = 1;
    return true;
}
