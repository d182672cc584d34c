// Lights and materials in the fixed-function state, read back from OpenGL.
#include "app/AmbientLight.h"
#include "app/MaterialPresets.h"
#include "app/PointLight.h"
#include "GLTestContext.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

namespace {

// Puts lights and a material into OpenGL's own state and compares what the glGet queries, or a
// rendered pixel, give back. The fixture starts each test with a 64 x 64 viewport, an orthographic
// projection and an identity modelview, so eye space equals world space until a test moves the
// modelview. Afterwards it switches lighting off and fails the test if OpenGL recorded an error.
class LightGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        glDisable(GL_LIGHTING);
        // An error raised anywhere in the test body stays recorded until it is queried, so it
        // surfaces here and not at the call that caused it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// Only for parameters with four components, such as a position or a colour.
void expectLight(GLenum light, GLenum name, const Vec4& expected)
{
    float v[4] = {0, 0, 0, 0};
    glGetLightfv(light, name, v);
    // Positions pass through the modelview matrix: float rounding.
    EXPECT_NEAR(v[0], expected.x, 1e-5f) << name;
    EXPECT_NEAR(v[1], expected.y, 1e-5f) << name;
    EXPECT_NEAR(v[2], expected.z, 1e-5f) << name;
    EXPECT_NEAR(v[3], expected.w, 1e-5f) << name;
}

// The start-up light of the application.
TEST_F(LightGLTest, PointLightLoadsItsStateAndSwitchesOn)
{
    PointLight light;
    light.setColors(Vec4(0.2f, 0.2f, 0.2f, 1), Vec4(1, 1, 1, 1), Vec4(1, 1, 1, 1));
    light.setPosition(Vec3(2.0f, 12.2f, 35.0f));
    light.setAttenuation(1.0f, 0.001f, 0.0f);
    // The position is taken in eye space through the current modelview.
    glTranslatef(0.0f, -12.0f, -34.0f);
    // glLight transforms the position by the modelview current at the call, so the translation has
    // to come first: (2, 12.2 - 12, 35 - 34) gives the (2, 0.2, 1) expected below.
    light.apply();
    const GLenum id = light.getLightId();
    expectLight(id, GL_POSITION, Vec4(2.0f, 0.2f, 1.0f, 1.0f));
    expectLight(id, GL_AMBIENT, Vec4(0.2f, 0.2f, 0.2f, 1));
    expectLight(id, GL_DIFFUSE, Vec4(1, 1, 1, 1));
    float attenuation[3];
    glGetLightfv(id, GL_CONSTANT_ATTENUATION, &attenuation[0]);
    glGetLightfv(id, GL_LINEAR_ATTENUATION, &attenuation[1]);
    glGetLightfv(id, GL_QUADRATIC_ATTENUATION, &attenuation[2]);
    EXPECT_FLOAT_EQ(attenuation[0], 1.0f);
    EXPECT_FLOAT_EQ(attenuation[1], 0.001f);
    EXPECT_FLOAT_EQ(attenuation[2], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(id));
    light.disable();
    EXPECT_FALSE(glIsEnabled(id));
}

TEST_F(LightGLTest, PositionKeepsWOne)
{
    PointLight light;
    light.setPosition(Vec3(1, 2, 3));
    EXPECT_EQ(light.getPosition(), Vec3(1, 2, 3));
    light.apply();
    expectLight(light.getLightId(), GL_POSITION, Vec4(1, 2, 3, 1));
}

TEST_F(LightGLTest, EachLightTakesTheNextLightName)
{
    PointLight first;
    PointLight second;
    // OpenGL numbers its lights consecutively from GL_LIGHT0. Comparing the two names with each
    // other keeps the test independent of the number the first light gets.
    EXPECT_EQ(second.getLightId(), first.getLightId() + 1);
}

// The light source shows in yellow whatever the lighting state, and lighting
// is on again afterwards for the models.
TEST_F(LightGLTest, PointLightDrawsAYellowSphereAndRestoresLighting)
{
    PointLight light;
    light.setPosition(Vec3(0, 0, 0));
    // Lighting is on before the draw, so the check after it has a state to find restored.
    glEnable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    light.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    // The origin projects to window position (32, 32). The clear colour is black, so a sphere that
    // was not drawn would read 0 in red and green.
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(LightGLTest, AmbientLightSetsTheLightModelAmbient)
{
    struct Ambient : AmbientLight {
        void setColors(const Vec4&, const Vec4&, const Vec4&) override {}
    } light;
    light.setAmbient(Vec4(0.3f, 0.4f, 0.5f, 1.0f));
    light.apply();
    float v[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    EXPECT_FLOAT_EQ(v[0], 0.3f);
    EXPECT_FLOAT_EQ(v[2], 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(LightGLTest, MaterialApplyLoadsTheFrontMaterial)
{
    Material m;
    MaterialPresets::select(m, 6);  // BRASS
    MaterialPresets::apply(m);
    float diffuse[4];
    float shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(diffuse[0], 0.780392f);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    // 0.21794872 * 128 = 27.897436, the BRASS coefficient scaled to OpenGL's exponent.
    EXPECT_NEAR(shininess, 27.897436f, 1e-4f);
}

}  // namespace
