// End-to-end: the real veltria under a private Xvfb, driven by X input, read
// through its console and screenshots. Each suite runs one program instance
// in its own working directory; the tests of a suite run in order on it.
#include "E2EHarness.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using e2e::ContentTree;
using e2e::Image;
using e2e::Region;
using e2e::Veltria;
using namespace e2e;
using testsupport::readFile;
using testsupport::writeFile;

const char* const kSeparator = "========================================================================\n";

// More window regions (1024 x 768, from the top-left).
const Region kCentreColumns = {490, 275, 534, 660};
const Region kRightCounts = {860, 664, 1024, 700};
// The settings band left of the ever-changing frame rate, and the view panels.
const Region kBandLeft = {0, 664, 660, 768};
const Region kViewPanels = {0, 0, 1024, 110};
// Rows holding the first settings row (checks and combo boxes).
const int kSettingsRowTop = 700;
const int kSettingsRowBottom = 740;
// The second settings row (the smoothness slider), left of the frame-rate text.
const Region kSecondSettingsRow = {0, 742, 660, 768};
// A point on the label of the surface view's "1st Subdivision w/o SuSh" check button.
struct Point {
    int x, y;
};
const Point kSuShCheck = {590, 72};
// The minimum's figure: a dash for a second after a reset, then a number.
const Region kMinFpsFigure = e2e::kFrameRateFigures[1];

// A few hundred pixels: more than anti-aliasing noise, far less than a change
// of what is drawn.
const int kSameImage = 40;
const int kChanged = 300;

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Pixels of region r in a that differ from the same region moved by dx in b.
int countDifferentShifted(const Image& a, const Image& b, const Region& r, int dx)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x + dx, y);
            n += (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8) ? 1 : 0;
        }
    return n;
}

// One program instance per suite, started in SetUpTestSuite.
class VeltriaRun : public ::testing::Test {
protected:
    static void start(ContentTree::Models models, bool copyShaders, const std::string& brokenShader = "")
    {
        ASSERT_TRUE(e2e::Display::instance().ok()) << "no Xvfb";
        failed = false;
        tree = new ContentTree(models, copyShaders);
        if (!brokenShader.empty()) {
            const std::string file = tree->shaderFile(brokenShader);
            writeFile(file, readFile(file) + "\nthis line is not GLSL\n");
        }
        app = new Veltria(*tree);
        started = app->waitForConsole(kHelpEnd, 150.0) && app->waitForWindow(60.0);
        if (!started)
            return;
        firstFrame = app->frameAfterInput();
        reference = firstFrame;
    }
    static void stop()
    {
        delete app;
        app = nullptr;
        if (failed) {
            e2e::savePpm(firstFrame, tree->root() + "/first-frame.ppm");
            e2e::savePpm(reference, tree->root() + "/reference.ppm");
            e2e::savePpm(lastShot, tree->root() + "/last-shot.ppm");
            tree->keep();
        }
        delete tree;
        tree = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(started) << "veltria did not start:\n" << (app ? app->console() : ""); }
    void TearDown() override { failed = failed || HasFailure(); }

    Image shotAfter(const std::string& keys, const Region& r, int minPixels = kChanged)
    {
        app->key(keys);
        lastShot = app->waitForChange(reference, r, minPixels, 10.0);
        return lastShot;
    }
    // Presses keys and waits for the reference frame to come back in region r.
    int differenceAfter(const std::string& keys, const Region& r)
    {
        app->key(keys);
        lastShot = app->waitForMatch(reference, r, kSameImage, 10.0);
        return e2e::countDifferent(lastShot, reference, r);
    }

    static ContentTree* tree;
    static Veltria* app;
    static bool started;
    static bool failed;
    static Image firstFrame;
    static Image reference;
    static Image lastShot;
};

ContentTree* VeltriaRun::tree = nullptr;
Veltria* VeltriaRun::app = nullptr;
bool VeltriaRun::started = false;
bool VeltriaRun::failed = false;
Image VeltriaRun::firstFrame;
Image VeltriaRun::reference;
Image VeltriaRun::lastShot;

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

