/*
 * Draws and swaps a complete text frame for each progress report, from construction until
 * destruction.
 */
#include "app/LoadingScreen.h"

#include "app/BitmapFont.h"
#include "framework/GLError.h"
#include "framework/LoadProgress.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>

LoadingScreen::LoadingScreen(const BitmapFont& textFont) : font(textFont)
{
    draw("", "", 0);
    LoadProgress::setListener([this](const std::string& mesh, const std::string& step, int percent) {
        draw(mesh, step, percent);
    });
}

LoadingScreen::~LoadingScreen()
{
    // The listener holds this object's address, so it must not stay registered after the object is
    // gone.
    LoadProgress::setListener(nullptr);
}

void LoadingScreen::draw(const std::string& mesh, const std::string& step, int percent) const
{
    // Before the first reshape the window size is only known to GLUT.
    const int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    // Without a window area there is nothing to draw, and glOrtho rejects a zero width or height.
    if (w <= 0 || h <= 0)
        return;
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, 0.001, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Moves the plane z = 0 to -1, between the near and far planes; left at 0 it would be clipped.
    glTranslatef(0.0f, 0.0f, -1.0f);
    font.select();
    const float x = 0.5f * static_cast<float>(w) - 150.0f;
    const float y = 0.5f * static_cast<float>(h);
    font.drawOutlinedText("Loading models ...", x, y + 15.0f, 0.0f);
    if (!mesh.empty()) {
        char text[256];
        // A text longer than 255 characters is cut, not overrun.
        std::snprintf(text, sizeof(text), "%s: %s %d%%", mesh.c_str(), step.c_str(), percent);
        font.drawOutlinedText(text, x, y - 15.0f, 0.0f);
    }
    // Only the depth test is switched back on; lighting, viewport and matrices stay as set here.
    glEnable(GL_DEPTH_TEST);
    glutSwapBuffers();
    VELTRIA_CHECK_GL();
}
