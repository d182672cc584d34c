// End-to-end: the real veltria under a private Xvfb, driven by X input, read
// through its console and screenshots: the start-up and the keys and mouse
// drags of a normal run.
#include "VeltriaRun.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// ------------------------------------------------------------ a normal run

class DefaultRun : public VeltriaRun {
protected:
    static void SetUpTestSuite() { start(ContentTree::CatalogueOrFixtures, false); }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(DefaultRun, ConsoleShowsTheStartInOrder)
{
    const std::string out = app->console();
    const char* const expected[] = {
        kSeparator, "GLEW Version\t\t: ", "Vendor\t\t\t: ", "Renderer\t\t: ", "OpenGL-Version\t\t: ", kSeparator,
        kSeparator, "Compiling Shaders...", "Done!\n", "Loading Models (this takes some time)...", "Done!\n",
        kSeparator, "space \t\t- start/stop animation\n", "arrow keys \t- move light\n",
        "page up/down \t- move light up/down\n", "F1 \t\t- toggle single viewport\n", "F2 \t\t- toggle wireframe mode\n",
        "F3 \t\t- swap viewports\n", "F4 \t\t- toggle VSynch\n", "F5 \t\t- reset frame stats\n",
        "F6 \t\t- toggle rendering of light source\n", "c\t\t- toggle culling\n", "i\t\t- to reset view\n",
        "n\t\t- show normals\n",
        "For more information, controls, etc. please refer to the documentation!\n", kSeparator};
    size_t at = 0;
    for (const char* text : expected) {
        const size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << out;
        at = found + std::string(text).size();
    }
    EXPECT_EQ(out.find("Failed to initialize"), std::string::npos) << out;
}

TEST_F(DefaultRun, DefaultFrameShowsBothViewsLabelsAndCounts)
{
    lastShot = firstFrame;
    EXPECT_GT(e2e::countColoured(firstFrame, kLeftModel), 2000) << "coarse mesh";
    EXPECT_GT(e2e::countColoured(firstFrame, kRightModel), 2000) << "surface";
    EXPECT_GT(e2e::countDark(firstFrame, kLeftLabel), 100);
    EXPECT_GT(e2e::countDark(firstFrame, kRightLabel), 100);
    EXPECT_GT(e2e::countDark(firstFrame, kRightCounts), 50);
    // "Input/Coarse-Mesh" is wider than "BFT-Level 2 (+1)".
    EXPECT_GT(e2e::rightmostDark(firstFrame, kLeftLabel) - kLeftLabel.x0,
              e2e::rightmostDark(firstFrame, kRightLabel) - kRightLabel.x0);
    const unsigned char* band = firstFrame.at(1010, 667);
    const unsigned char* lowBand = firstFrame.at(1010, 762);
    EXPECT_NEAR(band[0], 179, 2);
    EXPECT_NEAR(lowBand[0], 230, 2);
}

TEST_F(DefaultRun, WireframeKeyDrawsLinesOverTheSurface)
{
    const Image wire = shotAfter("w", kModelRows);
    EXPECT_GT(e2e::countDark(wire, kModelRows), e2e::countDark(reference, kModelRows) + 500);
    EXPECT_LE(differenceAfter("w", kModelRows), kSameImage);
    // Every pixel as before: the wireframe pass leaves no polygon offset
    // behind to move the silhouettes of later frames.
    EXPECT_EQ(e2e::countDifferent(lastShot, reference, kModelRows), 0);
}

TEST_F(DefaultRun, F1ShowsOneViewOverTheWholeWindow)
{
    const Image single = shotAfter("F1", kModelRows);
    EXPECT_GT(e2e::countDifferent(single, reference, kModelRows), kChanged);
    EXPECT_GT(e2e::countColoured(single, kCentreColumns), e2e::countColoured(reference, kCentreColumns) + 100);
    EXPECT_LE(differenceAfter("F1", kModelRows), kSameImage);
}

TEST_F(DefaultRun, F3SwapsTheViews)
{
    const Image swapped = shotAfter("F3", kModelRows);
    const int area = (kLeftModel.x1 - kLeftModel.x0) * (kLeftModel.y1 - kLeftModel.y0);
    EXPECT_LT(countDifferentShifted(swapped, reference, kLeftModel, 512), area / 100);
    EXPECT_LT(countDifferentShifted(reference, swapped, kLeftModel, 512), area / 100);
    EXPECT_LE(differenceAfter("F3", kModelRows), kSameImage);
}

TEST_F(DefaultRun, PlusAndMinusChangeTheSurfaceLevel)
{
    // A changed count alters a few dozen pixels of text.
    const Image finer = shotAfter("plus", kRightCounts, 20);
    EXPECT_GT(e2e::countDifferent(finer, reference, kRightCounts), 20) << "#GPU Triangles";
    EXPECT_LE(e2e::countDifferent(finer, reference, kLeftModel), kSameImage) << "the coarse view stays";
    EXPECT_LE(differenceAfter("minus", kRightCounts), 0);
    const Image coarser = shotAfter("minus", kRightCounts, 20);
    EXPECT_GT(e2e::countDifferent(coarser, reference, kRightCounts), 20);
    EXPECT_LE(differenceAfter("plus", kModelRows), kSameImage);
}

struct KeyCase {
    const char* keys;
    const char* undo;
    Region region;
};

TEST_F(DefaultRun, KeysChangeTheImageAndTheirCounterpartsRestoreIt)
{
    const KeyCase cases[] = {
        {"l", "l l l l l", kRightModel},              // next specular term; six wrap around
        {"n", "n", kModelRows},                        // normals shown
        {"Left Left Left Left Left Left", "Right Right Right Right Right Right", kModelRows},  // light moves
        {"Next Next Next Next Next Next", "Prior Prior Prior Prior Prior Prior", kModelRows},
        {"u", "u i", kModelRows},    // auto-rotation; i takes the angle back to 0
        {"F11", "F11", kBandLeft},   // settings panel, labels and counts hidden
        {"F12", "F12", kViewPanels}, // per-view panels hidden
        {"l", "l l l l l", kSecondSettingsRow},  // Schlick hides the smoothness slider
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.keys);
        const Image changed = shotAfter(c.keys, c.region);
        EXPECT_GT(e2e::countDifferent(changed, reference, c.region), kChanged);
        EXPECT_LE(differenceAfter(c.undo, c.region), kSameImage);
    }
}

