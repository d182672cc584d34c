// The OpenGL half of Camera: loading its matrices into the fixed-function stacks.
#include "app/Camera.h"

#include <GL/glew.h>
#include <GL/glu.h>

void Camera::applyProjection() const
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float aspect = static_cast<float>(viewport[2]) / static_cast<float>(viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovY, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

void Camera::applyView()
{
    const Mat4 view = viewMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLoadMatrixf(view.data());
}
