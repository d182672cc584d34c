/*
 * Checks the reporting of OpenGL errors: each pending error is printed as one line with a file
 * name and line number, and the return value tells whether there was one. The queue test needs no
 * context, since it passes in its own error source backed by a global list. The GL tests provoke
 * real errors in a context and read the captured output. The last test covers the cutting of paths
 * to file names.
 */
#include "framework/GLError.h"

#include "GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned int> queuedErrors;
// Behaves like glGetError: it removes and returns the oldest error, then GL_NO_ERROR once the
// queue is empty, which tells the reporter to stop.
unsigned int popQueuedError()
{
    if (queuedErrors.empty())
        return GL_NO_ERROR;
    const unsigned int error = queuedErrors.front();
    queuedErrors.erase(queuedErrors.begin());
    return error;
}

TEST(GLErrorTest, EveryQueuedErrorGetsOneLineInQueueOrder)
{
    // The codes are not in ascending order, so a report sorted by value would fail.
    queuedErrors = {GL_INVALID_VALUE, GL_INVALID_ENUM, GL_OUT_OF_MEMORY};
    ::testing::internal::CaptureStdout();
    const bool found = reportGLErrors(popQueuedError, "Queue.cpp", 12);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "glError in file Queue.cpp @ line 12: invalid value\n"
              "glError in file Queue.cpp @ line 12: invalid enumerant\n"
              "glError in file Queue.cpp @ line 12: out of memory\n");
    EXPECT_TRUE(found);
    EXPECT_TRUE(queuedErrors.empty());
}

TEST(GLErrorGLTest, ReportsProvokedErrorsAndClearsThem)
{
    ASSERT_TRUE(requireGLContext());
    glEnable(0x7FFF);     // no such capability: invalid enum
    glLineWidth(-1.0f);   // negative width: invalid value
    ::testing::internal::CaptureStdout();
    const bool found = checkGLError("GLErrorGLTest", 30);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(found);
    // Drivers with one error flag keep only the first error; drivers with
    // several flags report both, in the order they were raised.
    const std::string first = "glError in file GLErrorGLTest @ line 30: invalid enumerant\n";
    const std::string second = "glError in file GLErrorGLTest @ line 30: invalid value\n";
    EXPECT_TRUE(printed == first || printed == first + second) << printed;

    ::testing::internal::CaptureStdout();
    // A second check stays silent only if the first one cleared every flag.
    EXPECT_FALSE(checkGLError("GLErrorGLTest", 40));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The macro names the file it is written in, without folders, and its own line.
TEST(GLErrorGLTest, CheckMacroNamesItsFileAndLine)
{
    ASSERT_TRUE(requireGLContext());
    glEnable(0x7FFF);
    ::testing::internal::CaptureStdout();
    // Has to stay directly above the macro call, because the expected number is this line plus
    // one.
    const int line = __LINE__ + 1;
    const bool found = VELTRIA_CHECK_GL();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "glError in file GLErrorGLTest.cpp @ line " + std::to_string(line) + ": invalid enumerant\n");
    EXPECT_TRUE(found);
}

TEST(GLErrorTest, SourceNameDropsTheFolders)
{
    // Both kinds of slash end a folder, and a path that ends in one leaves an empty name.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/work/src/gpu/FBOPackage.cpp", "FBOPackage.cpp"},
        {"gpu/FBOPackage.cpp", "FBOPackage.cpp"},
        {"FBOPackage.cpp", "FBOPackage.cpp"},
        {"C:\\src\\gpu\\FBOPackage.cpp", "FBOPackage.cpp"},
        {"src/gpu/", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(glErrorSourceName(c.path), c.name) << c.path;
}

}  // namespace