TEST_F(DefaultRun, CullingHidesOnlyBackFacesOfClosedMeshes)
{
    // The catalogue meshes are closed: hiding back faces changes at most
    // silhouette pixels, never the shape, and c again restores the frame.
    app->key("c");
    lastShot = app->frameAfterInput();
    EXPECT_LT(e2e::countDifferent(lastShot, reference, kModelRows), 3000);
    EXPECT_GT(e2e::countColoured(lastShot, kRightModel), e2e::countColoured(reference, kRightModel) * 9 / 10);
    EXPECT_LE(differenceAfter("c", kModelRows), kSameImage);
}

TEST_F(DefaultRun, SpaceRunsTheAnimation)
{
    // Each view on its own: the coarse view is skinned by its drawing
    // program, the surface view by the skinned capture, and either can fail alone.
    app->key("space");
    for (const Region& view : {kLeftModel, kRightModel}) {
        SCOPED_TRACE(view.x0 == 0 ? "coarse view" : "surface view");
        const Image moving = app->waitForChange(reference, view, kChanged, 10.0);
        lastShot = moving;
        EXPECT_GT(e2e::countDifferent(moving, reference, view), kChanged);
        lastShot = app->waitForChange(moving, view, kChanged, 10.0);
        EXPECT_GT(e2e::countDifferent(lastShot, moving, view), kChanged) << "the pose changes over time";
    }
    EXPECT_LE(differenceAfter("space", kModelRows), kSameImage) << "stopped: the rest pose again";
}

TEST_F(DefaultRun, F9RecompilesTheShaders)
{
    app->key("F9");
    EXPECT_TRUE(app->waitForConsole("Shaders unloaded. Recompiling...Done!\n", 60.0)) << app->console();
    lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
}

TEST_F(DefaultRun, DragsStartingOnAPanelZoneLeaveTheModel)
{
    const struct {
        int x0, y0, x1, y1;
    } drags[] = {{80, 200, 400, 320}, {600, 150, 800, 400}, {950, 700, 600, 400}};
    for (const auto& d : drags) {
        app->drag(d.x0, d.y0, d.x1, d.y1);
        lastShot = app->frameAfterInput();
        EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage)
            << "drag from " << d.x0 << ", " << d.y0;
    }
}

TEST_F(DefaultRun, DragsOutsideTheZonesMoveTheModelAndIResetsThem)
{
    const struct {
        const char* name;
        int button;
        const char* modifier;
    } drags[] = {{"turn", 1, ""}, {"pan", 1, "ctrl"}, {"dolly", 3, ""}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        app->drag(300, 400, 360, 440, d.button, d.modifier);
        lastShot = app->waitForChange(reference, kModelRows, kChanged, 10.0);
        EXPECT_GT(e2e::countDifferent(lastShot, reference, kModelRows), kChanged);
        EXPECT_LE(differenceAfter("i", kModelRows), kSameImage);
    }
}

