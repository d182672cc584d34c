// End-to-end: the command line of the real veltria under a private Xvfb. Each
// case runs one command line, checks its exit code and console, and compares
// its image (the PNG of --screenshot, or the screen of a live run) with the
// PNG of another command line that must draw the same.
#include "E2EHarness.h"
#include "TestFiles.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using e2e::ContentTree;
using e2e::Image;
using e2e::Region;
using e2e::Veltria;
using Args = std::vector<std::string>;

// The window without the frame-rate numbers, which differ between runs.
const std::vector<Region> kWindowButFrameRate = {{0, 0, 1024, 690}, {0, 690, 820, 768}};
const std::vector<Region> kModelAndCounts = {e2e::kModelRows, {860, 664, 1024, 700}};
const Region kNoRegion = {0, 0, 0, 0};

struct Point {
    int x, y;
};

// The model list in the settings row: its box, and its last entry right above
// the box when the list is open (entries 16 pixels apart, opening upwards).
const Point kModelList = {300, 726};
const Point kLastModel = {300, 708};

struct CliCase {
    const char* name;
    Args args;          // with --screenshot its PNG is the image; otherwise the screen of a live run
    const char* keys;   // pressed in a live run before its screen is read
    std::vector<Point> clicks;  // then clicked in this order
    int exitCode;
    bool display;       // false: no X server to open a window on
    Args console;       // texts the console holds, in this order
    Args notInConsole;
    Args compareWith;   // a command line with --screenshot whose image ...
    std::vector<Region> same;  // ... equals this case's image in these regions,
    Region wider;              // ... and has its dark pixels here end 100 px further left
    int differing = 0;         // pixels of each region that may differ
};

