// Event dispatch and tear-down of the framework, driven through its GLUT
// callbacks with a recording application and no window.
#include "framework/OGLBaseApp.h"
#include "framework/OGLFramework.h"

#include <GL/freeglut.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Stands in for GLUT's modifier query, which is valid only inside a real input callback. A test
// sets the value here before it sends an event.
int fakeModifiers = 0;
int readFakeModifiers()
{
    return fakeModifiers;
}

// One virtual call with its arguments and the input state seen during it.
struct Call {
    std::string name;
    std::vector<int> args;
    // Copies taken while the call runs, so a test can tell a value the framework stored before the
    // call from one it stored afterwards.
    int width, height, mouseX, mouseY, modifiers;
};

// Each event override appends one entry to calls, in order of arrival. Release and destruction
// write to stderr instead, because the death tests watch a child process: its memory is gone when
// it ends, and its stderr is what the matchers read.
class RecordingApp : public OGLBaseApp {
public:
    std::vector<Call> calls;

    ~RecordingApp() override { std::fprintf(stderr, "app deleted\n"); }
    bool init(int, char**) override { return true; }
    void release() override { std::fprintf(stderr, "app released\n"); }
    void display() override { record("display", {}); }
    void idle() override { record("idle", {}); }
    void reshape(int w, int h) override { record("reshape", {w, h}); }
    void motion(int x, int y) override { record("motion", {x, y}); }
    void mouse(int b, int s, int x, int y) override { record("mouse", {b, s, x, y}); }
    // The key is widened from unsigned char to int in the argument list, so 200 is recorded as 200
    // and not as a negative number.
    void keyboardUp(unsigned char k, int x, int y) override { record("keyboardUp", {k, x, y}); }
    void keyboard(unsigned char k, int x, int y) override { record("keyboard", {k, x, y}); }
    void special(int k, int x, int y) override { record("special", {k, x, y}); }

private:
    void record(const char* name, std::vector<int> args)
    {
        calls.push_back({name, args, width, height, mouseX, mouseY, modifiers});
    }
};

// Sends one event of every kind.
void sendEveryEvent()
{
    // The order matters: the dispatch test compares the recorded calls with its expected list
    // index by index.
    OGLFramework::onDisplay();
    OGLFramework::onIdle();
    OGLFramework::onReshape(640, 480);
    OGLFramework::onKeyboard('a', 1, 2);
    OGLFramework::onKeyboardUp('a', 1, 2);
    OGLFramework::onSpecial(GLUT_KEY_F5, 3, 4);
    OGLFramework::onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6);
    OGLFramework::onMotion(7, 8);
}

// The fixture owns the application, while the framework is one shared instance that outlives each
// test. Every test therefore attaches a fresh application and detaches it again at the end.
class DispatchTest : public ::testing::Test {
protected:
    RecordingApp* app = nullptr;

    void SetUp() override
    {
        // The modifier value is a global, so one left by an earlier test would otherwise carry
        // over.
        fakeModifiers = 0;
        OGLFramework::setModifierSource(readFakeModifiers);
        app = new RecordingApp();
        OGLFramework::instance()->attach(app);
    }
    void TearDown() override
    {
        // Detach before deleting, or the shared framework would keep a pointer to a dead object.
        // The delete that follows relies on attach leaving the previous application alive.
        OGLFramework::instance()->attach(nullptr);
        delete app;
    }
};

TEST_F(DispatchTest, EveryEventReachesItsOperationWithItsArguments)
{
    sendEveryEvent();
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"display", {}},
        {"idle", {}},
        {"reshape", {640, 480}},
        {"keyboard", {'a', 1, 2}},
        {"keyboardUp", {'a', 1, 2}},
        {"special", {GLUT_KEY_F5, 3, 4}},
        {"mouse", {GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6}},
        {"motion", {7, 8}},
    };
    // An assertion rather than an expectation, since the loop below indexes calls by the length of
    // the expected list.
    ASSERT_EQ(app->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(app->calls[i].name, expected[i].first);
        EXPECT_EQ(app->calls[i].args, expected[i].second) << expected[i].first;
    }
}

