/*
 * Runs the program under test on a private X server and lets tests act on it and see the result.
 * Input goes out through xdotool, and sent() notes the last frame reported by then. The waiting
 * methods read the "frame N swapped" lines from the console file to learn when that input has been
 * drawn; then the screen is grabbed into an image that the pixel counters compare.
 * Display::instance() has to come first, because it sets the DISPLAY that xdotool and the grab
 * inherit.
 */
#include "E2EHarness.h"

#include "CatalogueList.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace e2e {

namespace {

// The screen grab shows the pointer: after every action it is parked on the
// screen outside the 1024 x 768 window.
const char* const kParkPointer = " mousemove 1270 1010";

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void sleepSeconds(double s)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(s * 1000.0)));
}

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Quotes a path for the shell. s must hold no single quote, which would end the quoting early.
std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

// x1 and y1 are exclusive, and parts of r beyond the image's right or bottom edge are skipped; x0
// and y0 must not be negative. test gets the pixel's bytes and its x in the image.
template <typename Test>
int countWhere(const Image& image, const Region& r, Test test)
{
    if (!image.valid())
        return 0;
    int n = 0;
    for (int y = r.y0; y < r.y1 && y < image.height; ++y)
        for (int x = r.x0; x < r.x1 && x < image.width; ++x)
            n += test(image.at(x, y), x) ? 1 : 0;
    return n;
}

}  // namespace

// A pixel is coloured when its channels lie more than 30 apart, which leaves out greys: (90, 50,
// 50) counts, (200, 200, 190) does not. The brightest must exceed 40, so (35, 0, 0) is left out as
// well.
int countColoured(const Image& image, const Region& r)
{
    return countWhere(image, r, [](const unsigned char* p, int) {
        const int hi = std::max(p[0], std::max(p[1], p[2]));
        const int lo = std::min(p[0], std::min(p[1], p[2]));
        return hi - lo > 30 && hi > 40;
    });
}

int countDark(const Image& image, const Region& r)
{
    return countWhere(image, r, [](const unsigned char* p, int) { return p[0] < 60 && p[1] < 60 && p[2] < 60; });
}

// Images that are invalid or of different sizes count as x1 * y1 pixels, no fewer than r holds, so
// a check against a small limit fails. For {0, 690, 820, 768} that is 629,760, against 63,960
// pixels in the region.
int countDifferent(const Image& a, const Image& b, const Region& r)
{
    if (!a.valid() || !b.valid() || a.width != b.width || a.height != b.height)
        return r.x1 * r.y1;
    return countWhere(a, r, [&](const unsigned char* p, int) {
        const unsigned char* q = b.rgb.data() + (p - a.rgb.data());
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - q[c]) > 8)
                return true;
        return false;
    });
}

// Uses countWhere as a plain walk over the pixels: the test records x and returns false, and the
// count is dropped. The result is an x in the image, or -1 when no pixel is dark.
int rightmostDark(const Image& image, const Region& r)
{
    int rightmost = -1;
    countWhere(image, r, [&](const unsigned char* p, int x) {
        if (p[0] < 60 && p[1] < 60 && p[2] < 60 && x > rightmost)
            rightmost = x;
        return false;
    });
    return rightmost;
}

// ---------------------------------------------------------------- Display

Display& Display::instance()
{
    static Display display;
    return display;
}

// Xvfb picks a free display number itself (-displayfd) and writes it to a
// pipe once it accepts connections. Choosing the number here by looking for
// lock files would race with other test programs starting at the same time:
// two of them could both take the same number and share one screen.
Display::Display()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const int child = fork();
    if (child == 0) {
        close(fds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when Xvfb could not be started. _exit skips the exit handlers and buffered
        // output copied from the parent.
        _exit(127);
    }
    // The parent must drop its writing end: otherwise read() below would not see the end of the
    // pipe if Xvfb died, and the loop would hang.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (child > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (child <= 0)
        return;
    // waitpid with WNOHANG returns 0 while the child still runs. No number, or a child that has
    // already ended, means no usable server, and pid is not assigned.
    if (number.empty() || waitpid(child, nullptr, WNOHANG) != 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return;
    }
    pid = child;
    displayName = ":" + number;
    setenv("DISPLAY", displayName.c_str(), 1);
}

Display::~Display()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