// The first combo box of the settings row (the model list), found by its
// bluish arrow button: the left end of the button and the rows of the box.
struct ComboBox {
    int arrowX = -1;
    int top = 0;
    int bottom = 0;
};

ComboBox findModelCombo(const Image& shot)
{
    ComboBox box;
    for (int x = 0; x < 1024 && box.arrowX < 0; ++x)
        for (int y = kSettingsRowTop; y < kSettingsRowBottom; ++y) {
            const unsigned char* p = shot.at(x, y);
            if (p[2] > 200 && p[2] > p[0] + 50) {
                if (box.arrowX < 0)
                    box = ComboBox{x, y, y};
                box.bottom = y;
            }
        }
    return box;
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
        if (c.wireframe)
            EXPECT_GT(e2e::countDark(lastShot, kModelRows), e2e::countDark(reference, kModelRows) + 500);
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

// The combo box of the settings row whose arrow button is the index-th from
// the left (a run of columns holding bluish pixels).
ComboBox findSettingsCombo(const Image& shot, int index)
{
    ComboBox box;
    int run = -1;
    bool previous = false;
    for (int x = 0; x < 1024; ++x) {
        int top = -1, bottom = -1;
        for (int y = kSettingsRowTop; y < kSettingsRowBottom; ++y) {
            const unsigned char* p = shot.at(x, y);
            if (p[2] > 200 && p[2] > p[0] + 50) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        const bool bluish = top >= 0;
        if (bluish && !previous && ++run == index)
            box = ComboBox{x, top, bottom};
        if (bluish && run == index) {
            box.top = std::min(box.top, top);
            box.bottom = std::max(box.bottom, bottom);
        }
        previous = bluish;
    }
    return box;
}

// Opens the combo box, picks the entry `fromBottom` places above the last
// one (the list opens upwards) and waits until the pick has been handled
// and shown (the list closed).
void pickFromList(Veltria& app, const ComboBox& combo, int fromBottom, int optionCount)
{
    const Image closed = app.screenshot();
    const int column = combo.arrowX - 40;
    app.click(column, (combo.top + combo.bottom) / 2);
    const Region above = {column - 5, 0, column + 5, combo.top - 2};
    const Image open = app.waitForChange(closed, above, 30, 10.0);
    // The list's top edge: the highest changed row above the box.
    int listTop = combo.top;
    for (int y = combo.top - 2; y > 0; --y)
        if (e2e::countDifferent(open, closed, Region{column - 5, y, column + 5, y + 1}) > 0)
            listTop = y;
    const double step = double(combo.top - listTop) / optionCount;
    const int y = int(combo.top - (fromBottom + 0.5) * step - 2);
    app.click(column, y);
    app.frameAfterInput();
}

struct ListCase {
    const char* name;
    int comboIndex;  // 1 specular term, 2 material (0 is the model list)
    int optionCount;
    int pick;        // entries above the last one
    int back;        // the starting entry, counted the same way
    Region region;
};

TEST_F(DefaultRun, SpecularTermAndMaterialListsChangeTheShading)
{
    const ListCase cases[] = {
        {"specular term: Schlick, then Cook-Torrance", 1, 6, 0, 1, kRightModel},
        {"material: YELLOW_RUBBER, then JADE", 2, 24, 0, 22, kModelRows},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComboBox combo = findSettingsCombo(reference, c.comboIndex);
        ASSERT_GT(combo.arrowX, 100);
        pickFromList(*app, combo, c.pick, c.optionCount);
        lastShot = app->waitForChange(reference, c.region, kChanged, 10.0);
        EXPECT_GT(e2e::countDifferent(lastShot, reference, c.region), kChanged);
        pickFromList(*app, combo, c.back, c.optionCount);
        lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
        EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
    }
}

TEST_F(DefaultRun, SuShCheckboxChangesTheSurfaceNormals)
{
    // The check button of the surface view's panel, below its geometry list.
    app->click(kSuShCheck.x, kSuShCheck.y);
    lastShot = app->waitForChange(reference, kRightModel, kChanged, 10.0);
    EXPECT_GT(e2e::countDifferent(lastShot, reference, kRightModel), kChanged);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kLeftModel), kSameImage) << "the coarse view stays";
    app->click(kSuShCheck.x, kSuShCheck.y);
    lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
}

