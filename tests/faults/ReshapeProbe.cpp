// The veltria application driven by window events sent through the
// framework's dispatch instead of the X server, which never reports a window
// of width or height 0. Started by the fault tests in a working directory
// with a content tree; it prints "PROBE FAILED: ..." for every check that
// fails and ends through the Escape key like the program. Screen checks read
// the window through ImageMagick's import (the front buffer reads black here).
#include "app/OGLApp.h"
#include "framework/OGLFramework.h"

#include "PpmImage.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kWidth = 1024;
const int kHeight = 768;
int failures = 0;

void fail(const std::string& what)
{
    std::printf("PROBE FAILED: %s\n", what.c_str());
    ++failures;
}

struct Pixels {
    int magenta = 0;
    int coloured = 0;
    bool valid = false;
};

// Counts magenta and other clearly coloured pixels of the window.
Pixels readWindow()
{
    Pixels pixels;
    const std::string path = "probe-shot.ppm";
    const std::string command = "import -window root -depth 8 -crop " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + "+0+0 +repage ppm:" + path + " >/dev/null 2>&1";
    testsupport::PpmImage image;
    if (std::system(command.c_str()) != 0 || !testsupport::readPpm(path, image))
        return pixels;
    const std::vector<unsigned char>& rgb = image.rgb;
    pixels.valid = true;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r > 200 && b > 200 && g < 50)
            ++pixels.magenta;
        else if (std::max(r, std::max(g, b)) - std::min(r, std::min(g, b)) > 30)
            ++pixels.coloured;
    }
    return pixels;
}

// Waits until the X server holds what was drawn and swapped: the screen grab
// of the next check (another X client) then reads this frame.
void finishOnScreen()
{
    glFinish();
    XSync(glXGetCurrentDisplay(), False);
}

// Fills the window with magenta outside the application, so a frame that
// the application draws and swaps replaces it.
void paintMagenta()
{
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    finishOnScreen();
}

void frame()
{
    OGLFramework::onIdle();
    OGLFramework::onDisplay();
    finishOnScreen();
}

void checkModelDrawn(const char* when)
{
    const Pixels p = readWindow();
    if (!p.valid)
        fail(std::string("no screenshot ") + when);
    else if (p.coloured < 2000 || p.magenta > 0)
        fail(std::string("the models are not drawn ") + when);
}

struct SizeCase {
    int width, height;
    bool draws;
};

void runSizes()
{
    // A window without width or height draws nothing and keeps the old
    // picture; the smallest real window draws (its clear covers the window).
    const SizeCase cases[] = {{0, 0, false}, {0, kHeight, false}, {kWidth, 0, false}, {1, 1, true}};
    for (const SizeCase& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        paintMagenta();
        OGLFramework::onReshape(c.width, c.height);
        for (int i = 0; i < 3; ++i)
            frame();
        // Input meanwhile: keys, a click and a drag reach panels and examiner.
        OGLFramework::onKeyboard('w', 0, 0);
        OGLFramework::onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
        OGLFramework::onMotion(5, 5);
        OGLFramework::onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5);
        OGLFramework::onKeyboard('w', 0, 0);
        frame();
        const Pixels p = readWindow();
        const bool untouched = p.valid && p.magenta == kWidth * kHeight;
        if (c.draws == untouched)
            fail("window " + size + (c.draws ? " drew nothing" : " drew or swapped a frame"));
        OGLFramework::onReshape(kWidth, kHeight);
        frame();
        checkModelDrawn(("after " + size + " and back").c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    OGLFramework* framework = OGLFramework::instance();
    OGLBaseApp* app = new OGLApp();
    if (!framework->init(app, argc, argv, "Veltria", kWidth, kHeight, false)) {
        fail("start-up");
        return 1;
    }
    // Let freeglut handle the window's first events (map, size, expose).
    for (int i = 0; i < 5; ++i)
        glutMainLoopEvent();
    OGLFramework::onReshape(kWidth, kHeight);
    frame();
    checkModelDrawn("at start");
    runSizes();
    if (failures > 0)
        return 1;
    std::printf("PROBE DONE\n");
    OGLFramework::onKeyboard(27, 0, 0);
    fail("Escape returned");
    return 1;
}