int runWithDisplay(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// ---------------------------------------------------------------- ContentTree

ContentTree::ContentTree(Models models, bool copyShaders)
{
    char pattern[] = "/tmp/veltria-e2e-XXXXXX";
    dir = mkdtemp(pattern) ? pattern : "";
    const std::string source = VELTRIA_SOURCE_DIR;
    const std::string content = dir + "/content";
    mkdir(content.c_str(), 0755);
    if (symlink((source + "/content/textures").c_str(), (content + "/textures").c_str()) != 0)
        std::perror("symlink textures");
    if (copyShaders)
        std::system(("cp -r " + quoted(source + "/content/shader") + " " + quoted(content + "/shader")).c_str());
    else if (symlink((source + "/content/shader").c_str(), (content + "/shader").c_str()) != 0)
        std::perror("symlink shader");
    if (models == NoModels)
        return;
    // VELTRIA_E2E_FIXTURES=1 runs on the fixtures even when the catalogue exists.
    const char* forced = std::getenv("VELTRIA_E2E_FIXTURES");
    bool catalogue = models == CatalogueOrFixtures && !(forced && std::string(forced) == "1");
    // One missing file is enough to fall back to the fixtures. The name before :: is looked up
    // among namespaces and types, so the variable catalogue does not hide the namespace.
    for (const catalogue::Entry& entry : catalogue::entries)
        catalogue = catalogue && exists(source + "/content/models/" + entry.file);
    if (catalogue) {
        if (symlink((source + "/content/models").c_str(), (content + "/models").c_str()) != 0)
            std::perror("symlink models");
        return;
    }
    // Two small meshes stand in for the first and the last catalogue entry.
    fixtures = true;
    mkdir((content + "/models").c_str(), 0755);
    const std::string fixtureDir = source + "/tests/app/fixtures/";
    std::system(("cp " + quoted(fixtureDir + "cube_quad.obj") + " " + quoted(content + "/models/guy3_quad.obj")).c_str());
    std::system(("cp " + quoted(fixtureDir + "octahedron.obj") + " " + quoted(content + "/models/robot.obj")).c_str());
}

// rm -rf removes the symbolic links themselves and does not follow them, so the textures, shaders
// and models in the source folder stay.
ContentTree::~ContentTree()
{
    if (keepDir)
        std::printf("Kept the working directory %s\n", dir.c_str());
    else if (!dir.empty())
        std::system(("rm -rf " + quoted(dir)).c_str());
}

std::string ContentTree::shaderFile(const std::string& relative) const
{
    return dir + "/content/shader/" + relative;
}

// ---------------------------------------------------------------- Veltria

Veltria::Veltria(const ContentTree& tree, const std::vector<std::string>& args, bool withDisplay)
    : consolePath(tree.root() + "/console.txt"), workDir(tree.root())
{
    setenv("VELTRIA_REPORT_FRAMES", "1", 1);
    std::vector<std::string> all = {"veltria"};
    all.insert(all.end(), args.begin(), args.end());
    process.reset(new testsupport::ChildProcess(VELTRIA_BINARY, all, workDir, consolePath, withDisplay));
}

Veltria::~Veltria() = default;

bool Veltria::running()
{
    return process->running();
}

std::string Veltria::console() const
{
    return testsupport::readFile(consolePath);
}

bool Veltria::waitForConsole(const std::string& text, double seconds, size_t from)
{
    const double end = now() + seconds;
    while (now() < end) {
        if (console().find(text, from) != std::string::npos)
            return true;
        // Reads once more after the program has ended, because it may have written the text
        // between the search above and its exit.
        if (!running())
            return console().find(text, from) != std::string::npos;
        sleepSeconds(0.1);
    }
    return false;
}

bool Veltria::waitForWindow(double seconds)
{
    sent(std::string("xdotool") + kParkPointer);
    const double end = now() + seconds;
    while (now() < end && running()) {
        if (runWithDisplay("xdotool search --name '^Veltria$'") == 0)
            return waitForFrame(1, end - now());
        sleepSeconds(0.2);
    }
    return false;
}

namespace {

// Calls report(number, pending, line) for every complete "frame N swapped" line.
template <typename Report>
void forEachFrameLine(const std::string& text, Report report)
{
    const std::string tag = "frame ";
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const size_t end = text.find('\n', at);
        // The console may be read while a line is being written; a line without its end is left
        // for the next read.
        if (end == std::string::npos)
            return;
        if (at > 0 && text[at - 1] != '\n')
            continue;
        const std::string line = text.substr(at, end - at);
        const size_t swapped = line.find(" swapped");
        if (swapped != std::string::npos)
            report(std::atoi(line.c_str() + tag.size()), line.find("input pending") != std::string::npos, line);
    }
}

}  // namespace