TEST_F(DefaultRun, ChoosingAModelInThePanelResetsTheView)
{
    app->drag(300, 400, 380, 430);
    app->waitForChange(reference, kModelRows, kChanged, 10.0);
    const Image turned = app->frameAfterInput();
    ASSERT_GT(e2e::countDifferent(turned, reference, kModelRows), kChanged);
    const ComboBox combo = findModelCombo(turned);
    ASSERT_GT(combo.arrowX, 100);
    // Just above the box, inside the band: only the opened list changes it.
    const Region aboveBox = {combo.arrowX - 120, combo.top - 30, combo.arrowX, combo.top - 2};
    app->click(combo.arrowX - 40, (combo.top + combo.bottom) / 2);
    lastShot = app->waitForChange(turned, aboveBox, 100, 10.0);
    ASSERT_GT(e2e::countDifferent(lastShot, turned, aboveBox), 100) << "the model list opens";
    // The list opens upwards; its last entry sits right above the box.
    app->click(combo.arrowX - 40, combo.top - 10);
    lastShot = app->waitForMatch(turned, aboveBox, kSameImage, 10.0);
    EXPECT_LE(e2e::countDifferent(lastShot, turned, aboveBox), kSameImage) << "the list closes";
    lastShot = app->frameAfterInput();
    EXPECT_GT(e2e::countDifferent(lastShot, turned, kModelRows), kChanged) << "another model";
    app->key("i");
    const Image reset = app->frameAfterInput();
    EXPECT_LE(e2e::countDifferent(reset, lastShot, kModelRows), kSameImage) << "the choice already reset the view";
}

TEST_F(DefaultRun, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
    EXPECT_EQ(app->console().find("glError"), std::string::npos) << app->console();
}

// ------------------------------------------------------------ missing GL features

// Mesa's MESA_EXTENSION_OVERRIDE removes extensions from the driver's list;
// the program must notice from that list, report every check it fails and end.
struct FeatureCase {
    const char* override;
    std::vector<std::string> messages;  // in check order; none: the program runs
};

const char* const kShader4 = "Shader Version 4 not supported by your graphics card!\n";

