// Preset materials: sample rows of the table, names in panel order, and
// indices outside the table.
#include "app/MaterialPresets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PresetRow {
    int index;
    const char* name;
    Vec4 ambient, diffuse, specular;
    float shininess;
};

const PresetRow kRows[] = {
    {0, "EMERALD", {0.0215f, 0.1745f, 0.0215f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, {0.633f, 0.727811f, 0.0633f, 1}, 76.8f},
    {1, "JADE", {0.135f, 0.2225f, 0.1575f, 1}, {0.54f, 0.89f, 0.063f, 1}, {0.316228f, 0.0316228f, 0.316228f, 1}, 12.8f},
    {6, "BRASS", {0.329412f, 0.223529f, 0.027451f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1}, 27.897436f},
    {12, "BLACK_PLASTIC", {0, 0, 0, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 0.5f, 0.5f, 1}, 32.0f},
    {13, "CYAN_PLASTIC", {0, 0.1f, 0.06f, 1}, {0, 0.5098039f, 0.5098039f, 1}, {0.50196075f, 0.50196075f, 0.50196075f, 1}, 32.0f},
    {23, "YELLOW_RUBBER", {0.05f, 0.05f, 0, 1}, {0.5f, 0.5f, 0.4f, 1}, {0.7f, 0.7f, 0.04f, 1}, 10.0f},
};

void expectColor(const Vec4& actual, const Vec4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

TEST(MaterialPresetsTest, SelectSetsEveryFieldOfThePreset)
{
    for (const PresetRow& row : kRows) {
        SCOPED_TRACE(row.name);
        Material m;
        ASSERT_TRUE(MaterialPresets::select(m, row.index));
        EXPECT_STREQ(MaterialPresets::name(row.index), row.name);
        expectColor(m.ambient, row.ambient);
        expectColor(m.diffuse, row.diffuse);
        expectColor(m.specular, row.specular);
        EXPECT_NEAR(m.shininess, row.shininess, 1e-4f);
    }
}

TEST(MaterialPresetsTest, EveryPresetIsOpaqueWithShininessInRange)
{
    for (int i = 0; i < MaterialPresets::count; ++i) {
        Material m;
        ASSERT_TRUE(MaterialPresets::select(m, i));
        EXPECT_EQ(m.ambient.w, 1.0f) << i;
        EXPECT_EQ(m.diffuse.w, 1.0f) << i;
        EXPECT_EQ(m.specular.w, 1.0f) << i;
        EXPECT_GT(m.shininess, 0.0f) << i;
        EXPECT_LE(m.shininess, 128.0f) << i;
        EXPECT_STREQ(MaterialPresets::names()[i], MaterialPresets::name(i));
    }
}

TEST(MaterialPresetsTest, IndexOutsideTheTableChangesNothing)
{
    for (int index : {-1, 24, 1000}) {
        Material m;
        MaterialPresets::select(m, 5);
        const Material before = m;
        EXPECT_FALSE(MaterialPresets::select(m, index)) << index;
        EXPECT_EQ(m.ambient, before.ambient);
        EXPECT_EQ(m.diffuse, before.diffuse);
        EXPECT_EQ(m.specular, before.specular);
        EXPECT_EQ(m.shininess, before.shininess);
        EXPECT_EQ(MaterialPresets::name(index), nullptr);
    }
}

}  // namespace
