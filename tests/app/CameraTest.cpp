// Camera matrices: the start-up pose, and for a table of poses the properties
// that make a view matrix right in each mode.
#include "app/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kEps = 1e-5f;
const float kPi = 3.14159265f;

void expectNear(const Vec3& actual, const Vec3& expected, float eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

Camera startupCamera(bool orbit)
{
    Camera c;
    c.setOrbit(orbit);
    c.setPerspective(45.0f, 0.1f, 3.4028235e38f);
    c.setPosition(Vec3(0.0f, 12.0f, 34.0f));
    c.setFrame(Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0));
    c.setAngles(0.0f, 0.0f, 0.0f);
    return c;
}

TEST(CameraTest, NewCameraIsZeroAndOrbits)
{
    Camera c;
    EXPECT_EQ(c.position, Vec3());
    EXPECT_EQ(c.forward, Vec3());
    EXPECT_EQ(c.fovY, 0.0f);
    EXPECT_EQ(c.farPlane, 0.0f);
    EXPECT_TRUE(c.orbit);
}

TEST(CameraTest, StartupPoseIsATranslationInBothModes)
{
    for (bool orbit : {true, false}) {
        SCOPED_TRACE(orbit ? "orbit" : "free");
        Camera c = startupCamera(orbit);
        const Mat4 v = c.viewMatrix();
        const Mat4 expected = Mat4::translation(0.0f, -12.0f, -34.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(v[i], expected[i], kEps) << "element " << i;
        expectNear(c.forward, Vec3(0, 0, -1));
        expectNear(c.up, Vec3(0, 1, 0));
        expectNear(c.right, Vec3(1, 0, 0));
        // The target given with setFrame is replaced by position + forward.
        expectNear(c.target, Vec3(0, 12, 33));
    }
}

struct Pose {
    const char* name;
    float yaw, pitch, roll;
    Vec3 position;
};

const Pose kPoses[] = {
    {"yaw quarter turn", kPi / 2, 0.0f, 0.0f, Vec3(0, 12, 34)},
    {"pitch down", 0.0f, -0.4f, 0.0f, Vec3(3, 5, 20)},
    {"rolled", 0.0f, 0.0f, 0.7f, Vec3(0, 0, 10)},
    {"all three", 1.1f, 0.3f, -0.5f, Vec3(-4, 2, 9)},
};

class CameraPoseTest : public ::testing::TestWithParam<Pose> {};

// Free mode: the view moves the camera position to the origin and turns the
// viewing direction of the angles into -z and the up vector into +y.
TEST_P(CameraPoseTest, FreeViewLooksAlongTheAngles)
{
    const Pose& p = GetParam();
    Camera c;
    c.setOrbit(false);
    c.setPosition(p.position);
    c.setAngles(p.yaw, p.pitch, p.roll);
    const Mat4 v = c.viewMatrix();
    const Vec3 forward = c.forward;
    const Vec3 up = c.up;
    expectNear(c.target, p.position + forward);
    expectNear(p.position.transformPoint(v), Vec3(0, 0, 0));
    expectNear((p.position + forward).transformPoint(v), Vec3(0, 0, -1));
    expectNear((p.position + up).transformPoint(v), Vec3(0, 1, 0));
}

// Orbit mode: the world's origin stays at -position in eye space while the
// world turns about it; the eye is the camera position turned back into the
// world, and the frame vectors become the eye-space axes.
TEST_P(CameraPoseTest, OrbitViewTurnsTheWorldAboutItsOrigin)
{
    const Pose& p = GetParam();
    Camera c;
    c.setOrbit(true);
    c.setPosition(p.position);
    c.setAngles(p.yaw, p.pitch, p.roll);
    c.updateBasis();
    const Vec3 angleForward = c.forward;
    const Mat4 v = c.viewMatrix();
    expectNear(Vec3(0, 0, 0).transformPoint(v), p.position * -1.0f);
    expectNear(angleForward.transformPoint(v) - Vec3(0, 0, 0).transformPoint(v), Vec3(0, 0, -1));
    expectNear(c.eye.transformPoint(v), Vec3(0, 0, 0), 1e-4f);
    expectNear(c.forward, Vec3(0, 0, -1));
    expectNear(c.up, Vec3(0, 1, 0));
    expectNear(c.right, Vec3(1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraPoseTest, ::testing::ValuesIn(kPoses),
                         [](const ::testing::TestParamInfo<Pose>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(CameraTest, ZeroUpVectorCollapsesWithoutNaN)
{
    Camera c;
    c.position = Vec3(0, 0, 5);
    c.target = Vec3(0, 0, 0);
    c.up = Vec3(0, 0, 0);
    const Mat4 r = c.lookAtRotation();
    const Mat4 expected(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r[i], expected[i]) << "element " << i;
}

}  // namespace
