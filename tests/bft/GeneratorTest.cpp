#include "bft/BasisFunctionGeneratorTriangle.h"
#include "prep/refine/PatchRefinement.h"
#include "bft/TableFile.h"
#include "bft/TableLayout.h"
#include "bft/TriangleConfiguration.h"
#include "prep/CornerType.h"
#include "prep/scheme/LoopScheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Table {
    std::unique_ptr<float[]> values;
    unsigned count = 0;
    int maxValence = 0;
    int level = 0;

    Table(int requestedValence, int level_) : level(level_)
    {
        BasisFunctionGeneratorTriangle generator;
        values.reset(generator.computeTable(requestedValence, level, count));
        maxValence = BasisFunctionGeneratorTriangle::generatedValence(requestedValence);
    }
    int rowLength() const { return TableLayout::oneRingSize(maxValence); }
    const float* row(int block, int r) const
    {
        return values.get() + (size_t(block) * TableLayout::rowsPerBlock(level) + r) * rowLength();
    }
};

// Compares a row with the sparse expectation; every other column must be 0.
void expectRow(const Table& table, int block, int r, const std::map<int, float>& expected)
{
    const float* row = table.row(block, r);
    for (int k = 0; k < table.rowLength(); ++k) {
        const auto found = expected.find(k);
        const float want = found == expected.end() ? 0.0f : found->second;
        EXPECT_NEAR(row[k], want, 1e-6f) << "block " << block << " row " << r << " column " << k;
    }
}

} // namespace

TEST(TableLayout, CountsMatchTheTableOfSizesForValenceSix)
{
    EXPECT_EQ(TableLayout::blockCount(6), 20);
    const unsigned counts[] = {720, 1440, 3600, 10800, 36720};
    for (int level = 0; level <= 4; ++level) {
        EXPECT_EQ(TableLayout::floatCount(6, level), counts[level]);
        EXPECT_EQ(Table(6, level).count, counts[level]);
    }
    EXPECT_EQ(TableLayout::blockCount(18), 170);
    // The last block is the last BoundaryVertexC0.
    EXPECT_EQ(TableLayout::blockIndex(BoundaryVertexC0, 18, 15, 18), 169);
}

TEST(Generator, LevelZeroRowsAreTheCornersInEveryBlock)
{
    const Table table(8, 0);
    for (int block = 0; block < TableLayout::blockCount(8); ++block)
        for (int r = 0; r < 3; ++r)
            expectRow(table, block, r, {{r, 1.0f}});
}

TEST(Generator, LevelOneRowsFollowTheLoopMasks)
{
    const Table table(6, 1);
    const float s = 1.0f / 16.0f;
    // InteriorExtraordinary(6): the regular vertex mask and the interior edge mask.
    expectRow(table, 5, 0, {{0, 0.625f}, {1, s}, {2, s}, {3, s}, {9, s}, {10, s}, {11, s}});
    expectRow(table, 5, 1, {{0, 0.375f}, {1, 0.375f}, {2, 0.125f}, {3, 0.125f}});
    // BoundaryEdgeC0(3): boundary vertex mask and boundary edge midpoint.
    expectRow(table, 6, 0, {{0, 0.75f}, {1, 0.125f}, {7, 0.125f}});
    expectRow(table, 6, 1, {{0, 0.5f}, {1, 0.5f}});
    // CornerTriangle: the lone corner uses the two other corners.
    expectRow(table, 0, 0, {{0, 0.75f}, {1, 0.125f}, {2, 0.125f}});
}

// Edge (c2, c0) of BoundaryEdgeC0(n) (row 3 at level 1): the boundary vertex
// c0 takes the crease weights above valence 7, the regular 3/8 up to 7.
TEST(Generator, CreaseWeightsStartAboveValenceSeven)
{
    const Table table(8, 1);
    const int block7 = TableLayout::blockIndex(BoundaryEdgeC0, 7, 0, 8);
    const int block8 = TableLayout::blockIndex(BoundaryEdgeC0, 8, 0, 8);
    expectRow(table, block7, 3, {{0, 0.375f}, {2, 0.375f}, {1, 0.125f}, {7, 0.125f}});
    expectRow(table, block8, 3,
              {{0, creaseWeightNear(8)}, {2, creaseWeightFar(8)}, {1, 0.125f}, {7, 0.125f}});
    EXPECT_GT(std::fabs(creaseWeightNear(8) - 0.375f), 0.01f);
}

// The tables and the rows of a model's own patches come from the same Loop
// step, so a configuration's central triangle, refined as a patch of its own
// mesh, gets the block's rows float for float. The cases include boundary
// vertices above valence 7 at either end of the interior edges, where the
// crease weights come in.
TEST(Generator, BlocksEqualTheRowsOfTheCentralPatchRefinedOnItsOwn)
{
    struct Case {
        ConfigurationKind kind;
        int parameter, faces;
    };
    const Case cases[] = {
        {CornerTriangle, 0, 0},         {DoubleBoundaryVertex, 0, 0},  {InteriorExtraordinary, 3, 0},
        {InteriorExtraordinary, 11, 0}, {BoundaryEdgeC0, 7, 0},        {BoundaryEdgeC0, 12, 0},
        {BoundaryEdgeC1, 16, 0},        {BoundaryVertexC0, 8, 2},      {BoundaryVertexC0, 15, 3},
        {BoundaryVertexC0, 18, 15},
    };
    const int level = 3;
    const Table table(18, level);
    const int rows = TableLayout::rowsPerBlock(level);
    for (const Case& c : cases) {
        const TriangleConfiguration configuration(c.kind, c.parameter, c.faces);
        const std::vector<uint32_t> indices(configuration.triangles.begin(), configuration.triangles.end());
        PatchTriangle patch;
        patch.controlPointCount = uint32_t(configuration.pointCount);
        for (int k = 0; k < configuration.pointCount; ++k)
            patch.controlPoints[k] = uint32_t(k);
        const PatchRefinement refinement(indices, size_t(configuration.pointCount));
        std::vector<float> own(size_t(rows) * size_t(table.rowLength()));
        ASSERT_TRUE(refinement.computeRows(patch, 0, level, table.rowLength(), own.data()));
        const int block = TableLayout::blockIndex(c.kind, c.parameter, c.faces, 18);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < table.rowLength(); ++k)
                ASSERT_EQ(own[size_t(r) * table.rowLength() + k], table.row(block, r)[k])
                    << "kind " << c.kind << " (" << c.parameter << ", " << c.faces << ") row " << r
                    << " column " << k;
    }
}

