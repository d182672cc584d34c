/*
 * Pins the defaults of a fresh record and checks that the level stays within the limit of the
 * geometry kind, both when setLevel stores it and when getLevel reads it.
 */
#include "models/ViewSettings.h"

#include <gtest/gtest.h>

TEST(ViewSettingsTest, NewRecordShowsNothingAtLevelZero)
{
    ViewSettings settings;
    EXPECT_FALSE(settings.showNormals);
    EXPECT_TRUE(settings.firstStepWithoutSuSh);
    EXPECT_EQ(settings.geometryKind, 2);
    EXPECT_EQ(settings.maxLevel(), 0);
    EXPECT_EQ(settings.getLevel(), 0);
    EXPECT_TRUE(settings.creases);
    EXPECT_TRUE(settings.culling);
    EXPECT_FALSE(settings.adaptive);
    EXPECT_EQ(settings.pixelsPerEdge, 2.0f);
    EXPECT_TRUE(settings.texture);
    EXPECT_EQ(settings.uvInterpolation, UvInterpolation::linear);
}

TEST(ViewSettingsTest, LevelIsLimitedByTheKind)
{
    struct Case {
        int kind;
        int requested;
        int stored;
    };
    // Kind 0 stops at 4, so 7 is stored as 4 while 3 passes unchanged; under kinds 1 and 2 the
    // requests 3 and 1 become 0.
    const Case cases[] = {{0, 7, 4}, {0, 3, 3}, {1, 3, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        ViewSettings settings;
        settings.geometryKind = c.kind;
        settings.setLevel(c.requested);
        // The field is read directly because getLevel applies the limit itself and would hide an
        // unclamped value.
        EXPECT_EQ(settings.level, c.stored) << "kind " << c.kind << " level " << c.requested;
        EXPECT_EQ(settings.getLevel(), c.stored);
    }
}

TEST(ViewSettingsTest, ClampAfterAKindChangeSticks)
{
    ViewSettings settings;
    settings.geometryKind = 0;
    settings.setLevel(4);
    settings.geometryKind = 1;
    EXPECT_EQ(settings.getLevel(), 0);  // read through the limit before any clamp
    settings.clampLevel();
    EXPECT_EQ(settings.level, 0);
    // Back under kind 0 a level of 4 is allowed again, so a 4 still stored would reappear here.
    settings.geometryKind = 0;
    EXPECT_EQ(settings.getLevel(), 0);
}
