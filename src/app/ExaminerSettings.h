#pragma once
#include "app/GlutExamine.h"

// How the application sets up its examine manipulator: the left button turns
// the model, the right button dollies, the left button with Ctrl pans, every
// pixel of a dolly or pan drag moves 0.05 units, the trackball turns 1.3 times
// the arc, and the model starts half a turn about y. Kept free of GL so that
// tests drive the manipulator exactly as the application configures it.
class ExaminerSettings {
public:
    // GLUT's button numbers and modifier masks (GLUT_LEFT_BUTTON ...,
    // GLUT_ACTIVE_SHIFT, GLUT_ACTIVE_CTRL), which the manipulator receives.
    static const int leftButton = 0;
    static const int middleButton = 1;
    static const int rightButton = 2;
    static const int shiftMask = 1;
    static const int ctrlMask = 2;

    static void apply(GlutExamine& examiner);
};
