// Preset materials: every row of the table (colours, shininess, name in
// panel order) and indices outside the table.
#include "app/MaterialPresets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Holds a second, literal copy of the preset table and compares MaterialPresets with it. A row's
// position in the array doubles as its preset index, so the two tables must agree in length and
// order before their values can be compared. The remaining tests need no expected rows: one checks
// limits that hold for every preset, the other checks that a rejected index leaves the material as
// it was.
struct PresetRow {
    // Repeats the row's position in kRows. The first test asserts that the two agree, so a row
    // inserted or moved out of order is caught before its colours are compared.
    int index;
    const char* name;
    Vec4 ambient, diffuse, specular;
    float shininessCoefficient;  // shininess = coefficient * 128
};

// Positions count: row i is compared with preset i. A preset added to MaterialPresets needs its
// row here at the same place, or the length check fails.
const PresetRow kRows[] = {
    {0, "EMERALD", {0.0215f, 0.1745f, 0.0215f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, {0.633f, 0.727811f, 0.0633f, 1}, 0.6f},
    {1, "JADE", {0.135f, 0.2225f, 0.1575f, 1}, {0.54f, 0.89f, 0.063f, 1}, {0.316228f, 0.0316228f, 0.316228f, 1}, 0.1f},
    {2, "OBSIDIAN", {0.05375f, 0.05f, 0.0625f, 1}, {0.18275f, 0.17f, 0.22525f, 1}, {0.332741f, 0.328634f, 0.346435f, 1}, 0.3f},
    {3, "PEARL", {0.25f, 0.20725f, 0.20725f, 1}, {1, 0.829f, 0.829f, 1}, {0.296648f, 0.296648f, 0.296648f, 1}, 0.088f},
    {4, "RUBY", {0.1745f, 0.01175f, 0.01175f, 1}, {0.61424f, 0.04136f, 0.04136f, 1}, {0.727811f, 0.626959f, 0.626959f, 1}, 0.6f},
    {5, "TURQUOISE", {0.1f, 0.18725f, 0.1745f, 1}, {0.396f, 0.74151f, 0.69102f, 1}, {0.297254f, 0.30829f, 0.306678f, 1}, 0.1f},
    {6, "BRASS", {0.329412f, 0.223529f, 0.027451f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1}, 0.21794872f},
    {7, "BRONZE", {0.2125f, 0.1275f, 0.054f, 1}, {0.714f, 0.4284f, 0.18144f, 1}, {0.393548f, 0.271906f, 0.166721f, 1}, 0.2f},
    {8, "CHROME", {0.25f, 0.25f, 0.25f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.774597f, 0.774597f, 0.774597f, 1}, 0.6f},
    {9, "COPPER", {0.19125f, 0.0735f, 0.0225f, 1}, {0.7038f, 0.27048f, 0.0828f, 1}, {0.256777f, 0.137622f, 0.086014f, 1}, 0.1f},
    {10, "GOLD", {0.24725f, 0.1995f, 0.0745f, 1}, {0.75164f, 0.60648f, 0.22648f, 1}, {0.628281f, 0.555802f, 0.366065f, 1}, 0.4f},
    {11, "SILVER", {0.19225f, 0.19225f, 0.19225f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, 0.4f},
    {12, "BLACK_PLASTIC", {0, 0, 0, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 0.5f, 0.5f, 1}, 0.25f},
    {13, "CYAN_PLASTIC", {0, 0.1f, 0.06f, 1}, {0, 0.5098039f, 0.5098039f, 1}, {0.50196075f, 0.50196075f, 0.50196075f, 1}, 0.25f},
    {14, "GREEN_PLASTIC", {0, 0, 0, 1}, {0.1f, 0.35f, 0.1f, 1}, {0.45f, 0.55f, 0.45f, 1}, 0.25f},
    {15, "RED_PLASTIC", {0, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.7f, 0.6f, 0.6f, 1}, 0.25f},
    {16, "WHITE_PLASTIC", {0, 0, 0, 1}, {0.55f, 0.55f, 0.55f, 1}, {0.7f, 0.7f, 0.7f, 1}, 0.25f},
    {17, "YELLOW_PLASTIC", {0, 0, 0, 1}, {0.5f, 0.5f, 0, 1}, {0.6f, 0.6f, 0.5f, 1}, 0.25f},
    {18, "BLACK_RUBBER", {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, 0.078125f},
    {19, "CYAN_RUBBER", {0, 0.05f, 0.05f, 1}, {0.4f, 0.5f, 0.5f, 1}, {0.04f, 0.7f, 0.7f, 1}, 0.078125f},
    {20, "GREEN_RUBBER", {0, 0.05f, 0, 1}, {0.4f, 0.5f, 0.4f, 1}, {0.04f, 0.7f, 0.04f, 1}, 0.078125f},
    {21, "RED_RUBBER", {0.05f, 0, 0, 1}, {0.5f, 0.4f, 0.4f, 1}, {0.7f, 0.04f, 0.04f, 1}, 0.078125f},
    {22, "WHITE_RUBBER", {0.05f, 0.05f, 0.05f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.7f, 0.7f, 0.7f, 1}, 0.078125f},
    {23, "YELLOW_RUBBER", {0.05f, 0.05f, 0, 1}, {0.5f, 0.5f, 0.4f, 1}, {0.7f, 0.7f, 0.04f, 1}, 0.078125f},
};

// Tolerates float rounding of a few units in the last place and checks each component on its own,
// so a failure names the channel that differs.
void expectColor(const Vec4& actual, const Vec4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

TEST(MaterialPresetsTest, SelectSetsEveryFieldOfThePreset)
{
    // Must be fatal and come before the loop: the loop runs to MaterialPresets::count and would
    // read past the end of kRows if that were larger than the number of rows.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), size_t(MaterialPresets::count));
    for (int i = 0; i < MaterialPresets::count; ++i) {
        const PresetRow& row = kRows[i];
        // Failures inside expectColor report a line of that helper, so the trace is what tells
        // which preset was being compared.
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.index, i);
        Material m;
        ASSERT_TRUE(MaterialPresets::select(m, row.index));
        EXPECT_STREQ(MaterialPresets::name(row.index), row.name);
        // The single look-up and the whole array must give the same text; the strings are
        // compared, not the pointers.
        EXPECT_STREQ(MaterialPresets::names()[row.index], row.name);
        expectColor(m.ambient, row.ambient);
        expectColor(m.diffuse, row.diffuse);
        expectColor(m.specular, row.specular);
        // The table keeps the coefficient, the material the scaled exponent: EMERALD's 0.6 becomes
        // 76.8 and the rubbers' 0.078125 becomes 10.
        EXPECT_FLOAT_EQ(m.shininess, row.shininessCoefficient * 128.0f);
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
        // 128 is the largest GL_SHININESS the fixed-function pipeline accepts; glMaterial answers
        // a larger one with GL_INVALID_VALUE.
        EXPECT_LE(m.shininess, 128.0f) << i;
    }
}

TEST(MaterialPresetsTest, IndexOutsideTheTableChangesNothing)
{
    // One below the first index, the first index past the 24 rows, and one far outside. With a
    // 25th preset, 24 would become valid and has to move up here.
    for (int index : {-1, 24, 1000}) {
        Material m;
        // Loads a real preset first, so that a failed select that reset or partly overwrote the
        // material would show against the copy.
        MaterialPresets::select(m, 5);
        const Material before = m;
        EXPECT_FALSE(MaterialPresets::select(m, index)) << index;
        EXPECT_EQ(m.ambient, before.ambient);
        EXPECT_EQ(m.diffuse, before.diffuse);
        EXPECT_EQ(m.specular, before.specular);
        EXPECT_EQ(m.shininess, before.shininess);
        // The name of an invalid index is a null pointer, not an empty string, so a caller has to
        // test it before using it as text.
        EXPECT_EQ(MaterialPresets::name(index), nullptr);
    }
}

}  // namespace