int Veltria::framesSwapped() const
{
    int last = 0;
    forEachFrameLine(console(), [&](int n, bool, const std::string&) { last = n; });
    return last;
}

std::vector<std::string> Veltria::frameReports(int from) const
{
    std::vector<std::string> lines;
    forEachFrameLine(console(), [&](int n, bool, const std::string& line) {
        if (n >= from)
            lines.push_back(line);
    });
    return lines;
}

int Veltria::frameWithoutPendingInput(int from) const
{
    int found = 0;
    forEachFrameLine(console(), [&](int n, bool pending, const std::string&) {
        if (found == 0 && n >= from && !pending)
            found = n;
    });
    return found;
}

bool Veltria::waitForFrame(int n, double seconds)
{
    const double end = now() + seconds;
    while (framesSwapped() < n) {
        // On timeout or exit it looks once more, so a frame that came in meanwhile still counts,
        // even with seconds at or below 0.
        if (now() >= end || !running())
            return framesSwapped() >= n;
        sleepSeconds(0.05);
    }
    return true;
}

bool Veltria::waitForInputHandled(double seconds)
{
    const double end = now() + seconds;
    // Frame inputFrame + 1 may have begun before the input arrived, so the search starts one
    // later. With inputFrame 10 it looks from frame 12 on; if 13 is the first without pending
    // input, it waits until 14 is swapped.
    int handled = frameWithoutPendingInput(inputFrame + 2);
    while (handled == 0 && now() < end && running()) {
        sleepSeconds(0.05);
        handled = frameWithoutPendingInput(inputFrame + 2);
    }
    return handled > 0 && waitForFrame(handled + 1, end - now());
}

Image Veltria::frameAfterInput(double seconds)
{
    waitForInputHandled(seconds);
    return screenshot();
}

void Veltria::sent(const std::string& command)
{
    runWithDisplay(command);
    // Taken after the command has returned, so that frames swapped while xdotool was still sending
    // are not mistaken for later ones.
    inputFrame = framesSwapped();
}

int Veltria::waitForExit(double seconds)
{
    return process->waitForExit(seconds);
}

void Veltria::key(const std::string& names)
{
    // Without a window manager the keyboard follows the pointer: it must be
    // over the window while the keys are pressed.
    sent("xdotool mousemove 700 600 key --delay 60 " + names + kParkPointer);
}

void Veltria::click(int x, int y, int button)
{
    const std::string b = std::to_string(button);
    sent("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown " + b +
         " sleep 0.15 mouseup " + b + kParkPointer);
}

void Veltria::drag(int x0, int y0, int x1, int y1, int button, const std::string& modifier)
{
    const std::string b = std::to_string(button);
    std::string command = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0);
    if (!modifier.empty())
        command += " keydown " + modifier;
    command += " mousedown " + b;
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end: from 100 to 105
        // the x positions are 100, 101, 102, 103, 104, 105.
        command += " sleep 0.05 mousemove " + std::to_string(x0 + (x1 - x0) * i / steps) + " " +
                   std::to_string(y0 + (y1 - y0) * i / steps);
    }
    command += " sleep 0.1 mouseup " + b;
    if (!modifier.empty())
        command += " keyup " + modifier;
    sent(command + kParkPointer);
}

Image Veltria::screenshot() const
{
    Image image;
    const std::string path = workDir + "/shot.ppm";
    if (runWithDisplay("import -window root -depth 8 -crop 1024x768+0+0 +repage ppm:" + quoted(path)) == 0)
        testsupport::readPpm(path, image);
    return image;
}

// Returns the last shot whether or not the change came in time, so the caller has to compare it
// again. Success takes more than minPixels differing pixels; exactly minPixels keeps it waiting.
Image Veltria::waitForChange(const Image& reference, const Region& r, int minPixels, double seconds)
{
    waitForInputHandled();
    const double end = now() + seconds;
    Image shot = screenshot();
    while (countDifferent(shot, reference, r) <= minPixels && now() < end) {
        sleepSeconds(0.1);
        shot = screenshot();
    }
    return shot;
}

// The counterpart of waitForChange: it ends once at most maxPixels differ, and likewise returns
// the last shot on a timeout.
Image Veltria::waitForMatch(const Image& reference, const Region& r, int maxPixels, double seconds)
{
    waitForInputHandled();
    const double end = now() + seconds;
    Image shot = screenshot();
    while (countDifferent(shot, reference, r) > maxPixels && now() < end) {
        sleepSeconds(0.1);
        shot = screenshot();
    }
    return shot;
}

}  // namespace e2e
