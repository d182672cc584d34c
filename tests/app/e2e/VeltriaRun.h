#pragma once
// The fixture of the end-to-end suites: one program instance per suite,
// started in SetUpTestSuite in a working directory of its own; the tests of a
// suite run in order on it. With the window regions and thresholds the
// suites share.
#include "E2EHarness.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace e2e {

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
const Point kSuShCheck = {590, 92};
// The minimum's figure: a dash for a second after a reset, then a number.
const Region kMinFpsFigure = e2e::kFrameRateFigures[1];

// A few hundred pixels: more than anti-aliasing noise, far less than a change
// of what is drawn.
const int kSameImage = 40;
const int kChanged = 300;

inline int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Pixels of region r in a that differ from the same region moved by dx in b.
inline int countDifferentShifted(const Image& a, const Image& b, const Region& r, int dx)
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

    inline static ContentTree* tree = nullptr;
    inline static Veltria* app = nullptr;
    inline static bool started = false;
    inline static bool failed = false;
    inline static Image firstFrame;
    inline static Image reference;
    inline static Image lastShot;
};

// ------------------------------------------------------------ a normal run

}  // namespace e2e
