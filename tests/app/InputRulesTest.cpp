// Panel areas that keep clicks from the examiner, and the view that + and -
// act on.
#include "app/InputRules.h"

#include <gtest/gtest.h>

namespace {

struct ZoneCase {
    int x, y, width, height;
    bool twoViews;
    bool inZone;
};

const ZoneCase kZoneCases[] = {
    {100, 100, 1024, 768, true, true},    // left view's panel
    {100, 300, 1024, 768, true, false},   // below the left panel: the model
    {160, 270, 1024, 768, true, true},    // last pixel of the left panel
    {161, 100, 1024, 768, true, false},   // first column right of it
    {600, 100, 1024, 768, true, true},    // right view's panel (512 < x < 673)
    {700, 100, 1024, 768, true, false},
    {512, 100, 1024, 768, true, false},   // the boundary itself is outside
    {672, 100, 1024, 768, true, true},
    {673, 100, 1024, 768, true, false},
    {600, 100, 1024, 768, false, false},  // one view: no right panel
    {500, 666, 1024, 768, true, true},    // bottom band: y > 768 - 103
    {500, 665, 1024, 768, true, false},
    {900, 700, 1024, 768, false, true},
    {300, 10, 500, 400, true, true},      // right panel of a narrower window
};

bool contains(const InputRules::Area& a, int x, int y)
{
    return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
}

// Whether GLUT pixel (x, y) (origin top-left) lies in one of the panel areas.
bool inPanelArea(int x, int y, int width, int height, bool twoViews)
{
    const InputRules::PanelAreas areas = InputRules::panelAreas(width, height);
    const int glY = height - 1 - y;
    return contains(areas.left, x, glY) || (twoViews && contains(areas.right, x, glY)) ||
           contains(areas.settings, x, glY);
}

TEST(InputRulesTest, PanelAreas)
{
    for (const ZoneCase& c : kZoneCases) {
        EXPECT_EQ(inPanelArea(c.x, c.y, c.width, c.height, c.twoViews), c.inZone)
            << "(" << c.x << ", " << c.y << ") in " << c.width << " x " << c.height
            << (c.twoViews ? " two views" : " one view");
    }
}

struct TargetCase {
    int leftKind, rightKind;
    bool single;
    InputRules::LevelTarget target;
};

const TargetCase kTargetCases[] = {
    {1, 0, false, InputRules::RightView},  // start-up: coarse left, surface right
    {1, 0, true, InputRules::RightView},
    {0, 1, false, InputRules::LeftView},   // after F3
    {0, 0, false, InputRules::NoView},     // two surfaces side by side
    {0, 0, true, InputRules::LeftView},
    {1, 1, false, InputRules::RightView},
    {2, 2, false, InputRules::NoView},
    {2, 2, true, InputRules::LeftView},
};

TEST(InputRulesTest, LevelKeyTarget)
{
    for (const TargetCase& c : kTargetCases) {
        EXPECT_EQ(InputRules::levelTarget(c.leftKind, c.rightKind, c.single), c.target)
            << "kinds " << c.leftKind << "/" << c.rightKind << (c.single ? " single" : " two views");
    }
}

}  // namespace