TEST_F(DispatchTest, KeysArriveAsUnsignedBytes)
{
    // The values from 128 up would turn negative if the key passed through a signed char on its
    // way; 0 and 255 are the ends of the range.
    for (unsigned char key : {0, 27, 127, 128, 200, 255}) {
        OGLFramework::onKeyboard(key, 0, 0);
        OGLFramework::onKeyboardUp(key, 0, 0);
    }
    // Six keys with a press and a release each.
    ASSERT_EQ(app->calls.size(), 12u);
    const int keys[] = {0, 27, 127, 128, 200, 255};
    // Two calls belong to each key: calls 6 and 7 both map to index 3, which is 128.
    for (size_t i = 0; i < app->calls.size(); ++i)
        EXPECT_EQ(app->calls[i].args[0], keys[i / 2]) << app->calls[i].name;
}

TEST_F(DispatchTest, ReshapeStoresTheSizeBeforeTheCall)
{
    OGLFramework::onReshape(300, 200);
    ASSERT_EQ(app->calls.size(), 1u);
    EXPECT_EQ(app->calls[0].width, 300);
    EXPECT_EQ(app->calls[0].height, 200);
}

TEST_F(DispatchTest, MotionSeesThePreviousPointerDuringTheCall)
{
    OGLFramework::onMotion(10, 20);
    OGLFramework::onMotion(30, 40);
    ASSERT_EQ(app->calls.size(), 2u);
    // The stored pointer is updated after the call, so an application can subtract it from the new
    // position: the second motion sees 10, 20 while it receives 30, 40, a movement of 20 in both
    // directions.
    EXPECT_EQ(app->calls[0].mouseX, 0);
    EXPECT_EQ(app->calls[0].mouseY, 0);
    EXPECT_EQ(app->calls[1].mouseX, 10);
    EXPECT_EQ(app->calls[1].mouseY, 20);
    EXPECT_EQ(app->mouseX, 30);
    EXPECT_EQ(app->mouseY, 40);
}

TEST_F(DispatchTest, MouseButtonsSetOnlyTheirOwnFlag)
{
    struct Step {
        int button, state;
        bool left, right;
    };
    // The steps build on each other, as the flags are not reset between them. Releasing the middle
    // button while left and right are held must leave both flags set.
    const Step steps[] = {
        {GLUT_LEFT_BUTTON, GLUT_DOWN, true, false},
        {GLUT_MIDDLE_BUTTON, GLUT_DOWN, true, false},
        {GLUT_RIGHT_BUTTON, GLUT_DOWN, true, true},
        {GLUT_MIDDLE_BUTTON, GLUT_UP, true, true},
        {GLUT_LEFT_BUTTON, GLUT_UP, false, true},
        {GLUT_RIGHT_BUTTON, GLUT_UP, false, false},
        {3, GLUT_DOWN, false, false},  // wheel
    };
    for (const Step& s : steps) {
        OGLFramework::onMouse(s.button, s.state, 0, 0);
        EXPECT_EQ(app->leftButtonDown, s.left) << "button " << s.button << " state " << s.state;
        EXPECT_EQ(app->rightButtonDown, s.right) << "button " << s.button << " state " << s.state;
    }
    // The middle button and the wheel change no flag, but their events must still reach the
    // application.
    EXPECT_EQ(app->calls.size(), 7u);
}

TEST_F(DispatchTest, ModifiersAreReadForKeysAndButtonsOnly)
{
    struct Case {
        const char* event;
        void (*send)();
        bool reads;
    };
    const Case cases[] = {
        {"display", [] { OGLFramework::onDisplay(); }, false},
        {"idle", [] { OGLFramework::onIdle(); }, false},
        {"reshape", [] { OGLFramework::onReshape(8, 8); }, false},
        {"motion", [] { OGLFramework::onMotion(1, 1); }, false},
        {"keyboard", [] { OGLFramework::onKeyboard('x', 0, 0); }, true},
        {"keyboardUp", [] { OGLFramework::onKeyboardUp('x', 0, 0); }, true},
        {"special", [] { OGLFramework::onSpecial(GLUT_KEY_UP, 0, 0); }, true},
        {"left button", [] { OGLFramework::onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0); }, true},
        {"middle button", [] { OGLFramework::onMouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 0, 0); }, true},
    };
    // In GLUT, Ctrl is 2 and Alt is 4, so an event that reads the modifiers records 6.
    fakeModifiers = GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT;
    for (const Case& c : cases) {
        // Clearing the member makes each row independent: an event that does not read the
        // modifiers must show 0, not what an earlier key event stored.
        app->modifiers = 0;
        c.send();
        ASSERT_FALSE(app->calls.empty());
        EXPECT_EQ(app->calls.back().modifiers, c.reads ? 6 : 0) << c.event;
    }
}

