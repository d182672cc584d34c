// Faults at run time: veltria started on a content tree with one damaged
// table or mesh file must report it, keep running and end with exit code 0
// on Escape; a window without width or height must neither draw nor break
// the frames that follow. Each case starts one program under the private
// Xvfb of the end-to-end harness, on the two small fixture meshes.
#include "E2EHarness.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

namespace {

using e2e::ContentTree;
using e2e::Image;
using e2e::Region;
using e2e::Veltria;
using namespace e2e;
using testsupport::garbage;
using testsupport::readFile;
using testsupport::writeFile;

const char* const kPoolFailed =
    "One Of the BFT-Triangle Files could not be loaded correctly!\nFailed to initialized the BFT-Pool!\n";
const char* const kHelpersFailed = "Failed to initialize the Helpers for subdivision!\n";
const char* const kFirstBftFailed = "Failed to load model for BFT content//models//guy3_quad.obj!\n";
const char* const kFirstCoarseFailed = "Failed to load model for Hybrid content//models//guy3_quad.obj!\n";

// Keys that reach the models of the shown entry, or their null entries:
// levels, animation, wireframe, normals, culling, geometry kinds in the
// single view, swapped views, auto-rotation and reset.
const char* const kModelKeys = "plus plus minus space w n c F1 o p o F1 F3 u F3 i space w n c";

bool contains(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

std::string tableName(int level)
{
    return "bft_tri_level_" + std::to_string(level) + ".txt";
}

// Replaces the linked table folder of the tree by one of its own that links
// the generated tables, except the one of the given level, which is written
// as edit turns the generated text.
void editTable(const ContentTree& tree, int level, const std::function<std::string(const std::string&)>& edit)
{
    const std::string source = std::string(VELTRIA_SOURCE_DIR) + "/content/textures/bft/triangle/";
    const std::string textures = tree.root() + "/content/textures";
    unlink(textures.c_str());
    mkdir(textures.c_str(), 0755);
    mkdir((textures + "/bft").c_str(), 0755);
    const std::string folder = textures + "/bft/triangle/";
    mkdir(folder.c_str(), 0755);
    for (int l = 0; l < 5; ++l) {
        if (l != level && symlink((source + tableName(l)).c_str(), (folder + tableName(l)).c_str()) != 0)
            std::perror("symlink table");
    }
    writeFile(folder + tableName(level), edit(readFile(source + tableName(level))));
}

// The text up to the end of the line holding the n-th line end.
std::string firstLines(const std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = text.find('\n', at + 1);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

std::string withCount(const std::string& text, const std::string& count)
{
    const size_t at = text.find("uiNumFloats=");
    const size_t end = text.find('\n', at);
    return text.substr(0, at) + "uiNumFloats=" + count + text.substr(end);
}

// A closed double cone over a ring of 19 vertices: both apexes have valence
// 19, one more than the patches hold.
std::string doubleCone19()
{
    std::ostringstream obj;
    obj << "v 0 1 0\nv 0 -1 0\n";
    const int n = 19;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        obj << "v " << std::cos(a) << " 0 " << std::sin(a) << "\n";
    }
    for (int i = 0; i < n; ++i) {
        const int a = 3 + i, b = 3 + (i + 1) % n;
        obj << "f 1 " << b << " " << a << "\nf 2 " << a << " " << b << "\n";
    }
    return obj.str();
}

class FaultRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e2e::Display::instance().ok()) << "no Xvfb";
        tree.reset(new ContentTree(ContentTree::Fixtures, false));
    }
    void TearDown() override
    {
        app.reset();
        if (HasFailure()) {
            e2e::savePpm(shot, tree->root() + "/last-shot.ppm");
            tree->keep();
        }
        tree.reset();
    }

    // Starts veltria on the tree; true once the help text and a complete
    // frame are there.
    bool start()
    {
        app.reset(new Veltria(*tree));
        if (!app->waitForConsole(kHelpEnd, 150.0) || !app->waitForWindow(60.0))
            return false;
        shot = app->frameAfterInput();
        return true;
    }

    // Presses the model keys, then Escape: the program must still be running
    // before Escape and end with exit code 0, without GL errors.
    void pressKeysAndEscape()
    {
        app->key(kModelKeys);
        shot = app->frameAfterInput();
        EXPECT_TRUE(app->running()) << app->console();
        app->key("Escape");
        EXPECT_EQ(app->waitForExit(30.0), 0) << app->console();
        EXPECT_FALSE(contains(app->console(), "glError")) << app->console();
    }

    // "N/A" is a short label.
    static bool showsNA(const Image& image, const Region& label)
    {
        return e2e::countDark(image, label) > 20 && e2e::rightmostDark(image, label) < label.x0 + 55;
    }

    std::unique_ptr<ContentTree> tree;
    std::unique_ptr<Veltria> app;
    Image shot;
};

// ------------------------------------------------------------ table files

struct TableCase {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    // Rejected files stop the table loading: no model is loaded.
    bool rejected;
    const char* readerMessage;
};

