// The GLUT and OpenGL half of GlutExamine.
#include "app/GlutExamine.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

void GlutExamine::mouse(int button, int state, int x, int y)
{
    mouse(button, state, x, y, glutGetModifiers());
}

void GlutExamine::applyTransform() const
{
    glMultMatrixf(getTransform().data());
}