// The files the cases name, written into the working folder: mine.obj is a
// copy of the catalogue's last mesh, robot.obj (so it draws exactly as "Robot
// (tri)", not as the first entry shown by default), yours.obj one of its first,
// guy3_quad.obj; octa.obj is a mesh of 8 triangles (32 patches: 512 GPU triangles at level 2,
// 2048 at level 3, so a budget of 600 caps it at level 2), octa.ply the same
// octahedron as PLY, octa-tagged.obj the octahedron with all 12 edges tagged
// infinitely sharp; garbage.* are bytes no reader takes.
const CliCase kCases[] = {
    {"MeshFileIsShownFirst", {"mine.obj", "--screenshot", "first.png"}, nullptr, {}, 0, true,
     {"Loading Models", "Done!\n", e2e::kHelpEnd, "Saved the screenshot first.png after 3 frames.\n"},
     {"left out"},
     {"--model", "Robot (tri)", "--screenshot", "robot.png"}, kModelAndCounts, kNoRegion},
    // The last entry of the panel's model list (below Robot) shows the file.
    {"MeshFileIsListedInThePanel", {"--model", "Robot (tri)", "yours.obj"}, nullptr, {kModelList, kLastModel}, 0, true,
     {e2e::kHelpEnd}, {}, {"--screenshot", "default.png"}, kModelAndCounts, kNoRegion},
    {"MeshFilesJoinTheModelListByFileName", {"octa.obj", "sub/mine.obj", "--model", "mine.obj", "--screenshot", "second.png"},
     nullptr, {}, 0, true, {"Saved the screenshot second.png"}, {"left out", "not in the model list"},
     {"--model", "Robot (tri)", "--screenshot", "robot.png"}, kModelAndCounts, kNoRegion},
    {"MissingFileIsLeftOut", {"nowhere.obj", "--screenshot", "missing.png"}, nullptr, {}, 0, true,
     {"File does not exist nowhere.obj\n", "Failed to load model for BFT nowhere.obj!\n",
      "nowhere.obj is left out of the model list.\n", "Done!\n", e2e::kHelpEnd, "Saved the screenshot"},
     {}, {"--screenshot", "default.png"}, kModelAndCounts, kNoRegion},
    {"GarbageOffFileIsLeftOut", {"garbage.off", "--screenshot", "garbage-off.png"}, nullptr, {}, 0, true,
     {"Invalid Off file garbage.off!", "garbage.off is left out of the model list.\n", e2e::kHelpEnd,
      "Saved the screenshot"},
     {}, {"--screenshot", "default.png"}, kModelAndCounts, kNoRegion},
    {"GarbageObjFileIsLeftOut", {"garbage.obj", "--screenshot", "garbage-obj.png"}, nullptr, {}, 0, true,
     {"Failed to load model for BFT garbage.obj!\n", "garbage.obj is left out of the model list.\n", e2e::kHelpEnd,
      "Saved the screenshot"},
     {}, {"--screenshot", "default.png"}, kModelAndCounts, kNoRegion},
    // A mesh read through Assimp draws as the same mesh read from OBJ.
    {"PlyFileDrawsAsItsObj", {"octa.ply", "--screenshot", "octa-ply.png"}, nullptr, {}, 0, true,
     {"Done!\n", e2e::kHelpEnd, "Saved the screenshot"}, {"left out"},
     {"octa.obj", "--screenshot", "octa-obj.png"}, kModelAndCounts, kNoRegion},
    // The octahedron's faces meet at 70.5 degrees between normals: an angle of
    // 60 marks every edge, as the tags of octa-tagged.obj do.
    {"CreaseAngleMarksTheEdgesOfMeshesWithoutTags", {"octa.obj", "--crease-angle", "60", "--screenshot", "octa-60.png"},
     nullptr, {}, 0, true, {"Saved the screenshot"}, {"left out"},
     {"octa-tagged.obj", "--screenshot", "octa-tagged.png"}, kModelAndCounts, kNoRegion},
    {"GarbageStlFileIsLeftOut", {"garbage.stl", "octa.ply", "--screenshot", "garbage-stl.png"}, nullptr, {}, 0, true,
     {"Could not read mesh file garbage.stl: ", "garbage.stl is left out of the model list.\n", e2e::kHelpEnd,
      "Saved the screenshot"},
     {}, {"octa.obj", "--screenshot", "octa-obj.png"}, kModelAndCounts, kNoRegion},
    {"HelpExitsWithoutAWindow", {"--help"}, nullptr, {}, 0, false, {"Usage: veltria [OPTIONS] [MESH...]\n", "--screenshot"},
     {"GLEW", "Compiling Shaders"}, {}, {}, kNoRegion},
    {"UnknownOptionExitsWithoutAWindow", {"--levels", "3"}, nullptr, {}, 2, false,
     {"veltria: unknown option --levels\n", "Usage: veltria"}, {"GLEW"}, {}, {}, kNoRegion},
    {"BadValueExitsWithoutAWindow", {"--level", "5", "mine.obj"}, nullptr, {}, 2, false,
     {"veltria: --level needs a level from 0 to 4, not '5'\n", "Usage: veltria"}, {"GLEW"}, {}, {}, kNoRegion},
    // The PNG holds the frame the window shows, rows and channels in place.
    {"ScreenshotEqualsTheWindow", {"--single-view", "--level", "3"}, nullptr, {}, 0, true, {e2e::kHelpEnd}, {},
     {"--single-view", "--level", "3", "--screenshot", "single-l3.png"}, kWindowButFrameRate, kNoRegion},
    // A screenshot that cannot be written ends the program with code 1.
    {"UnwritableScreenshotExitsWithOne", {"--screenshot", "no-such-folder/shot.png"}, nullptr, {}, 1, true,
     {e2e::kHelpEnd, "Could not write the image file no-such-folder/shot.png!\n"}, {"Saved the screenshot"}, {}, {},
     kNoRegion},
    // Level 4 draws as level 2 (the same surface and counts), with a longer
    // label; the level slider shows the level asked for.
    {"LevelAboveTheBudgetIsCapped", {"octa.obj", "--level", "4", "--max-triangles", "600", "--screenshot", "capped.png"},
     nullptr, {}, 0, true, {"Saved the screenshot"}, {}, {"octa.obj", "--level", "2", "--screenshot", "octa-l2.png"},
     kModelAndCounts, e2e::kRightLabel},
    // + from level 2 asks for 3, then 4; the surface stays at the cap, as a start at level 4 shows it.
    {"PlusStopsAtTheCap", {"octa.obj", "--level", "2", "--max-triangles", "600"}, "plus plus", {}, 0, true, {e2e::kHelpEnd},
     {}, {"octa.obj", "--level", "4", "--max-triangles", "600", "--screenshot", "capped-l4.png"}, kWindowButFrameRate,
     kNoRegion},
    // The panels are laid out before the first frame: it differs from the
    // third only in the frame rate.
    {"FirstFrameIsComplete", {"--frames", "1", "--screenshot", "frame1.png"}, nullptr, {}, 0, true,
     {"Saved the screenshot frame1.png after 1 frames.\n"}, {}, {"--screenshot", "default.png"}, kWindowButFrameRate,
     kNoRegion},
    // A mesh is placed from its own extent and computed relative to its
    // centre: moved far away or scaled, it draws as at the origin, up to
    // rounding at the silhouette (a few dozen pixels of 390,000).
    {"MovedMeshDrawsAsAtTheOrigin", {"moved.obj", "--screenshot", "moved.png"}, nullptr, {}, 0, true,
     {"Saved the screenshot"}, {}, {"mine.obj", "--screenshot", "mine.png"}, kModelAndCounts, kNoRegion, 40},
    {"SmallMeshDrawsAsAtItsSize", {"small.obj", "--screenshot", "small.png"}, nullptr, {}, 0, true,
     {"Saved the screenshot"}, {}, {"mine.obj", "--screenshot", "mine.png"}, kModelAndCounts, kNoRegion, 40},
    {"LargeMeshDrawsAsAtItsSize", {"large.obj", "--screenshot", "large.png"}, nullptr, {}, 0, true,
     {"Saved the screenshot"}, {}, {"mine.obj", "--screenshot", "mine.png"}, kModelAndCounts, kNoRegion, 40},
};