TEST_F(DispatchTest, QuitWithoutFrameworkDoesNothing)
{
    // Lives on the stack and is never attached, so quit has to return without deleting it or
    // ending the process.
    RecordingApp detached;
    detached.quit();
    EXPECT_EQ(detached.framework, nullptr);
}

TEST(FrameworkStartTest, NullApplicationIsRefusedBeforeAnyWindow)
{
    int argc = 1;
    char name[] = "veltria";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    const bool ok = OGLFramework::instance()->init(nullptr, argc, argv, "Veltria", 64, 64, false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid Application!\n");
    EXPECT_FALSE(ok);
    // This query is allowed before glutInit. It stays 0 as long as nothing earlier in the same
    // process has initialized GLUT; the test that does so runs in a child process.
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 0);  // GLUT untouched: no window
}

TEST(FrameworkStartTest, RunBeforeInitReturnsWithMessage)
{
    ::testing::internal::CaptureStdout();
    OGLFramework::instance()->run();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "The framework has not been initialized!\n");
}

// Events sent from an exit handler, after release has run; a fresh
// application is attached so only the released flag can drop them.
RecordingApp* lateApp = nullptr;
void sendEventsAfterRelease()
{
    lateApp = new RecordingApp();
    OGLFramework::instance()->attach(lateApp);
    sendEveryEvent();
    // Reported as text because this runs in the exiting child, where the parent can check the
    // output but not the object.
    std::fprintf(stderr, "calls after release: %zu\n", lateApp->calls.size());
}

class FrameworkExitDeathTest : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary again for the child, so the child starts with a
    // framework and GLUT that earlier tests have not touched.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FrameworkExitDeathTest, QuitReleasesDeletesAndExitsWithZero)
{
    // The exit handler must be registered before quit, which does not return. Matching the release
    // and deletion messages as one string also checks their order and that nothing is printed
    // between them.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // let the matcher see stdout too
            OGLFramework::setModifierSource(readFakeModifiers);
            RecordingApp* app = new RecordingApp();
            OGLFramework::instance()->attach(app);
            std::atexit(sendEventsAfterRelease);
            app->quit();
            std::fprintf(stderr, "quit returned\n");
        },
        ::testing::ExitedWithCode(0),
        AllOf(HasSubstr("app released\napp deleted\n"), HasSubstr("calls after release: 0\n"),
              Not(HasSubstr("quit returned")), Not(HasSubstr("Warning"))));
}

TEST_F(FrameworkExitDeathTest, EndingWithoutReleaseWarns)
{
    // Exits without calling quit, so the application is neither released nor deleted and the
    // warning is expected.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            OGLFramework::instance()->attach(new RecordingApp());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        AllOf(HasSubstr("Warning Framework has not been released correctly!\n"),
              Not(HasSubstr("app deleted"))));
}

// Inherits the release and destructor messages, so the test can also show that a failed start does
// not lead to a release.
class FailingApp : public RecordingApp {
public:
    bool init(int, char**) override
    {
        std::printf("app init failed\n");
        return false;
    }
};

// Program entry with an application whose start-up fails. The window exists,
// so GLUT tears it down at exit; that must not count as a close request.
void startWithFailingApp()
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    int argc = 1;
    char name[] = "veltria";
    char* argv[] = {name, nullptr};
    OGLFramework* framework = OGLFramework::instance();
    const bool ok = framework->init(new FailingApp(), argc, argv, "Veltria", 64, 64, false);
    framework->run();  // not initialized: returns at once
    // Turns the result of init into the exit code: 0 means that init returned false, which is what
    // the test expects.
    std::exit(ok ? 1 : 0);
}

TEST_F(FrameworkExitDeathTest, FailedApplicationStartWarnsAtExit)
{
    // Without a display, glutInit would end the child itself, and the mismatch below would hide
    // the reason.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display for the window";
    EXPECT_EXIT(startWithFailingApp(), ::testing::ExitedWithCode(0),
                AllOf(HasSubstr("app init failed\nApplication could not be initialized!\n"
                                "The framework has not been initialized!\n"),
                      HasSubstr("Warning Framework has not been released correctly!\n"),
                      Not(HasSubstr("app released"))));
}

}  // namespace
