#pragma once
// Drives the real veltria program for end-to-end tests: a private Xvfb
// server, a content tree in a temporary working directory, the program as a
// child process with its console captured, real X input through xdotool and
// screenshots of the window (top-left 1024 x 768 of the screen) through
// ImageMagick's import.
//
// Which frame a screenshot shows: the program runs with
// VELTRIA_REPORT_FRAMES=1 and prints "frame N swapped" after every buffer
// swap (", input pending" added while the panels still hold mouse events
// to replay, one button change per frame; then the frame-rate lines it
// showed, each after " | "). A swap replaces the whole window
// in one X request, so a screenshot taken after that line shows frame N or a
// later one, never part of one.
#include "ChildProcess.h"
#include "PpmImage.h"

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// RGB image, rows from the top.
using Image = testsupport::PpmImage;
using testsupport::savePpm;

struct Region {
    int x0, y0, x1, y1;  // half-open, window pixels from the top-left
};

// Window regions of the 1024 x 768 window. The model rows leave out the
// per-view panels above and the settings band below.
const Region kModelRows = {0, 275, 1024, 660};
const Region kLeftModel = {0, 275, 512, 660};
const Region kRightModel = {512, 275, 1024, 660};
const Region kLeftLabel = {5, 664, 300, 700};
const Region kRightLabel = {517, 664, 800, 700};

// The figures of the frame-rate lines (FPS, Min FPS, Max FPS), right of their
// labels: a dash (a few pixels in one row) until a rate has been measured.
const Region kFrameRateFigures[3] = {{858, 710, 1024, 724}, {883, 726, 1024, 740}, {886, 742, 1024, 756}};
// More dark pixels than a dash has: a figure.
const int kDashPixels = 12;

// The last line of the help text, which ends a successful start-up.
const char* const kHelpEnd = "please refer to the documentation!\n";

// Pixels of a shaded model: clearly coloured, neither white, grey nor black.
int countColoured(const Image& image, const Region& r);
// Pixels darker than 60 in every channel (text, wireframe lines).
int countDark(const Image& image, const Region& r);
// Pixels differing by more than 8 in some channel.
int countDifferent(const Image& a, const Image& b, const Region& r);
// Rightmost column holding a dark pixel, -1 when none.
int rightmostDark(const Image& image, const Region& r);

// The X server all tests of the process share; started on first use.
class Display {
public:
    static Display& instance();
    bool ok() const { return pid > 0; }
    const std::string& name() const { return displayName; }
    ~Display();

private:
    Display();
    int pid = -1;
    std::string displayName;
};

// A working directory with a content folder: shader and table folders linked
// (or the shaders copied, to be edited) from the repository, and the models
// either linked from the generated catalogue, given as fixtures, or absent.
class ContentTree {
public:
    enum Models { CatalogueOrFixtures, NoModels, Fixtures };
    ContentTree(Models models, bool copyShaders);
    ~ContentTree();
    const std::string& root() const { return dir; }
    std::string shaderFile(const std::string& relative) const;
    // Keep the folder (and any screenshot saved there) for a failed test.
    void keep() { keepDir = true; }
    bool usesFixtures() const { return fixtures; }

private:
    std::string dir;
    bool keepDir = false;
    bool fixtures = false;
};

class Veltria {
public:
    // Starts the program in the tree's folder with the given arguments;
    // without the display it has no X server to open a window on.
    explicit Veltria(const ContentTree& tree, const std::vector<std::string>& args = {}, bool withDisplay = true);
    ~Veltria();

    bool running();
    // Waits until the console shows text at or after offset from (true) or
    // the timeout passes.
    bool waitForConsole(const std::string& text, double seconds, size_t from = 0);
    std::string console() const;
    // Waits for the window and its first frame.
    bool waitForWindow(double seconds);
    // The number of the last frame swapped (0 before the first).
    int framesSwapped() const;
    // The report lines of the frames from frame `from` on.
    std::vector<std::string> frameReports(int from) const;
    // Waits until frame n has been swapped (true) or the timeout passes.
    bool waitForFrame(int n, double seconds);
    // Exit code after the process ended within the timeout; -1 otherwise
    // (the process is then killed).
    int waitForExit(double seconds);

    // xdotool key names: "w", "plus", "F1", "Left", "space", "Escape" ...
    void key(const std::string& names);
    void click(int x, int y, int button = 1);
    void drag(int x0, int y0, int x1, int y1, int button = 1, const std::string& modifier = "");
    Image screenshot() const;
    // From the first frame after the last input on, screenshots until region
    // r differs from reference in more than minPixels pixels; returns the
    // last one. (The frame after an input shows what it changed; later
    // screenshots matter only for what changes with time.)
    Image waitForChange(const Image& reference, const Region& r, int minPixels, double seconds);
    // The same until region r matches reference (at most maxPixels differ).
    Image waitForMatch(const Image& reference, const Region& r, int maxPixels, double seconds);
    // Waits until the last input sent (key, click, drag) has been handled
    // and shown: xdotool returns once the X server has processed its events;
    // the frame then in progress may have taken its input before them, the
    // next one has not. From there the first frame that left no input pending
    // has used all of it; a panel window it opened (a list) is laid out in
    // that frame and shows in the one after, which is waited for.
    bool waitForInputHandled(double seconds = 60.0);
    // A screenshot after the last input has been handled and shown.
    Image frameAfterInput(double seconds = 60.0);

private:
    void sent(const std::string& command);
    // The first frame from frame `from` on that left no input pending; 0 if none yet.
    int frameWithoutPendingInput(int from) const;
    int inputFrame = 0;  // the last frame swapped when the last input had been sent
    std::string consolePath;
    std::string workDir;
    std::unique_ptr<testsupport::ChildProcess> process;
};

// Runs a command with the test display; returns its exit status.
int runWithDisplay(const std::string& command);

}  // namespace e2e
