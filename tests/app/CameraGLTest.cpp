// Camera matrices against OpenGL's own: gluLookAt as the reference of the
// free view, and the projection's aspect from the current viewport.
#include "app/Camera.h"
#include "GLTestContext.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares what Camera computes with what OpenGL holds after the equivalent calls: a free-mode
// view matrix element by element, then a projection read back from the matrix stack. Both tests
// need a current context and set the matrix mode before they load anything.
TEST(CameraGLTest, FreeViewMatchesGluLookAt)
{
    ASSERT_TRUE(requireGLContext());
    const struct {
        float yaw, pitch, roll;
        Vec3 position;
    } poses[] = {{0, 0, 0, Vec3(0, 12, 34)}, {1.2f, 0, 0, Vec3(1, 2, 3)}, {-0.4f, 0.6f, 0.3f, Vec3(-5, 0, 7)},
                 {2.5f, -1.0f, -0.8f, Vec3(0, -3, 1)}};
    for (const auto& p : poses) {
        Camera c;
        c.setOrbit(false);
        c.setPosition(p.position);
        c.setAngles(p.yaw, p.pitch, p.roll);
        // Must come before gluLookAt: viewMatrix() derives target and up from the angles, and the
        // reference is built from them.
        const Mat4 view = c.viewMatrix();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.position.x, c.position.y, c.position.z, c.target.x, c.target.y, c.target.z, c.up.x, c.up.y,
                  c.up.z);
        float reference[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, reference);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(view[i], reference[i], 1e-5f) << "yaw " << p.yaw << " element " << i;
    }
}

TEST(CameraGLTest, ProjectionTakesTheAspectOfTheViewport)
{
    ASSERT_TRUE(requireGLContext());
    Camera c;
    c.setPerspective(45.0f, 0.1f, 3.4028235e38f);
    glViewport(0, 0, 512, 768);  // left half of a 1024 x 768 window
    // Selected beforehand so that finding GL_MODELVIEW afterwards shows applyProjection() switched
    // the mode itself.
    glMatrixMode(GL_PROJECTION);
    c.applyProjection();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // For a perspective matrix m[5] is 1 / tan(fovY / 2) and m[0] is that over the aspect, so the
    // quotient is the aspect, here 512 / 768 = 0.667.
    EXPECT_NEAR(m[5] / m[0], 512.0f / 768.0f, 1e-6f);
    EXPECT_NEAR(m[5], 1.0f / std::tan(22.5f * 3.14159265f / 180.0f), 1e-5f);
    glViewport(0, 0, 256, 256);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
