// The view records behind the view panels, without a window: what the
// command line sets in which view, the o/p kind steps of the single view and
// the view + and - act on.
#include "app/CommandLine.h"
#include "app/ViewPanels.h"

#include <gtest/gtest.h>

namespace {

// Drives a ViewPanels object through its start options, kind steps, swaps and toggles, and checks
// the left and right ViewSettings records after each. A fresh object shows two views, the coarse
// mesh on the left and the surface on the right, and the tests start from that state. Several
// steps in a test build on the ones before, so their order matters.
const int kSurface = ViewSettings::GeometryBFT;
const int kCoarse = ViewSettings::GeometryCoarse;

// A level of -1 stands for no level given and leaves the surface view at 2. The level goes to
// whichever side shows the surface; the coarse view stays at 0.
struct StartCase {
    const char* name;
    bool singleView;
    int level;
    // Expected: kinds and levels of the left and right views, single mode.
    int leftKind, leftLevel, rightKind, rightLevel;
};

TEST(ViewPanels, StartOptionsGoToTheSurfaceViewAndBothRecords)
{
    const StartCase cases[] = {
        {"default", false, -1, kCoarse, 0, kSurface, 2},
        {"level 3", false, 3, kCoarse, 0, kSurface, 3},
        {"single view: the surface moves left", true, -1, kSurface, 2, kCoarse, 0},
        {"single view at level 0", true, 0, kSurface, 0, kCoarse, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartOptions options;
        options.singleView = c.singleView;
        options.level = c.level;
        // From here on the options are the same in every case and must arrive unchanged in the
        // records.
        options.creases = false;
        options.limit = true;
        options.showNormals = true;
        options.culling = false;
        options.adaptive = true;
        options.pixelsPerEdge = 5.0f;
        ViewPanels views;
        views.applyStart(options);
        EXPECT_EQ(views.isSingle(), c.singleView);
        EXPECT_EQ(views.count(), c.singleView ? 1 : 2);
        EXPECT_EQ(views.left().geometryKind, c.leftKind);
        EXPECT_EQ(views.left().getLevel(), c.leftLevel);
        EXPECT_EQ(views.right().geometryKind, c.rightKind);
        EXPECT_EQ(views.right().getLevel(), c.rightLevel);
        // Goes over both records even when count() is 1, because the hidden view must receive the
        // options as well.
        for (int i = 0; i < 2; ++i) {
            const ViewSettings& view = views.view(i);
            EXPECT_FALSE(view.creases) << i;
            EXPECT_TRUE(view.limit) << i;
            EXPECT_TRUE(view.showNormals) << i;
            EXPECT_FALSE(view.culling) << i;
            EXPECT_TRUE(view.adaptive) << i;
            EXPECT_EQ(view.pixelsPerEdge, 5.0f) << i;
        }
    }
}

TEST(ViewPanels, KindStepsWrapInTheSingleViewOnly)
{
    ViewPanels views;
    views.stepSingleKind(1);
    EXPECT_EQ(views.left().geometryKind, kCoarse) << "two views: nothing changes";
    views.setSingle(true);
    // Pairs of step and expected kind, applied one after another. There are two kinds, so a step
    // in either direction always lands on the other one.
    const int stepped[][2] = {{1, kSurface}, {1, kCoarse}, {-1, kSurface}, {-1, kCoarse}};
    for (const auto& step : stepped) {
        views.stepSingleKind(step[0]);
        EXPECT_EQ(views.left().geometryKind, step[1]) << "step " << step[0];
    }
}

TEST(ViewPanels, LevelKeysActOnTheSurfaceView)
{
    ViewPanels views;
    // Compares addresses: the target is the record itself, not a copy, so a level set through it
    // reaches the view.
    EXPECT_EQ(views.levelTarget(), &views.right());
    views.swap();
    EXPECT_EQ(views.left().geometryKind, kSurface);
    // The target follows the surface to the left side after the swap.
    EXPECT_EQ(views.levelTarget(), &views.left());
    views.setSingle(true);
    EXPECT_EQ(views.levelTarget(), &views.left());
    views.stepSingleKind(1);  // the single view shows the coarse mesh
    EXPECT_EQ(views.levelTarget(), &views.right()) << "the hidden surface view";
}

TEST(ViewPanels, NormalsToggleInBothViews)
{
    ViewPanels views;
    views.toggleNormals();
    // Normals are off in a fresh object, so one toggle must turn both on. The second check uses ||
    // so that a single view left on fails it.
    EXPECT_TRUE(views.left().showNormals && views.right().showNormals);
    views.toggleNormals();
    EXPECT_FALSE(views.left().showNormals || views.right().showNormals);
}

}  // namespace
