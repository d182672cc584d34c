// Widget panels as windows of one ImGui context: clicks that arrive between
// two frames, events that reach only the panel under them or else pass
// through, window rectangles and layouts, areas that take presses, and open
// combo lists.
#include "app/WidgetContext.h"
#include "app/WidgetPanel.h"
#include "GLTestContext.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const int kSize = 256;  // the test window is 256 x 256
const WidgetPanel::Rect kWholeWindow = {0, 0, kSize, kSize};

class WidgetPanelGLTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test makes GL calls without a
    // context.
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        glViewport(0, 0, kSize, kSize);
    }
};

// Records the events the widgets pass on.
struct PassedOn {
    std::vector<WidgetContext::MouseEvent> events;
    // Pointer moves have isButton false, so neither presses() nor releases() counts them.
    int presses() const
    {
        int n = 0;
        for (const WidgetContext::MouseEvent& e : events)
            n += e.isButton && e.down ? 1 : 0;
        return n;
    }
    int releases() const
    {
        int n = 0;
        for (const WidgetContext::MouseEvent& e : events)
            n += e.isButton && !e.down ? 1 : 0;
        return n;
    }
};

// Hands over press and release with no frame between them, so the context has to keep both until
// frames run. x and y count from the top-left corner, as GLUT reports them.
void click(WidgetContext& widgets, int x, int y)
{
    widgets.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, x, y);
    widgets.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, x, y);
}

// A panel holding one check button in a group laid out as asked.
struct CheckPanel {
    // Sizes the panel once; shown, text, layout and anchor are read anew by each issue(), so a
    // test may change them after construction, before its first frames.
    explicit CheckPanel(const char* name, const WidgetPanel::Rect& area = kWholeWindow) : panel(name)
    {
        panel.reshape(kSize, kSize);
        panel.setArea(area);
    }
    WidgetPanel panel;
    bool value = false;
    int changes = 0;
    bool shown = true;
    const char* text = "Check";
    WidgetPanel::Layout layout = WidgetPanel::Horizontal;
    WidgetPanel::Anchor anchor = WidgetPanel::AnchorTop;

    // open() and close() run even when shown is false; just the group between them is left out.
    // That is how the tests get a panel whose widgets are hidden but whose area still takes
    // presses.
    void issue()
    {
        panel.open();
        if (shown) {
            panel.begin();
            panel.setLayout(layout, anchor);
            panel.label("x");
            // Adds what checkButton returns, so a click that toggled the value in several frames
            // would add up to more than 1.
            changes += panel.checkButton(text, &value);
            panel.end();
        }
        panel.close();
    }
};

// Runs frames of the context with the given panels.
void frames(WidgetContext& widgets, std::vector<CheckPanel*> panels, int count, bool show = true)
{
    for (int i = 0; i < count; ++i) {
        widgets.newFrame();
        for (CheckPanel* p : panels)
            p->issue();
        if (show)
            widgets.render();
        else
            widgets.discard();
    }
}

