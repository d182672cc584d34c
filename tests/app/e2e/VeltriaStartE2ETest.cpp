// End-to-end: start-ups that go wrong (missing GL features, missing meshes,
// a shader that does not compile) and F9 meeting a broken shader.
#include "VeltriaRun.h"

#include <string>
#include <vector>

namespace {

using namespace e2e;

// ------------------------------------------------------------ missing GL features

// Mesa's MESA_EXTENSION_OVERRIDE removes extensions from the driver's list;
// the program must notice from that list, report every check it fails and end.
struct FeatureCase {
    // Space-separated extension names, each with a leading minus to take it away; the same string
    // labels the case in a failure trace.
    const char* override;
    std::vector<std::string> messages;  // in check order; none: the program runs
};

// Two cases expect this line, so it is kept once. The newline belongs to the expected text.
const char* const kShader4 = "Shader Version 4 not supported by your graphics card!\n";

// Every case gets a content tree and a program of its own. Since app is declared after tree, it is
// destroyed first at the end of each pass, while its directory still exists.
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
        // The variable has to be in the environment when app is constructed. It is removed
        // straight afterwards so that programs started later from this test process do not inherit
        // it.
        setenv("MESA_EXTENSION_OVERRIDE", c.override, 1);
        Veltria app(tree);
        unsetenv("MESA_EXTENSION_OVERRIDE");
        // Each failure message contains "graphics card", so the absence of those words shows that
        // no check complained.
        if (c.messages.empty()) {
            EXPECT_TRUE(app.waitForConsole(kHelpEnd, 60.0)) << app.console();
            EXPECT_TRUE(app.running());
            EXPECT_EQ(app.console().find("graphics card"), std::string::npos) << app.console();
            continue;
        }
        // The console is read only after the exit, so the text searched below is the whole output.
        // The exit code is 0 even though start-up failed.
        EXPECT_EQ(app.waitForExit(60.0), 0);
        const std::string out = app.console();
        // The search position only moves forward, which turns the finds into a test of order. In
        // the two-extension case the override names the rectangle extension first, yet the shader
        // version message must come first.
        size_t at = 0;
        for (const std::string& message : c.messages) {
            const size_t found = out.find(message, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << message << out;
            at = found + message.size();
        }
        // The ordered search would pass over additional messages between the expected ones; the
        // count catches them. With two extensions removed it must be exactly 2.
        EXPECT_EQ(count(out, "graphics card"), int(c.messages.size())) << "only the failed checks\n" << out;
        // The information block still follows, then start-up ends.
        const char* const after[] = {"GLEW Version\t\t: ", "OpenGL-Version\t\t: ",
                                     "Application could not be initialized!\n"};
        // The search goes on from behind the last failed check, so these lines cannot be matched
        // by earlier output. A failed ASSERT leaves the whole test, and the remaining cases are
        // then not run.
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
    // start() overwrites the static tree and app without freeing them, and all suites built on
    // VeltriaRun share these members. Each start therefore needs its matching stop().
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
    // stop() saves lastShot when a test of the suite has failed. Setting it before the image
    // checks makes the saved picture the one they looked at.
    lastShot = firstFrame;
    EXPECT_LT(e2e::countColoured(firstFrame, kModelRows), 20) << "no model drawn";
    EXPECT_EQ(e2e::countDark(firstFrame, kRightCounts), 0) << "no counts";
    // "N/A" is a short label in both views.
    EXPECT_GT(e2e::countDark(firstFrame, kLeftLabel), 20);
    // The limits are 60 on the left and 572 on the right, the same 45 pixels past each offset. The
    // dark-pixel minimum beside each one rules out an empty label, which would also stay within
    // the limit.
    EXPECT_LT(e2e::rightmostDark(firstFrame, kLeftLabel), 15 + 45);
    EXPECT_GT(e2e::countDark(firstFrame, kRightLabel), 20);
    EXPECT_LT(e2e::rightmostDark(firstFrame, kRightLabel), 527 + 45);
}

// Has to stay the last test of its suite: it ends the one program the others share.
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
        // The shaders are copied because start() appends the bad line to the tree's file, and it
        // does so before the program is constructed, so the first compile already meets it.
        start(ContentTree::Fixtures, true, "general_lighting/general_lighting.frag");
    }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(BrokenShader, ReportsTheFailureAndRunsWithoutModels)
{
    const std::string out = app->console();
    const size_t pool = out.find("Failed to initialize ShaderPool!\n");
    const size_t helpers = out.find("Failed to initialize the Helpers for subdivision!\n");
    // Both positions must be real before they are compared: a missing helpers message gives npos,
    // which is larger than any position and would satisfy the order check.
    ASSERT_NE(pool, std::string::npos) << out;
    ASSERT_NE(helpers, std::string::npos) << out;
    EXPECT_LT(pool, helpers);
    // Only the text ahead of the pool's failure message is searched, so the shader must have been
    // named before the pool gave up.
    EXPECT_NE(out.substr(0, pool).find("general_lighting"), std::string::npos) << "the compile log names the file";
    EXPECT_EQ(out.find("Loading Models"), std::string::npos) << "no model is loaded";
    lastShot = firstFrame;
    // This tree does hold the model fixtures, so the empty picture comes from the shader failure
    // and not from missing meshes.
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
    // The suite starts with intact shaders, but still on copies, because its test rewrites one
    // while the program runs.
    static void SetUpTestSuite() { start(ContentTree::Fixtures, true); }
    static void TearDownTestSuite() { stop(); }
};

TEST_F(ShaderReload, BrokenFileReportsErrorAndMendedFileDrawsAgain)
{
    lastShot = reference;
    // Guards the final comparison: if the reference showed no model, a program that draws nothing
    // could match it.
    ASSERT_GT(e2e::countColoured(reference, kRightModel), 2000);
    const std::string file = tree->shaderFile("bft_via_gpu/bft_via_gpu.frag");
    const std::string original = readFile(file);
    writeFile(file, original + "\nthis line is not GLSL\n");
    app->key("F9");
    EXPECT_TRUE(app->waitForConsole("Error!\n", 60.0)) << app->console();
    EXPECT_NE(app->console().find("Shaders unloaded. Recompiling..."), std::string::npos);

    writeFile(file, original);
    // The console keeps its earlier output, which may already hold a "Done!". The size is taken
    // before the key press, so only text printed after it counts and none of the reply is skipped.
    const size_t before = app->console().size();
    app->key("F9");
    EXPECT_TRUE(app->waitForConsole("Done!\n", 60.0, before)) << app->console();
    // The wait hands back a picture, not a verdict, so the difference is counted again below. Up
    // to 40 differing pixels still pass as the same image.
    lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 20.0);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage) << "draws as before";
}

TEST_F(ShaderReload, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
}

}  // namespace
