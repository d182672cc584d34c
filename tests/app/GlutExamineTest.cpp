// The examine manipulator as the application configures it (ExaminerSettings):
// which drag does what, the direction of the trackball, the half-turn start
// and the reset.
#include "app/ExaminerSettings.h"
#include "app/GlutExamine.h"

#include <gtest/gtest.h>

namespace {

const int kLeft = ExaminerSettings::leftButton, kMiddle = ExaminerSettings::middleButton,
          kRight = ExaminerSettings::rightButton;
const int kDown = 0, kUp = 1;
const int kShift = ExaminerSettings::shiftMask, kCtrl = ExaminerSettings::ctrlMask;

// The manipulator exactly as the application sets it up, in its window.
void configure(GlutExamine& e)
{
    ExaminerSettings::apply(e);
    e.reshape(1024, 768);
}

void drag(GlutExamine& e, int button, int modifiers, int x0, int y0, int x1, int y1)
{
    e.mouse(button, kDown, x0, y0, modifiers);
    e.motion((x0 + x1) / 2, (y0 + y1) / 2);
    e.motion(x1, y1);
    e.mouse(button, kUp, x1, y1, modifiers);
}

struct DragCase {
    const char* name;
    int button, modifiers;
    int dx, dy;
    bool rotates;
    Vec3 offset;  // pan x, pan y, dolly after the drag
};

const DragCase kDragCases[] = {
    {"left turns", kLeft, 0, 40, 10, true, Vec3(0, 0, 0)},
    {"ctrl left pans", kLeft, kCtrl, 40, 10, false, Vec3(2.0f, -0.5f, 0)},
    {"right dollies", kRight, 0, 40, 10, false, Vec3(0, 0, 0.5f)},
    {"shift left does nothing", kLeft, kShift, 40, 10, false, Vec3(0, 0, 0)},
    {"ctrl right does nothing", kRight, kCtrl, 40, 10, false, Vec3(0, 0, 0)},
    {"middle does nothing", kMiddle, 0, 40, 10, false, Vec3(0, 0, 0)},
};

TEST(GlutExamineTest, EachBindingDrivesItsAction)
{
    for (const DragCase& c : kDragCases) {
        SCOPED_TRACE(c.name);
        GlutExamine e;
        configure(e);
        const Vec4 before = e.getRotation();
        drag(e, c.button, c.modifiers, 500, 400, 500 + c.dx, 400 + c.dy);
        EXPECT_EQ(e.getRotation() != before, c.rotates);
        EXPECT_NEAR(e.getOffset().x, c.offset.x, 1e-6f);
        EXPECT_NEAR(e.getOffset().y, c.offset.y, 1e-6f);
        EXPECT_NEAR(e.getOffset().z, c.offset.z, 1e-6f);
        EXPECT_EQ(e.getActiveAction(), GlutExamine::None);
    }
}

TEST(GlutExamineTest, StartsWithAHalfTurnAboutY)
{
    GlutExamine e;
    configure(e);
    const Vec3 p = Vec3(1, 2, 3).transformPoint(e.getTransform());
    EXPECT_NEAR(p.x, -1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, -3.0f, 1e-6f);
}

// The model's front follows the pointer: a drag to the right through the
// centre turns the point facing the viewer to the right about the y axis; a
// drag downwards turns it downwards about the x axis.
TEST(GlutExamineTest, TrackballFollowsThePointer)
{
    struct Case {
        int dx, dy;
        Vec3 sign;  // expected direction of the front point's move
    } cases[] = {{60, 0, Vec3(1, 0, 0)}, {-60, 0, Vec3(-1, 0, 0)}, {0, 60, Vec3(0, -1, 0)}, {0, -60, Vec3(0, 1, 0)}};
    for (const Case& c : cases) {
        GlutExamine e;
        configure(e);
        e.setInitialRotation(Vec4(0, 0, 0, 1));
        drag(e, kLeft, 0, 512, 384, 512 + c.dx, 384 + c.dy);
        const Vec3 front = Vec3(0, 0, 1).transformPoint(e.getTransform());
        EXPECT_GT(front.x * c.sign.x + front.y * c.sign.y, 0.1f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(front.x * c.sign.y + front.y * c.sign.x, 0.0f, 1e-5f) << "turn leaves its plane";
    }
}

TEST(GlutExamineTest, TrackballScaleMultipliesTheAngle)
{
    float turned[2];
    const float scales[2] = {1.0f, 1.3f};
    for (int i = 0; i < 2; ++i) {
        GlutExamine e;
        configure(e);
        e.setInitialRotation(Vec4(0, 0, 0, 1));
        e.setTrackballScale(scales[i]);
        drag(e, kLeft, 0, 512, 384, 530, 384);
        turned[i] = e.getRotation().y;  // sin(angle / 2) about y
    }
    EXPECT_NEAR(turned[1] / turned[0], 1.3f, 0.01f);
}

TEST(GlutExamineTest, ResetRestoresTheStartAndEndsTheDrag)
{
    GlutExamine e;
    configure(e);
    const Vec4 start = e.getRotation();
    drag(e, kLeft, 0, 300, 300, 420, 350);
    drag(e, kLeft, kCtrl, 300, 300, 320, 310);
    drag(e, kRight, 0, 300, 300, 300, 340);
    e.mouse(kLeft, kDown, 100, 100, 0);
    e.reset();
    EXPECT_EQ(e.getRotation(), start);
    EXPECT_EQ(e.getOffset(), Vec3(0, 0, 0));
    EXPECT_EQ(e.getActiveAction(), GlutExamine::None);
    e.motion(200, 200);
    EXPECT_EQ(e.getRotation(), start);
}

TEST(GlutExamineTest, OneDragAtATime)
{
    GlutExamine e;
    configure(e);
    e.mouse(kRight, kDown, 300, 300, 0);
    e.mouse(kLeft, kDown, 300, 300, 0);  // ignored while dollying
    e.mouse(kLeft, kUp, 300, 300, 0);    // does not end the dolly
    e.motion(300, 320);
    EXPECT_EQ(e.getActiveAction(), GlutExamine::Dolly);
    EXPECT_NEAR(e.getOffset().z, 1.0f, 1e-6f);
}

}  // namespace
