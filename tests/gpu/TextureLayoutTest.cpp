// Side choices for data textures, checked against hand-computed sizes.
#include "gpu/TextureLayout.h"

#include <gtest/gtest.h>

namespace {

struct SideCase {
    std::size_t floatCount;
    bool fourComponents;
    int maxTextureSize;
    int expectedSide;
};

TEST(TextureLayoutTest, PowerOfTwoSideIsSmallestSquareUpToHalfTheMaximum)
{
    const std::size_t half = 8192;
    const SideCase cases[] = {
        {15, false, 16384, 4},                          // 5 elements: 2 * 2 is too small
        {14, false, 16384, 2},                          // a partial last element is dropped
        {0, false, 16384, 1},
        {16, true, 16384, 2},                           // 4 elements fill 2 * 2 exactly
        {half * half * 4, true, 16384, 8192},           // the largest side offered
        {(half * half + 1) * 4, true, 16384, 0},        // one element more than it holds
        {512 * 512 * 3, false, 1024, 512},
        {512 * 512 * 3 + 3, false, 1024, 0},
        {256 * 256 * 3, false, 1000, 256},              // log2(1000) truncates to 9
        {256 * 256 * 3 + 3, false, 1000, 0},
        {0, false, 1, 0},                               // no side below a 1-texel maximum
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floatCount << " floats, four " << c.fourComponents
                                        << ", max " << c.maxTextureSize);
        EXPECT_EQ(powerOfTwoSide(c.floatCount, c.fourComponents, c.maxTextureSize), c.expectedSide);
    }
}

struct RectangleCase {
    std::size_t floatCount;
    bool fourComponents;
    int width;
    int height;
};

TEST(TextureLayoutTest, NearSquareSizeHoldsEveryElement)
{
    const RectangleCase cases[] = {
        {40, true, 4, 3},              // 10 elements: 4 * 3 = 12 is enough
        {3600, true, 31, 30},          // 900 elements
        {24, false, 3, 3},             // 8 elements: 3 * 2 is short by two, one more row
        {99999999ull * 3, false, 10000, 10000},
        {3, false, 2, 1},
        {0, true, 1, 0},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floatCount << " floats, four " << c.fourComponents);
        int width = -1;
        int height = -1;
        nearSquareSize(c.floatCount, c.fourComponents, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

}  // namespace