TEST(Generator, EveryRowSumsToOne)
{
    for (int level = 0; level <= 3; ++level) {
        const Table table(10, level);
        const unsigned rows = table.count / unsigned(table.rowLength());
        for (unsigned r = 0; r < rows; ++r) {
            double sum = 0.0;
            for (int k = 0; k < table.rowLength(); ++k)
                sum += table.values[r * table.rowLength() + k];
            ASSERT_NEAR(sum, 1.0, 1e-5) << "level " << level << " row " << r;
        }
    }
}

TEST(Generator, SmallValencesAreRaisedToSix)
{
    const Table four(4, 2);
    const Table six(6, 2);
    ASSERT_EQ(four.count, six.count);
    for (unsigned i = 0; i < six.count; ++i)
        ASSERT_EQ(four.values[i], six.values[i]) << i;

    BasisFunctionGeneratorTriangle generator;
    EXPECT_EQ(generator.oneRingSize(4), 10);
    const std::string path = testing::TempDir() + "veltria_bft_gen4.txt";
    ASSERT_TRUE(generator.saveTable(path, 4, 0));
    TableFileContents contents;
    ASSERT_TRUE(readTableFileContents(path, contents));
    EXPECT_EQ(contents.maxValence, 6);
    EXPECT_EQ(contents.oneRingSize, 12);
    EXPECT_EQ(contents.numFloats, 720u);
}

// A row length that is not a multiple of 4 is fine on the CPU; only the
// texture upload refuses it. The saved file gives back every computed float.
TEST(Generator, OddRowLengthsComputeAndSave)
{
    const Table seven(7, 1);
    EXPECT_EQ(seven.rowLength(), 13);
    EXPECT_EQ(seven.count, 13u * 6u * unsigned(TableLayout::blockCount(7)));
    BasisFunctionGeneratorTriangle generator;
    const std::string path = testing::TempDir() + "veltria_bft_gen7.txt";
    ASSERT_TRUE(generator.saveTable(path, 7, 1));
    TableFileContents contents;
    ASSERT_TRUE(readTableFileContents(path, contents));
    EXPECT_EQ(contents.oneRingSize, 13);
    EXPECT_EQ(contents.numFloats, seven.count);
    for (unsigned i = 0; i < seven.count; ++i)
        ASSERT_EQ(contents.values[i], seven.values[i]) << i;
}

TEST(Generator, SaveReportsAnUnwritableFile)
{
    BasisFunctionGeneratorTriangle generator;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(generator.saveTable(testing::TempDir() + "no/such/dir/t.txt", 6, 0));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Something went wrong during saving the BFTs!\n");
}

TEST(TableLayout, PatchBlockIndexMatchesConfigurationsExactly)
{
    const int I = CornerInterior, B = CornerBoundary, S = CornerIsolated, E = CornerBoundaryEdge;
    struct Case {
        int t0, t1, t2, k0, k1, k2, offset, block;
    };
    const int N = 18;
    const Case cases[] = {
        {S, B, E, 2, 4, 4, 0, 0},
        {B, B, I, 4, 4, 6, 0, 1},
        {I, I, I, 3, 6, 6, 0, 2},
        {I, I, I, 6, 6, 6, 0, 5},
        {I, I, I, 18, 6, 6, 0, 17},
        {E, B, I, 3, 4, 6, 0, N},
        {E, B, I, 18, 4, 6, 0, 2 * N - 3},
        {E, B, I, 4, 4, 6, 0, 2 * N - 1},      // straight boundary reads BoundaryEdgeC1(4)
        {E, B, I, 4, 3, 6, 0, 2 * N - 2},
        {E, B, I, 4, 18, 6, 0, 3 * N - 5},
        {B, I, I, 4, 6, 6, 1, 3 * N - 4},
        {B, I, I, 18, 6, 6, 15, 169},
        // No block: a lone triangle's middle child, two irregular corners,
        // valences beyond the table, offsets out of range.
        {B, B, B, 4, 4, 4, 0, -1},
        {I, I, I, 5, 7, 6, 0, -1},
        {I, I, I, 19, 6, 6, 0, -1},
        {E, B, I, 5, 5, 6, 0, -1},
        {E, B, I, 4, 19, 6, 0, -1},
        {B, I, I, 6, 6, 6, 0, -1},
        {B, I, I, 6, 6, 6, 4, -1},
        {S, B, E, 2, 4, 5, 0, -1},
    };
    for (const Case& c : cases) {
        const int types[3] = {c.t0, c.t1, c.t2};
        const int valences[3] = {c.k0, c.k1, c.k2};
        EXPECT_EQ(TableLayout::patchBlockIndex(types, valences, c.offset, N), c.block)
            << c.t0 << c.t1 << c.t2 << " " << c.k0 << "," << c.k1 << "," << c.k2 << " m'=" << c.offset;
    }
}