// mine.obj moved by offset and scaled by scale about the origin, as path.
void writePlaced(const std::string& mine, const std::string& path, float offset[3], float scale)
{
    std::ifstream in(mine);
    std::ofstream out(path);
    std::string line;
    while (std::getline(in, line)) {
        float p[3];
        if (std::sscanf(line.c_str(), "v %f %f %f", &p[0], &p[1], &p[2]) == 3) {
            char text[128];
            std::snprintf(text, sizeof(text), "v %.9g %.9g %.9g", double(p[0] * scale + offset[0]),
                          double(p[1] * scale + offset[1]), double(p[2] * scale + offset[2]));
            line = text;
        }
        out << line << "\n";
    }
}

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const CliCase& c, std::ostream* os)
{
    *os << c.name;
}

bool readPng(const std::string& path, Image& image)
{
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!pixels)
        return false;
    image.width = w;
    image.height = h;
    image.rgb.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
    stbi_image_free(pixels);
    return true;
}

std::string screenshotOf(const Args& args)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--screenshot")
            return args[i + 1];
    return "";
}

std::string joined(const Args& args)
{
    std::string text;
    for (const std::string& a : args)
        text += a + " ";
    return text;
}

class CommandLineRun : public ::testing::TestWithParam<CliCase> {
protected:
    static void SetUpTestSuite()
    {
        tree = new ContentTree(ContentTree::CatalogueOrFixtures, false);
        const std::string root = tree->root() + "/";
        const std::string fixtures = std::string(VELTRIA_SOURCE_DIR) + "/tests/app/fixtures/";
        std::system(("mkdir -p '" + root + "sub' && cp '" + root + "content/models/robot.obj' '" + root +
                     "mine.obj' && cp '" + root + "mine.obj' '" + root + "sub/mine.obj' && cp '" + root +
                     "content/models/guy3_quad.obj' '" + root + "yours.obj' && cp '" + fixtures +
                     "octahedron.obj' '" + root + "octa.obj' && cp '" + fixtures + "octahedron.ply' '" + root +
                     "octa.ply'")
                        .c_str());
        float moved[3] = {1000.0f, -500.0f, 200.0f}, none[3] = {0.0f, 0.0f, 0.0f};
        writePlaced(root + "mine.obj", root + "moved.obj", moved, 1.0f);
        writePlaced(root + "mine.obj", root + "small.obj", none, 0.001f);
        writePlaced(root + "mine.obj", root + "large.obj", none, 1000.0f);
        std::ofstream(root + "octa-tagged.obj")
            << testsupport::readFile(root + "octa.obj")
            << "t crease 24/1/0 0 2 2 1 1 3 3 0 0 4 1 4 2 4 3 4 0 5 1 5 2 5 3 5 10\n";
        std::ofstream(root + "garbage.off", std::ios::binary) << testsupport::garbage(3000, 54321u);
        std::ofstream(root + "garbage.obj", std::ios::binary) << testsupport::garbage(6000, 54321u);
        std::ofstream(root + "garbage.stl", std::ios::binary) << testsupport::garbage(6000, 54321u);
    }
    static void TearDownTestSuite()
    {
        if (failed)
            tree->keep();
        delete tree;
        tree = nullptr;
    }
    void TearDown() override { failed = failed || HasFailure(); }

    // Runs args to its end (a screenshot run, or one without a window) and
    // returns its console; the PNG, if any, lands in the working folder.
    std::string runToExit(const Args& args, bool display, int& exitCode)
    {
        Veltria app(*tree, args, display);
        exitCode = app.waitForExit(300.0);
        return app.console();
    }