TEST_F(WidgetPanelGLTest, ClickBetweenFramesTogglesOnce)
{
    WidgetContext widgets;
    CheckPanel p("##panel");
    frames(widgets, {&p}, 3);
    click(widgets, 30, 12);  // "x" then the check box, top-left of the window
    EXPECT_TRUE(widgets.hasPendingInput());
    frames(widgets, {&p}, 4);
    EXPECT_FALSE(widgets.hasPendingInput());
    EXPECT_TRUE(p.value);
    // The count is needed beside the value: three toggles would leave value true as well.
    EXPECT_EQ(p.changes, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct RoutingCase {
    const char* name;
    // Position of the click in window pixels, y downwards from the top. Panel areas and windows
    // count y upwards from the bottom instead.
    int x, y;
    bool leftChanges, rightChanges;
    bool passedOn;  // the press reaches the receiver
};

// Two panels side by side at the top, each 100 x 60, the right one from x = 128.
const RoutingCase kRoutingCases[] = {
    {"on the left panel's check", 30, 12, true, false, false},
    {"on the right panel's check", 128 + 30, 12, false, true, false},
    {"in the left panel's area, off its widgets", 60, 50, false, false, false},
    {"between the panels", 110, 12, false, false, true},
    {"below both panels", 30, 100, false, false, true},
};

TEST_F(WidgetPanelGLTest, EventsReachThePanelUnderThemOrPassThrough)
{
    for (const RoutingCase& c : kRoutingCases) {
        SCOPED_TRACE(c.name);
        WidgetContext widgets;
        PassedOn passed;
        widgets.setPassThrough([&](const WidgetContext::MouseEvent& e) { passed.events.push_back(e); });
        // With y from the bottom, 256 - 60 = 196 puts the area on the top 60 rows, which are click
        // rows 0 to 59. A click at (60, 50) is inside it; one at (30, 100) is below.
        CheckPanel left("##left", {0, kSize - 60, 100, 60});
        CheckPanel right("##right", {128, kSize - 60, 100, 60});
        // setArea says where presses are taken, setWindow where the group is laid out. Starting
        // the rectangle at 128 puts the right check box at 128 + 30 = 158, the x its case clicks.
        right.panel.setWindow({128, 0, 128, kSize});
        frames(widgets, {&left, &right}, 3);
        click(widgets, c.x, c.y);
        frames(widgets, {&left, &right}, 4);
        EXPECT_EQ(left.value, c.leftChanges);
        EXPECT_EQ(right.value, c.rightChanges);
        EXPECT_EQ(passed.presses(), c.passedOn ? 1 : 0);
        EXPECT_EQ(passed.releases(), 1) << "a release always passes on";
    }
}

struct AreaCase {
    const char* name;
    bool shown;
    const char* text;
    int x, y;
    bool taken;
};

// A panel whose area is the top-left 100 x 60 pixels.
const AreaCase kAreaCases[] = {
    {"hidden widgets: the area still takes presses", false, "Check", 90, 50, true},
    {"hidden widgets: outside the area", false, "Check", 110, 50, false},
    {"hidden widgets: below the area", false, "Check", 50, 61, false},
    {"last pixel of the area", true, "Check", 99, 59, true},
    {"a label reaching past the area takes presses", true, "A long check button label", 150, 12, true},
    {"beside a short label, past the area", true, "Check", 150, 12, false},
};

TEST_F(WidgetPanelGLTest, PressesOverAPanelAreOnlyTheWidgets)
{
    for (const AreaCase& c : kAreaCases) {
        SCOPED_TRACE(c.name);
        WidgetContext widgets;
        PassedOn passed;
        widgets.setPassThrough([&](const WidgetContext::MouseEvent& e) { passed.events.push_back(e); });
        // The area's pixels run from 0 to 99 across and 0 to 59 down. So (99, 59) is the last one
        // inside, while (110, 50) and (50, 61) are outside and pass on unless a widget lies there.
        CheckPanel p("##panel", {0, kSize - 60, 100, 60});
        p.shown = c.shown;
        p.text = c.text;
        frames(widgets, {&p}, 3);
        widgets.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, c.x, c.y);
        frames(widgets, {&p}, 2);
        EXPECT_EQ(passed.presses(), c.taken ? 0 : 1);
        widgets.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, c.x, c.y);
        frames(widgets, {&p}, 2);
    }
}

TEST_F(WidgetPanelGLTest, PointerMovesPassThroughAtOnceWhenNothingWaits)
{
    WidgetContext widgets;
    PassedOn passed;
    widgets.setPassThrough([&](const WidgetContext::MouseEvent& e) { passed.events.push_back(e); });
    widgets.motion(10, 20);
    ASSERT_EQ(passed.events.size(), 1u);
    EXPECT_FALSE(passed.events[0].isButton);
    // Behind a press the move waits its turn, so the receiver sees them in order.
    widgets.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 200, 200);
    widgets.motion(210, 220);
    EXPECT_EQ(passed.events.size(), 1u);
    // The area covers the top-left 100 x 60 pixels, so the press at (200, 200) misses the panel
    // and goes to the receiver with the move after it.
    CheckPanel p("##panel", {0, kSize - 60, 100, 60});
    frames(widgets, {&p}, 2);
    ASSERT_EQ(passed.events.size(), 3u);
    EXPECT_TRUE(passed.events[1].isButton);
    EXPECT_EQ(passed.events[2].x, 210);
    EXPECT_FALSE(widgets.hasPendingInput());
}

// Runs one more frame of the panel on white and reads the window back, so two calls in a row
// compare successive frames.
std::vector<unsigned char> drawnFrame(WidgetContext& widgets, CheckPanel& p)
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    frames(widgets, {&p}, 1);
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    // Tight rows match the size of pixels. A row of 256 * 3 = 768 bytes would fit the default
    // alignment of 4 too, but with another kSize rows might be padded and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Counts a pixel once as soon as one channel falls below 250, so tiny deviations from the white
// background do not count: (255, 255, 249) does, (250, 250, 250) does not.
int countNotWhite(const std::vector<unsigned char>& pixels)
{
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        n += pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250 ? 1 : 0;
    return n;
}

