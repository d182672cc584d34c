/*
 * Keeps a window rectangle that reaches GL only when apply is called.
 */
#include "framework/Viewport.h"

#include <GL/glew.h>

void Viewport::set(int x_, int y_, int width_, int height_)
{
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

void Viewport::apply() const
{
    glViewport(x, y, width, height);
}