TEST_F(DefaultRun, OAndPSwitchTheSingleViewAndWrapAround)
{
    EXPECT_LE(differenceAfter("o p", kModelRows), kSameImage) << "two views: o and p do nothing";
    app->key("F1");
    const Image coarse = app->frameAfterInput();
    // o: coarse (1) + 1 wraps to the surface (0), o again gives coarse;
    // p: coarse - 1 gives the surface, p again wraps from -1 to coarse.
    for (const char* key : {"o", "p"}) {
        SCOPED_TRACE(key);
        app->key(key);
        lastShot = app->waitForChange(coarse, kModelRows, kChanged, 10.0);
        EXPECT_GT(e2e::countDifferent(lastShot, coarse, kModelRows), kChanged);
        EXPECT_GT(e2e::countColoured(lastShot, kModelRows), 2000) << "the surface, not an empty view";
        app->key(key);
        lastShot = app->waitForMatch(coarse, kModelRows, kSameImage, 10.0);
        EXPECT_LE(e2e::countDifferent(lastShot, coarse, kModelRows), kSameImage) << "back to the coarse mesh";
    }
    EXPECT_LE(differenceAfter("F1", kModelRows), kSameImage);
}

struct StatsResetCase {
    const char* keys;
    const char* undo;  // empty: the statistics refill by themselves
    bool wireframe;
};

// The first report line from frame `from` on that holds text; empty if none.
std::string reportWith(const Veltria& app, int from, const std::string& text)
{
    for (const std::string& line : app.frameReports(from))
        if (line.find(text) != std::string::npos)
            return line;
    return "";
}

// Waits until a frame from frame `from` on reports a measured minimum.
bool waitForMeasuredMinimum(Veltria& app, int from)
{
    for (int frame = from; app.waitForFrame(frame, 60.0); ++frame)
        for (char digit = '0'; digit <= '9'; ++digit)
            if (!reportWith(app, from, std::string("Min FPS: ") + digit).empty())
                return true;
    return false;
}

// A reset shows in the frame that handles the key: each figure a dash until a
// second of frames has been measured again. The frame reports say what each
// frame showed, whatever the speed of the frames; the picture shows a figure
// or a dash in the minimum's place.
TEST_F(DefaultRun, F2AndF5ResetTheFrameStatistics)
{
    const StatsResetCase cases[] = {
        {"F5", "", false},
        {"F2", "F2", true},
    };
    for (const StatsResetCase& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(waitForMeasuredMinimum(*app, app->framesSwapped())) << "a measured minimum";
        const int before = app->framesSwapped();
        app->key(c.keys);
        lastShot = app->frameAfterInput();
        const std::string reset = reportWith(*app, before + 1, "| FPS: - | Min FPS: - | Max FPS: -");
        ASSERT_NE(reset, "") << "the statistics start again";
        const int resetFrame = std::atoi(reset.c_str() + std::strlen("frame "));
        EXPECT_GT(e2e::countDark(lastShot, kMinFpsFigure), 0) << "a figure or a dash";
        if (c.wireframe) {
            EXPECT_GT(e2e::countDark(lastShot, kModelRows), e2e::countDark(reference, kModelRows) + 500);
        }
        if (*c.undo)
            app->key(c.undo);
        lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
        EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
        EXPECT_TRUE(waitForMeasuredMinimum(*app, resetFrame + 1)) << "refilled after a second";
    }
}

TEST_F(DefaultRun, F4TogglesSwapControlAndTheProgramRunsOn)
{
    // Xvfb offers no swap control, so the toggle has nothing to change: the
    // program must not touch the driver's interval query then (it crashes
    // inside the driver) and keeps drawing and answering keys.
    app->key("F4");
    lastShot = app->frameAfterInput();
    EXPECT_TRUE(app->running());
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
    const Image wire = shotAfter("w", kModelRows);
    EXPECT_GT(e2e::countDifferent(wire, reference, kModelRows), kChanged) << "still drawing";
    EXPECT_LE(differenceAfter("w F4", kModelRows), kSameImage);
    EXPECT_TRUE(app->running());
}

// The light sphere: pure yellow, drawn unlit.
int countYellow(const Image& image, const Region& r)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* p = image.at(x, y);
            n += p[0] > 200 && p[1] > 200 && p[2] < 60 ? 1 : 0;
        }
    return n;
}

TEST_F(DefaultRun, F6HidesAndShowsTheLightSource)
{
    // The light starts behind the camera; 20 steps forward bring it into both views.
    const std::string forward = "Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up";
    const std::string back = "Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down "
                             "Down Down Down";
    EXPECT_EQ(countYellow(reference, kModelRows), 0);
    app->key(forward);
    app->waitForChange(reference, kModelRows, kChanged, 10.0);
    lastShot = app->frameAfterInput();
    const int shown = countYellow(lastShot, kModelRows);
    EXPECT_GT(shown, 200) << "the light sphere in view";
    app->key("F6");
    lastShot = app->frameAfterInput();
    EXPECT_EQ(countYellow(lastShot, kModelRows), 0) << "hidden";
    app->key("F6");
    lastShot = app->frameAfterInput();
    EXPECT_EQ(countYellow(lastShot, kModelRows), shown) << "shown again";
    EXPECT_LE(differenceAfter(back, kModelRows), kSameImage);
}

TEST_F(DefaultRun, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
    EXPECT_EQ(app->console().find("glError"), std::string::npos) << app->console();
}

}  // namespace
