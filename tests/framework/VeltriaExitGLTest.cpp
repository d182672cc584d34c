// Runs the real program under the test's X display and ends it the two ways a
// user can: the Escape key and the window's close request.
#include "ChildProcess.h"
#include "TestFiles.h"

#include <X11/Xlib.h>
#undef None  // Xlib's macros clash with gtest's names
#undef Bool
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char* const kWarning = "Warning Framework has not been released correctly!";

std::set<unsigned long> veltriaWindows()
{
    std::set<unsigned long> ids;
    FILE* pipe = popen("xdotool search --name '^Veltria$' 2>/dev/null", "r");
    if (!pipe)
        return ids;
    unsigned long id = 0;
    while (std::fscanf(pipe, "%lu", &id) == 1)
        ids.insert(id);
    pclose(pipe);
    return ids;
}

// One run of the program with its console output collected in a file.
class VeltriaProcess {
public:
    VeltriaProcess() : outputPath(tempPath()), existing(veltriaWindows()) { start(); }
    ~VeltriaProcess() { std::remove(outputPath.c_str()); }

    // The program's window, once it shows (0 when it does not within 20 s).
    // A start refused by the X server itself (the program could not open the
    // display at all) is tried once more: that is the test server's hiccup,
    // not the exit behaviour under test.
    unsigned long waitForWindow()
    {
        for (int i = 0; i < 200; ++i) {
            if (!process->running()) {
                if (restarted || output().find("failed to open display") == std::string::npos)
                    return 0;
                restarted = true;
                start();
            }
            for (unsigned long id : veltriaWindows())
                if (!existing.count(id))
                    return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    // Exit code, or -1 when the program is still running after 60 s. The
    // window shows before the application's start-up, and input sent
    // meanwhile waits until the main loop runs.
    int waitForExit() { return process->waitForExit(60.0); }

    std::string output() const { return testsupport::readFile(outputPath); }

private:
    std::string outputPath;
    std::set<unsigned long> existing;
    std::unique_ptr<testsupport::ChildProcess> process;
    bool restarted = false;

    void start()
    {
        process.reset();
        process.reset(new testsupport::ChildProcess(VELTRIA_EXECUTABLE, {"veltria"}, "", outputPath));
    }

    static std::string tempPath()
    {
        char path[] = "/tmp/veltria-exit-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0)
            close(fd);
        return path;
    }
};

// What a window manager sends when the user closes a window.
void requestClose(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

class VeltriaExitGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A GL test without a display fails rather than passing with nothing run.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display";
    }
};

TEST_F(VeltriaExitGLTest, EscapeEndsTheProgramInOrder)
{
    VeltriaProcess veltria;
    const unsigned long window = veltria.waitForWindow();
    ASSERT_NE(window, 0u) << veltria.output();
    const std::string key = "xdotool key --window " + std::to_string(window) + " Escape 2>/dev/null";
    std::system(key.c_str());  // fails on the key release when the window is already gone
    EXPECT_EQ(veltria.waitForExit(), 0) << veltria.output();
    EXPECT_EQ(veltria.output().find(kWarning), std::string::npos) << veltria.output();
}

TEST_F(VeltriaExitGLTest, ClosingTheWindowEndsTheProgramInOrder)
{
    VeltriaProcess veltria;
    const unsigned long window = veltria.waitForWindow();
    ASSERT_NE(window, 0u) << veltria.output();
    requestClose(window);
    EXPECT_EQ(veltria.waitForExit(), 0) << veltria.output();
    EXPECT_EQ(veltria.output().find(kWarning), std::string::npos) << veltria.output();
}

}  // namespace
