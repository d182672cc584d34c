// Widget panels on their own ImGui contexts: clicks that arrive between two
// frames, panels that only see their own events, window rectangles and
// layouts, and open combo lists.
#include "app/WidgetPanel.h"
#include "GLTestContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const int kSize = 256;  // the test window is 256 x 256

class WidgetPanelGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        glViewport(0, 0, kSize, kSize);
    }
};

// Runs frames of a panel holding one check button in a group laid out as asked.
struct CheckPanel {
    WidgetPanel panel;
    bool value = false;
    int changes = 0;
    WidgetPanel::Layout layout = WidgetPanel::Vertical;
    WidgetPanel::Anchor anchor = WidgetPanel::AnchorTop;

    void frames(int count, bool show = true)
    {
        for (int i = 0; i < count; ++i) {
            panel.newFrame();
            panel.begin();
            panel.setLayout(layout, anchor);
            panel.label("x");
            changes += panel.checkButton("Check", &value);
            panel.end();
            if (show)
                panel.render();
            else
                panel.discard();
        }
    }
    void click(int x, int y)
    {
        panel.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, x, y);
        panel.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, x, y);
    }
};

TEST_F(WidgetPanelGLTest, ClickBetweenFramesTogglesOnce)
{
    CheckPanel p;
    p.panel.reshape(kSize, kSize);
    p.layout = WidgetPanel::Horizontal;
    p.frames(3);
    p.click(30, 12);  // "x" then the check box, top-left of the window
    p.frames(4);
    EXPECT_TRUE(p.value);
    EXPECT_EQ(p.changes, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WidgetPanelGLTest, PanelsSeeOnlyTheirOwnEvents)
{
    CheckPanel a, b;
    a.layout = b.layout = WidgetPanel::Horizontal;
    a.panel.reshape(kSize, kSize);
    b.panel.reshape(kSize, kSize);
    a.frames(3);
    b.frames(3);
    a.click(30, 12);
    a.frames(4);
    b.frames(4);
    EXPECT_TRUE(a.value);
    EXPECT_FALSE(b.value);
}

std::vector<unsigned char> drawnFrame(CheckPanel& p)
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    p.frames(1);
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int countNotWhite(const std::vector<unsigned char>& pixels)
{
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        n += pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250 ? 1 : 0;
    return n;
}

// A group measures its widgets in its first frame and shows from the next:
// one discarded frame first makes the first drawn frame the complete one.
TEST_F(WidgetPanelGLTest, DiscardedFrameLaysOutTheFirstDrawnOne)
{
    CheckPanel drawnAtOnce, laidOutFirst;
    drawnAtOnce.panel.reshape(kSize, kSize);
    laidOutFirst.panel.reshape(kSize, kSize);
    EXPECT_EQ(countNotWhite(drawnFrame(drawnAtOnce)), 0) << "a group's first frame shows nothing";
    laidOutFirst.frames(1, false);
    const std::vector<unsigned char> first = drawnFrame(laidOutFirst);
    EXPECT_GT(countNotWhite(first), 50) << "the check button and its label";
    EXPECT_EQ(first, drawnFrame(laidOutFirst)) << "the second frame draws the same";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct PlacementCase {
    const char* name;
    WidgetPanel::Rect window;
    WidgetPanel::Anchor anchor;
    int clickX, clickY;
    bool hits;
};

const PlacementCase kPlacements[] = {
    {"right half, top", {128, 0, 128, kSize}, WidgetPanel::AnchorTop, 128 + 30, 12, true},
    {"right half ignores the left", {128, 0, 128, kSize}, WidgetPanel::AnchorTop, 30, 12, false},
    {"bottom anchored", {0, 0, kSize, kSize}, WidgetPanel::AnchorBottom, 30, kSize - 12, true},
    {"bottom anchored, raised", {10, 30, kSize, kSize}, WidgetPanel::AnchorBottom, 40, kSize - 42, true},
    {"bottom anchored is not at the top", {0, 0, kSize, kSize}, WidgetPanel::AnchorBottom, 30, 12, false},
};

TEST_F(WidgetPanelGLTest, GroupsSitInTheirWindowRectangle)
{
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        CheckPanel p;
        p.panel.setWindow(c.window);
        p.layout = WidgetPanel::Horizontal;
        p.anchor = c.anchor;
        p.frames(3);
        p.click(c.clickX, c.clickY);
        p.frames(4);
        EXPECT_EQ(p.value, c.hits);
    }
}

TEST_F(WidgetPanelGLTest, ComboListOpensAndPicks)
{
    WidgetPanel panel;
    panel.reshape(kSize, kSize);
    const char* const options[] = {"BFT", "Coarse/Input-Mesh"};
    int selected = 0;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            panel.newFrame();
            panel.begin();
            panel.comboBox(options, 2, &selected);
            panel.end();
            panel.render();
        }
    };
    frames(3);
    EXPECT_FALSE(panel.hasOpenPopup());
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 20, 12);
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 20, 12);
    frames(4);
    EXPECT_TRUE(panel.hasOpenPopup());
    // The list opens below the box: the second option is two rows down.
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 20, 52);
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 20, 52);
    frames(4);
    EXPECT_FALSE(panel.hasOpenPopup());
    EXPECT_EQ(selected, 1);
}

TEST_F(WidgetPanelGLTest, SliderFollowsADrag)
{
    WidgetPanel panel;
    panel.reshape(kSize, kSize);
    float value = 2.0f;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            panel.newFrame();
            panel.begin();
            panel.horizontalSlider(0.0f, 4.0f, &value);
            panel.end();
            panel.render();
        }
    };
    frames(3);
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 74, 12);  // middle of the slider
    frames(2);
    panel.motion(200, 12);  // far right of it
    frames(2);
    panel.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 200, 12);
    frames(2);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

}  // namespace
