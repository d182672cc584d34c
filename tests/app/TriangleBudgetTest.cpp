// The highest level whose GPU triangles fit the budget.
#include "app/TriangleBudget.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct BudgetCase {
    long long trianglesAtLevel0;
    int level;
    long long maxTriangles;
    int drawn;
};

const BudgetCase kCases[] = {
    {100, 4, 1000000, 4},             // far below: the level asked
    {10176, 4, 1500000, 3},           // 2.6 M at level 4, 651 k at level 3
    {10176, 2, 1500000, 2},           // a level below the cap is kept
    {1000, 2, 16000, 2},              // exactly the budget fits
    {1000, 2, 15999, 1},              // one triangle less does not
    {1000, 3, 1000, 0},
    {1000, 3, 999, 0},                // level 0 above the budget: nothing lower to draw
    {1000, 0, 1, 0},
    {0, 4, 1, 4},                     // an empty model fits at every level
    {1LL << 40, 4, 1000000000000000000LL, 4},
    {1LL << 60, 4, LLONG_MAX, 1},     // 2^62 fits; 2^64 would leave the range
};

TEST(TriangleBudgetTest, CappedLevels)
{
    for (const BudgetCase& c : kCases)
        EXPECT_EQ(TriangleBudget::cappedLevel(c.trianglesAtLevel0, c.level, c.maxTriangles), c.drawn)
            << c.trianglesAtLevel0 << " triangles at level 0, level " << c.level << ", budget " << c.maxTriangles;
}

}  // namespace