TEST(MissingFeatures, EachFailedCheckIsReportedAndStartUpEndsOrRunsOn)
{
    ASSERT_TRUE(e2e::Display::instance().ok()) << "no Xvfb";
    const FeatureCase cases[] = {
        {"-GL_EXT_gpu_shader4", {kShader4}},
        {"-GL_ARB_fragment_program", {"Shaders are not supported by your graphics card!\n"}},
        {"-GL_EXT_texture_integer", {"Unsigned int textures are not supported by your graphics card!!\n"}},
        {"-GL_EXT_framebuffer_object", {"FrameBufferObjects are not suported by your graphics card!\n"}},
        {"-GL_ARB_uniform_buffer_object", {"Your graphics card does not support bindable uniforms!\n"}},
        {"-GL_ARB_texture_rectangle -GL_EXT_gpu_shader4",
         {kShader4, "Rectangular textures are not supported by your graphics card!\n"}},
        // The driver as it is passes every check (uniform buffers stand in
        // for the bindable uniforms it lacks) and the program runs on.
        {"", {}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.override);
        ContentTree tree(ContentTree::NoModels, false);
        setenv("MESA_EXTENSION_OVERRIDE", c.override, 1);
        Veltria app(tree);
        unsetenv("MESA_EXTENSION_OVERRIDE");
        if (c.messages.empty()) {
            EXPECT_TRUE(app.waitForConsole(kHelpEnd, 60.0)) << app.console();
            EXPECT_TRUE(app.running());
            EXPECT_EQ(app.console().find("graphics card"), std::string::npos) << app.console();
            continue;
        }
        EXPECT_EQ(app.waitForExit(60.0), 0);
        const std::string out = app.console();
        size_t at = 0;
        for (const std::string& message : c.messages) {
            const size_t found = out.find(message, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << message << out;
            at = found + message.size();
        }
        EXPECT_EQ(count(out, "graphics card"), int(c.messages.size())) << "only the failed checks\n" << out;
        // The information block still follows, then start-up ends.
        const char* const after[] = {"GLEW Version\t\t: ", "OpenGL-Version\t\t: ",
                                     "Application could not be initialized!\n"};
        for (const char* text : after) {
            const size_t found = out.find(text, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << out;
            at = found;
        }
        EXPECT_EQ(out.find("Compiling Shaders"), std::string::npos) << out;
    }
}

// ------------------------------------------------------------ no meshes

class MissingMeshes : public VeltriaRun {
protected:
    static void SetUpTestSuite() { start(ContentTree::NoModels, false); }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(MissingMeshes, StartsWithNullEntriesAndShowsNA)
{
    const std::string out = app->console();
    EXPECT_EQ(count(out, "Failed to load model for BFT content//models//"), 15) << out;
    EXPECT_EQ(count(out, "Failed to load model for Hybrid content//models//"), 15);
    EXPECT_NE(out.find("Failed to load model for Hybrid content//models//robot.obj!\n"), std::string::npos);
    EXPECT_NE(out.find(kHelpEnd), std::string::npos);
    lastShot = firstFrame;
    EXPECT_LT(e2e::countColoured(firstFrame, kModelRows), 20) << "no model drawn";
    EXPECT_EQ(e2e::countDark(firstFrame, kRightCounts), 0) << "no counts";
    // "N/A" is a short label in both views.
    EXPECT_GT(e2e::countDark(firstFrame, kLeftLabel), 20);
    EXPECT_LT(e2e::rightmostDark(firstFrame, kLeftLabel), 15 + 45);
    EXPECT_GT(e2e::countDark(firstFrame, kRightLabel), 20);
    EXPECT_LT(e2e::rightmostDark(firstFrame, kRightLabel), 527 + 45);
}

TEST_F(MissingMeshes, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
}

// ------------------------------------------------------------ a shader that does not compile

class BrokenShader : public VeltriaRun {
protected:
    static void SetUpTestSuite()
    {
        start(ContentTree::Fixtures, true, "general_lighting/general_lighting.frag");
    }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(BrokenShader, ReportsTheFailureAndRunsWithoutModels)
{
    const std::string out = app->console();
    const size_t pool = out.find("Failed to initialize ShaderPool!\n");
    const size_t helpers = out.find("Failed to initialize the Helpers for subdivision!\n");
    ASSERT_NE(pool, std::string::npos) << out;
    ASSERT_NE(helpers, std::string::npos) << out;
    EXPECT_LT(pool, helpers);
    EXPECT_NE(out.substr(0, pool).find("general_lighting"), std::string::npos) << "the compile log names the file";
    EXPECT_EQ(out.find("Loading Models"), std::string::npos) << "no model is loaded";
    lastShot = firstFrame;
    EXPECT_LT(e2e::countColoured(firstFrame, kModelRows), 20);
    EXPECT_LT(e2e::rightmostDark(firstFrame, kLeftLabel), 15 + 45) << "N/A";
}

TEST_F(BrokenShader, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
}

// ------------------------------------------------------------ F9 meets a broken shader

class ShaderReload : public VeltriaRun {
protected:
    static void SetUpTestSuite() { start(ContentTree::Fixtures, true); }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(ShaderReload, BrokenFileReportsErrorAndMendedFileDrawsAgain)
{
    lastShot = reference;
    ASSERT_GT(e2e::countColoured(reference, kRightModel), 2000);
    const std::string file = tree->shaderFile("bft_via_gpu/bft_via_gpu.frag");
    const std::string original = readFile(file);
    writeFile(file, original + "\nthis line is not GLSL\n");
    app->key("F9");
    EXPECT_TRUE(app->waitForConsole("Error!\n", 60.0)) << app->console();
    EXPECT_NE(app->console().find("Shaders unloaded. Recompiling..."), std::string::npos);

    writeFile(file, original);
    const size_t before = app->console().size();
    app->key("F9");
    EXPECT_TRUE(app->waitForConsole("Done!\n", 60.0, before)) << app->console();
    lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 20.0);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage) << "draws as before";
}

TEST_F(ShaderReload, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
}

}  // namespace