// A panel measures its widgets in its first frame and shows from the next:
// one discarded frame first makes the first drawn frame the complete one.
TEST_F(WidgetPanelGLTest, DiscardedFrameLaysOutTheFirstDrawnOne)
{
    WidgetContext drawnAtOnceContext;
    CheckPanel drawnAtOnce("##panel");
    drawnAtOnce.layout = WidgetPanel::Vertical;
    EXPECT_EQ(countNotWhite(drawnFrame(drawnAtOnceContext, drawnAtOnce)), 0) << "a panel's first frame shows nothing";
    WidgetContext laidOutFirstContext;
    CheckPanel laidOutFirst("##panel");
    laidOutFirst.layout = WidgetPanel::Vertical;
    // With show false this frame measures the widgets and is discarded, so the next one, drawn
    // below, is the panel's second.
    frames(laidOutFirstContext, {&laidOutFirst}, 1, false);
    const std::vector<unsigned char> first = drawnFrame(laidOutFirstContext, laidOutFirst);
    EXPECT_GT(countNotWhite(first), 50) << "the check button and its label";
    EXPECT_EQ(first, drawnFrame(laidOutFirstContext, laidOutFirst)) << "the second frame draws the same";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct PlacementCase {
    const char* name;
    WidgetPanel::Rect window;
    WidgetPanel::Anchor anchor;
    int clickX, clickY;
    bool hits;
};

// The window's offset is added to the click: the raised window starts at x = 10 and 30 above the
// bottom, so its check box is hit at 10 + 30 = 40 and 256 - 30 - 12 = 214, which is kSize - 42.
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
        WidgetContext widgets;
        CheckPanel p("##panel");
        p.panel.setWindow(c.window);
        p.anchor = c.anchor;
        frames(widgets, {&p}, 3);
        click(widgets, c.clickX, c.clickY);
        frames(widgets, {&p}, 4);
        EXPECT_EQ(p.value, c.hits);
    }
}

// Runs frames of a panel over the whole window holding one combo box.
struct ComboPanel {
    WidgetContext& widgets;
    WidgetPanel panel{"##combo"};
    int selected = 0;

    void frames(int count)
    {
        const char* const options[] = {"BFT", "Coarse/Input-Mesh"};
        panel.reshape(kSize, kSize);
        // The area is just 30 x 30 pixels in the top-left corner. The click at (20, 52) on the
        // second option lies below it, so the open list has to take that click, not the area.
        panel.setArea({0, kSize - 30, 30, 30});
        for (int i = 0; i < count; ++i) {
            widgets.newFrame();
            panel.open();
            panel.begin();
            panel.comboBox(options, 2, &selected);
            panel.end();
            panel.close();
            widgets.render();
        }
    }
};

TEST_F(WidgetPanelGLTest, ComboListOpensAndPicks)
{
    WidgetContext widgets;
    ComboPanel combo{widgets};
    combo.frames(3);
    EXPECT_FALSE(widgets.hasOpenPopup());
    click(widgets, 20, 12);
    combo.frames(4);
    EXPECT_TRUE(widgets.hasOpenPopup());
    // The list opens below the box: the second option is two rows down.
    click(widgets, 20, 52);
    combo.frames(4);
    EXPECT_FALSE(widgets.hasOpenPopup());
    EXPECT_EQ(combo.selected, 1);
}

TEST_F(WidgetPanelGLTest, OpenComboListTakesAClickAnywhere)
{
    WidgetContext widgets;
    PassedOn passed;
    widgets.setPassThrough([&](const WidgetContext::MouseEvent& e) { passed.events.push_back(e); });
    ComboPanel combo{widgets};
    combo.frames(3);
    click(widgets, 20, 12);
    combo.frames(4);
    ASSERT_TRUE(widgets.hasOpenPopup());
    // The count must be 0 here, or the checks below could not tell whether the click that closes
    // the list was passed on.
    ASSERT_EQ(passed.presses(), 0);
    click(widgets, 200, 200);  // far from the panel and the list: closes the list
    combo.frames(4);
    EXPECT_FALSE(widgets.hasOpenPopup());
    EXPECT_EQ(passed.presses(), 0);
    EXPECT_EQ(combo.selected, 0);
    click(widgets, 200, 200);  // the list closed: the press passes on
    combo.frames(4);
    EXPECT_EQ(passed.presses(), 1);
}

TEST_F(WidgetPanelGLTest, SliderFollowsADrag)
{
    WidgetContext widgets;
    WidgetPanel panel("##slider");
    panel.reshape(kSize, kSize);
    panel.setArea(kWholeWindow);
    float value = 2.0f;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            widgets.newFrame();
            panel.open();
            panel.begin();
            panel.horizontalSlider(0.0f, 4.0f, &value);
            panel.end();
            panel.close();
            widgets.render();
        }
    };
    frames(3);
    widgets.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 74, 12);  // middle of the slider
    // Frames between press, move and release let the widget see the drag in steps. The starting
    // value 2 is the middle of 0 to 4, where the press lands.
    frames(2);
    widgets.motion(200, 12);  // far right of it
    frames(2);
    widgets.mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 200, 12);
    frames(2);
    // The drag ends past the slider's right end, so the value has to stop at the maximum, 4.
    EXPECT_FLOAT_EQ(value, 4.0f);
}

}  // namespace