    // Runs args with a window, presses keys and clicks once the frame is
    // steady, reads the screen and ends the program with Escape.
    std::string runLive(const Args& args, const char* keys, const std::vector<Point>& clicks, Image& shot,
                        int& exitCode)
    {
        Veltria app(*tree, args);
        if (!app.waitForConsole(e2e::kHelpEnd, 150.0) || !app.waitForWindow(60.0)) {
            exitCode = app.waitForExit(1.0);
            return app.console();
        }
        shot = app.frameAfterInput();
        if (keys) {
            app.key(keys);
            shot = app.frameAfterInput();
        }
        for (const Point& p : clicks) {
            app.click(p.x, p.y);
            shot = app.frameAfterInput();
        }
        app.key("Escape");
        exitCode = app.waitForExit(30.0);
        return app.console();
    }

    // The PNG of a screenshot command line, made once per file name.
    bool screenshot(const Args& args, Image& image)
    {
        const std::string path = tree->root() + "/" + screenshotOf(args);
        if (access(path.c_str(), F_OK) != 0) {
            int exitCode = -1;
            const std::string out = runToExit(args, true, exitCode);
            EXPECT_EQ(exitCode, 0) << joined(args) << "\n" << out;
        }
        return readPng(path, image);
    }

    static ContentTree* tree;
    static bool failed;
};

ContentTree* CommandLineRun::tree = nullptr;
bool CommandLineRun::failed = false;

TEST_P(CommandLineRun, Case)
{
    ASSERT_TRUE(e2e::Display::instance().ok()) << "no Xvfb";
    const CliCase& c = GetParam();
    const std::string png = screenshotOf(c.args);
    Image image;
    int exitCode = -1;
    const std::string out = png.empty() && c.display ? runLive(c.args, c.keys, c.clicks, image, exitCode)
                                                     : runToExit(c.args, c.display, exitCode);
    EXPECT_EQ(exitCode, c.exitCode) << out;
    size_t at = 0;
    for (const std::string& text : c.console) {
        const size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << out;
        at = found + text.size();
    }
    for (const std::string& text : c.notInConsole)
        EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
    EXPECT_EQ(out.find("glError"), std::string::npos) << out;
    if (!png.empty() && c.exitCode == 0) {
        ASSERT_TRUE(readPng(tree->root() + "/" + png, image)) << "no PNG " << png;
    }
    if (c.compareWith.empty())
        return;

    Image expected;
    ASSERT_TRUE(screenshot(c.compareWith, expected)) << joined(c.compareWith);
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);
    EXPECT_GT(e2e::countColoured(image, e2e::kModelRows), 1000) << "a model is drawn";
    for (const Region& r : c.same) {
        EXPECT_LE(e2e::countDifferent(image, expected, r), c.differing)
            << "region " << r.x0 << ", " << r.y0 << " - " << r.x1 << ", " << r.y1 << " differs from "
            << joined(c.compareWith);
    }
    if (c.wider.x1 > c.wider.x0) {
        EXPECT_GT(e2e::rightmostDark(image, c.wider), e2e::rightmostDark(expected, c.wider) + 100);
    }
    if (HasFailure()) {
        e2e::savePpm(image, tree->root() + "/" + c.name + "-actual.ppm");
        e2e::savePpm(expected, tree->root() + "/" + c.name + "-expected.ppm");
    }
}

// The three frames of a screenshot run take less than the second a frame
// rate needs (then every figure is a dash) or more (then all three are the
// one rate measured, a few digits); never the placeholders of the
// statistics, whose minimum runs off the window.
TEST_F(CommandLineRun, ScreenshotShowsOnlyMeasuredFrameRates)
{
    ASSERT_TRUE(e2e::Display::instance().ok()) << "no Xvfb";
    Image image;
    ASSERT_TRUE(screenshot({"--screenshot", "default.png"}, image));
    int dashes = 0;
    for (const Region& figure : e2e::kFrameRateFigures) {
        const int dark = e2e::countDark(image, figure);
        EXPECT_GT(dark, 0) << "a figure or a dash at " << figure.x0 << ", " << figure.y0;
        dashes += dark <= e2e::kDashPixels ? 1 : 0;
        // "9999.99" ends left of x = 960.
        EXPECT_LT(e2e::rightmostDark(image, figure), 960) << "at " << figure.x0 << ", " << figure.y0;
    }
    EXPECT_TRUE(dashes == 0 || dashes == 3) << dashes << " of 3 figures are dashes";
    if (HasFailure())
        e2e::savePpm(image, tree->root() + "/frame-rates.ppm");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

}  // namespace
