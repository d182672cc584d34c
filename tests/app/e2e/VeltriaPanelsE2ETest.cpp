// End-to-end: the widget panels of a normal run, driven by mouse clicks on
// their lists and check buttons, on a program instance of their own.
#include "VeltriaRun.h"

#include <algorithm>
#include <string>

namespace {

using namespace e2e;

// ------------------------------------------------------------ the panels of a normal run

class PanelRun : public VeltriaRun {
protected:
    static void SetUpTestSuite() { start(ContentTree::CatalogueOrFixtures, false); }
    static void TearDownTestSuite() { stop(); }
};

// The first combo box of the settings row (the model list), found by its
// bluish arrow button: the left end of the button and the rows of the box.
struct ComboBox {
    int arrowX = -1;
    int top = 0;
    int bottom = 0;
};

ComboBox findModelCombo(const Image& shot)
{
    ComboBox box;
    for (int x = 0; x < 1024 && box.arrowX < 0; ++x)
        for (int y = kSettingsRowTop; y < kSettingsRowBottom; ++y) {
            const unsigned char* p = shot.at(x, y);
            if (p[2] > 200 && p[2] > p[0] + 50) {
                if (box.arrowX < 0)
                    box = ComboBox{x, y, y};
                box.bottom = y;
            }
        }
    return box;
}


// The combo box of the settings row whose arrow button is the index-th from
// the left (a run of columns holding bluish pixels).
ComboBox findSettingsCombo(const Image& shot, int index)
{
    ComboBox box;
    int run = -1;
    bool previous = false;
    for (int x = 0; x < 1024; ++x) {
        int top = -1, bottom = -1;
        for (int y = kSettingsRowTop; y < kSettingsRowBottom; ++y) {
            const unsigned char* p = shot.at(x, y);
            if (p[2] > 200 && p[2] > p[0] + 50) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        const bool bluish = top >= 0;
        if (bluish && !previous && ++run == index)
            box = ComboBox{x, top, bottom};
        if (bluish && run == index) {
            box.top = std::min(box.top, top);
            box.bottom = std::max(box.bottom, bottom);
        }
        previous = bluish;
    }
    return box;
}

// Opens the combo box, picks the entry `fromBottom` places above the last
// one (the list opens upwards) and waits until the pick has been handled
// and shown (the list closed).
void pickFromList(Veltria& app, const ComboBox& combo, int fromBottom, int optionCount)
{
    const Image closed = app.screenshot();
    const int column = combo.arrowX - 40;
    app.click(column, (combo.top + combo.bottom) / 2);
    const Region above = {column - 5, 0, column + 5, combo.top - 2};
    const Image open = app.waitForChange(closed, above, 30, 10.0);
    // The list's top edge: the highest changed row above the box.
    int listTop = combo.top;
    for (int y = combo.top - 2; y > 0; --y)
        if (e2e::countDifferent(open, closed, Region{column - 5, y, column + 5, y + 1}) > 0)
            listTop = y;
    const double step = double(combo.top - listTop) / optionCount;
    const int y = int(combo.top - (fromBottom + 0.5) * step - 2);
    app.click(column, y);
    app.frameAfterInput();
}

struct ListCase {
    const char* name;
    int comboIndex;  // 1 specular term, 2 material (0 is the model list)
    int optionCount;
    int pick;        // entries above the last one
    int back;        // the starting entry, counted the same way
    Region region;
};

TEST_F(PanelRun, SpecularTermAndMaterialListsChangeTheShading)
{
    const ListCase cases[] = {
        {"specular term: Schlick, then Cook-Torrance", 1, 6, 0, 1, kRightModel},
        {"material: YELLOW_RUBBER, then JADE", 2, 24, 0, 22, kModelRows},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComboBox combo = findSettingsCombo(reference, c.comboIndex);
        ASSERT_GT(combo.arrowX, 100);
        pickFromList(*app, combo, c.pick, c.optionCount);
        lastShot = app->waitForChange(reference, c.region, kChanged, 10.0);
        EXPECT_GT(e2e::countDifferent(lastShot, reference, c.region), kChanged);
        pickFromList(*app, combo, c.back, c.optionCount);
        lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
        EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
    }
}

TEST_F(PanelRun, SuShCheckboxChangesTheSurfaceNormals)
{
    // The check button of the surface view's panel, below its geometry list.
    app->click(kSuShCheck.x, kSuShCheck.y);
    lastShot = app->waitForChange(reference, kRightModel, kChanged, 10.0);
    EXPECT_GT(e2e::countDifferent(lastShot, reference, kRightModel), kChanged);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kLeftModel), kSameImage) << "the coarse view stays";
    app->click(kSuShCheck.x, kSuShCheck.y);
    lastShot = app->waitForMatch(reference, kModelRows, kSameImage, 10.0);
    EXPECT_LE(e2e::countDifferent(lastShot, reference, kModelRows), kSameImage);
}

TEST_F(PanelRun, ChoosingAModelInThePanelResetsTheView)
{
    app->drag(300, 400, 380, 430);
    app->waitForChange(reference, kModelRows, kChanged, 10.0);
    const Image turned = app->frameAfterInput();
    ASSERT_GT(e2e::countDifferent(turned, reference, kModelRows), kChanged);
    const ComboBox combo = findModelCombo(turned);
    ASSERT_GT(combo.arrowX, 100);
    // Just above the box, inside the band: only the opened list changes it.
    const Region aboveBox = {combo.arrowX - 120, combo.top - 30, combo.arrowX, combo.top - 2};
    app->click(combo.arrowX - 40, (combo.top + combo.bottom) / 2);
    lastShot = app->waitForChange(turned, aboveBox, 100, 10.0);
    ASSERT_GT(e2e::countDifferent(lastShot, turned, aboveBox), 100) << "the model list opens";
    // The list opens upwards; its last entry sits right above the box.
    app->click(combo.arrowX - 40, combo.top - 10);
    lastShot = app->waitForMatch(turned, aboveBox, kSameImage, 10.0);
    EXPECT_LE(e2e::countDifferent(lastShot, turned, aboveBox), kSameImage) << "the list closes";
    lastShot = app->frameAfterInput();
    EXPECT_GT(e2e::countDifferent(lastShot, turned, kModelRows), kChanged) << "another model";
    app->key("i");
    const Image reset = app->frameAfterInput();
    EXPECT_LE(e2e::countDifferent(reset, lastShot, kModelRows), kSameImage) << "the choice already reset the view";
}

TEST_F(PanelRun, EscapeEndsWithExitCodeZero)
{
    app->key("Escape");
    EXPECT_EQ(app->waitForExit(30.0), 0);
    EXPECT_EQ(app->console().find("glError"), std::string::npos) << app->console();
}

}  // namespace