class DamagedTable : public FaultRun, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DamagedTable, ReportsOrReadsItAndRunsOn)
{
    const TableCase& c = GetParam();
    // Level 2 is the one the right view draws at start.
    editTable(*tree, 2, c.edit);
    ASSERT_TRUE(start()) << app->console();
    const std::string out = app->console();
    if (c.rejected) {
        const size_t reader = out.find(c.readerMessage);
        ASSERT_NE(reader, std::string::npos) << out;
        EXPECT_EQ(out.find(kPoolFailed), reader + std::string(c.readerMessage).size()) << out;
        EXPECT_TRUE(contains(out, kHelpersFailed)) << out;
        EXPECT_FALSE(contains(out, "Loading Models")) << out;
        EXPECT_TRUE(showsNA(shot, kLeftLabel));
        EXPECT_TRUE(showsNA(shot, kRightLabel));
    } else {
        // A table with fewer values than its count reads as written, the
        // missing values as 0: the pool and both meshes load, and the coarse
        // view draws.
        EXPECT_FALSE(contains(out, "BFT-Pool")) << out;
        EXPECT_FALSE(contains(out, kFirstBftFailed)) << out;
        EXPECT_FALSE(contains(out, "robot.obj!")) << out;
        EXPECT_GT(e2e::countColoured(shot, kLeftModel), 2000);
        EXPECT_FALSE(showsNA(shot, kRightLabel));
    }
    pressKeysAndEscape();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTable,
    ::testing::Values(
        TableCase{"ValuesCutInHalf",
                  [](const std::string& t) { return t.substr(0, t.size() / 2); }, false, ""},
        // An empty texture: the surface at that level has no weights.
        TableCase{"CountZero", [](const std::string& t) { return withCount(t, "0"); }, false, ""},
        TableCase{"CutBeforeTheCount", [](const std::string& t) { return firstLines(t, 9); }, true,
                  "Invalid Texsize, Invalid PolyType or Invalid OneRingSize!"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ mesh files

TEST_F(FaultRun, GarbageMeshFiles)
{
    // Random bytes hold no OBJ line the reader knows: the OBJ reads as an
    // empty mesh, which the coarse model shows with 0 triangles and the
    // preparation refuses. The OFF reader refuses the file at its first line.
    const std::string models = tree->root() + "/content/models/";
    writeFile(models + "guy3_quad.obj", garbage(6000, 12345u));
    writeFile(models + "hand.off", garbage(3000, 12345u));
    ASSERT_TRUE(start()) << app->console();
    const std::string out = app->console();
    EXPECT_TRUE(contains(out, kFirstBftFailed)) << out;
    EXPECT_FALSE(contains(out, kFirstCoarseFailed)) << out;
    EXPECT_TRUE(contains(out, "Invalid Off file content//models//hand.off!Failed to load model for BFT "
                              "content//models//hand.off!\n"))
        << out;
    EXPECT_TRUE(contains(out, "Invalid Off file content//models//hand.off!Failed to load model for Hybrid "
                              "content//models//hand.off!\n"))
        << out;
    EXPECT_FALSE(contains(out, "robot.obj!")) << "the good mesh loads\n" << out;
    EXPECT_LT(e2e::countColoured(shot, kModelRows), 20);
    EXPECT_FALSE(showsNA(shot, kLeftLabel)) << "an empty coarse mesh";
    EXPECT_TRUE(showsNA(shot, kRightLabel));
    pressKeysAndEscape();
}

TEST_F(FaultRun, MeshRefusedByPreparationStillDrawsCoarse)
{
    writeFile(tree->root() + "/content/models/guy3_quad.obj", doubleCone19());
    ASSERT_TRUE(start()) << app->console();
    const std::string out = app->console();
    const size_t refused = out.find("The maximum allowed valence is 18!");
    ASSERT_NE(refused, std::string::npos) << out;
    EXPECT_LT(refused, out.find(kFirstBftFailed)) << out;
    EXPECT_FALSE(contains(out, kFirstCoarseFailed)) << out;
    EXPECT_GT(e2e::countColoured(shot, kLeftModel), 2000) << "the coarse view shows the cone";
    EXPECT_LT(e2e::countColoured(shot, kRightModel), 20);
    EXPECT_FALSE(showsNA(shot, kLeftLabel));
    EXPECT_TRUE(showsNA(shot, kRightLabel));
    pressKeysAndEscape();
}

// A skinned capture program that no longer uses one of its four attributes
// would capture nothing while the animation runs: the surface models refuse
// to load with the attribute's name, the coarse models still draw.
TEST_F(FaultRun, SkinnedCaptureWithoutAnAttributeRefusesTheSurface)
{
    tree.reset(new ContentTree(ContentTree::Fixtures, true));
    const std::string file = tree->shaderFile("buffers_to_texture_skinned/buffers_to_texture_skinned.vert");
    std::string source = readFile(file);
    const size_t use = source.find("int vertex = storedVertex(fVertexID);");
    ASSERT_NE(use, std::string::npos);
    source.replace(use, std::string("int vertex = storedVertex(fVertexID);").size(), "int vertex = gl_VertexID;");
    writeFile(file, source);
    ASSERT_TRUE(start()) << app->console();
    const std::string out = app->console();
    const size_t refused = out.find("The skinned capture program does not use the attribute fVertexID!\n");
    ASSERT_NE(refused, std::string::npos) << out;
    EXPECT_LT(refused, out.find(kFirstBftFailed)) << out;
    EXPECT_FALSE(contains(out, kFirstCoarseFailed)) << out;
    EXPECT_GT(e2e::countColoured(shot, kLeftModel), 2000) << "the coarse view still draws";
    EXPECT_TRUE(showsNA(shot, kRightLabel));
    pressKeysAndEscape();
}

// ------------------------------------------------------------ window size

TEST_F(FaultRun, WindowWithoutWidthOrHeightDrawsNothingAndRecovers)
{
    const std::string console = tree->root() + "/console.txt";
    testsupport::ChildProcess probe(VELTRIA_PROBE_BINARY, {"veltria-probe"}, tree->root(), console);
    EXPECT_EQ(probe.waitForExit(240.0), 0) << readFile(console);
    const std::string out = readFile(console);
    EXPECT_TRUE(contains(out, "PROBE DONE")) << out;
    EXPECT_FALSE(contains(out, "PROBE FAILED")) << out;
    EXPECT_FALSE(contains(out, "glError")) << out;
}

}  // namespace
