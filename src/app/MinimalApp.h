#pragma once
#include "framework/OGLBaseApp.h"

// Smallest useful application: clears the window every frame and quits on
// Escape. Keeps window, main loop and the orderly exit path running until the
// full demo application takes its place.
class MinimalApp : public OGLBaseApp {
public:
    bool init(int argc, char** argv) override;
    void release() override;
    void display() override;
    void idle() override;
    void reshape(int width, int height) override;
    void motion(int x, int y) override;
    void mouse(int button, int state, int x, int y) override;
    void keyboardUp(unsigned char key, int x, int y) override;
    void keyboard(unsigned char key, int x, int y) override;
    void special(int key, int x, int y) override;
};
