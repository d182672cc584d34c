// Which patches get rows of their own, what their rows hold in the simplest
// case, and the failures of the row builder. That the rows give the surface
// of repeated refinement is checked by the table evaluation test.
#include "bft/ModelRows.h"
#include "bft/TableLayout.h"
#include "mesh/Model3D.h"
#include "prep/CornerType.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TestMeshes::prepared;

bool hasCorner(const PatchTriangle& p, uint32_t v)
{
    return p.controlPoints[0] == v || p.controlPoints[1] == v || p.controlPoints[2] == v;
}

bool inRing(const PatchTriangle& p, uint32_t v)
{
    for (uint32_t k = 3; k < p.controlPointCount; ++k)
        if (p.controlPoints[k] == v)
            return true;
    return false;
}

std::string capture(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(ModelRows, TablesExpressOnlyPatchesTheirConfigurationsDescribe)
{
    using Select = std::function<bool(const PatchTriangle&)>;
    struct Case {
        const char* name;
        TestMesh mesh;
        int maxValence;
        Select patches;
        bool expressed;
    };
    // Vertex 0 of the open disc is a boundary vertex of valence 10, of the
    // lens an interior vertex of valence 12.
    const Case cases[] = {
        {"corner triangles", TestMeshes::singleTriangle(), 18,
         [](const PatchTriangle& p) { return p.cornerType[0] == CornerIsolated; }, true},
        {"two irregular corners", TestMeshes::singleTriangle(), 18,
         [](const PatchTriangle& p) { return p.cornerType[0] != CornerIsolated; }, false},
        {"crease at a corner", TestMeshes::disc(9, false), 18,
         [](const PatchTriangle& p) { return hasCorner(p, 0); }, true},
        {"crease in the ring", TestMeshes::disc(9, false), 18,
         [](const PatchTriangle& p) { return inRing(p, 0); }, false},
        {"away from the crease", TestMeshes::disc(9, false), 18,
         [](const PatchTriangle& p) { return !hasCorner(p, 0) && !inRing(p, 0) && p.cornerType[0] == CornerInterior; },
         true},
        {"corner within the tables", TestMeshes::closedDisc(12), 12,
         [](const PatchTriangle& p) { return p.valence[0] == 12; }, true},
        {"corner above the tables", TestMeshes::closedDisc(12), 11,
         [](const PatchTriangle& p) { return p.valence[0] == 12; }, false},
    };
    for (const Case& c : cases) {
        const BFTModelData data = prepared(c.mesh);
        int selected = 0;
        for (size_t p = 0; p < data.patches.size(); ++p) {
            if (!c.patches(data.patches[p]))
                continue;
            ++selected;
            EXPECT_EQ(ModelRows::tablesExpress(data, p, c.maxValence), c.expressed) << c.name << " patch " << p;
        }
        EXPECT_GT(selected, 0) << c.name;
    }
}

// The middle child of a lone triangle: corners e0, e1, e2 and the three
// input vertices, 6 control points. At level 0 its rows are the corners.
TEST(ModelRows, LevelZeroRowsAreTheCornersPaddedToWholeTexels)
{
    const BFTModelData data = prepared(TestMeshes::singleTriangle());
    ModelRows rows;
    ASSERT_TRUE(rows.build(data, 0, 18));
    EXPECT_EQ(rows.level, 0);
    EXPECT_EQ(rows.patchFirst, (std::vector<int32_t>{-1, -1, -1, 0}));
    ASSERT_EQ(data.patches[3].controlPointCount, 6u);
    EXPECT_EQ(rows.rowStride, 8);
    EXPECT_EQ(rows.weights, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0, //
                                                0, 1, 0, 0, 0, 0, 0, 0, //
                                                0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rows.ownPatchCount(), 1u);
    EXPECT_EQ(rows.byteCount(), 24 * sizeof(float) + 4 * sizeof(int32_t));
    EXPECT_EQ(rows.row(0, 0), nullptr);
    EXPECT_EQ(rows.row(3, 2), &rows.weights[16]);
}

// Rows of every level are affine combinations: each sums to 1.
TEST(ModelRows, EveryRowSumsToOne)
{
    const BFTModelData data = prepared(TestMeshes::creaseSet()[1]);
    for (int level = 0; level <= ModelRows::maxLevel; ++level) {
        ModelRows rows;
        ASSERT_TRUE(rows.build(data, level, 18));
        ASSERT_GT(rows.ownPatchCount(), 0u);
        ASSERT_EQ(rows.weights.size(),
                  rows.ownPatchCount() * size_t(TableLayout::rowsPerBlock(level)) * size_t(rows.rowStride));
        for (size_t start = 0; start < rows.weights.size(); start += size_t(rows.rowStride)) {
            float sum = 0.0f;
            for (int k = 0; k < rows.rowStride; ++k)
                sum += rows.weights[start + size_t(k)];
            ASSERT_NEAR(sum, 1.0f, 1e-6f) << "level " << level << " float " << start;
        }
    }
}

TEST(ModelRows, RefusesLevelsOutOfRangeAndDataWithoutTheLevelOneMeshItNeeds)
{
    const BFTModelData data = prepared(TestMeshes::singleTriangle());
    ModelRows rows;
    ASSERT_TRUE(rows.build(data, 0, 18));
    bool ok = true;
    EXPECT_EQ(capture([&] { ok = rows.build(data, 5, 18); }),
              "The rows of level 5 cannot be built: levels go from 0 to 4!\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(rows.level, -1);
    EXPECT_TRUE(rows.patchFirst.empty());
    EXPECT_TRUE(rows.weights.empty());
    EXPECT_EQ(capture([&] { ok = rows.build(data, -1, 18); }),
              "The rows of level -1 cannot be built: levels go from 0 to 4!\n");
    EXPECT_FALSE(ok);

    BFTModelData withoutMesh = data;
    withoutMesh.level1Indices.clear();
    EXPECT_TRUE(ModelRows::needsLevel1Mesh(data, 18));
    EXPECT_EQ(capture([&] { ok = rows.build(withoutMesh, 2, 18); }),
              "The rows of level 2 cannot be built: the model kept no level-1 mesh!\n");
    EXPECT_FALSE(ok);

    // A mesh whose patches the tables all express needs no level-1 mesh.
    BFTModelData torus = prepared(TestMeshes::torus(8, 6));
    ASSERT_FALSE(ModelRows::needsLevel1Mesh(torus, 18));
    torus.level1Indices.clear();
    EXPECT_EQ(capture([&] { ok = rows.build(torus, 2, 18); }), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows.ownPatchCount(), 0u);
}

// Rows built without following the tags are those of the same mesh untagged,
// for every level; following them, the sharp patches get rows of their own.
TEST(ModelRows, TagsSwitchedOffGiveTheRowsOfTheUntaggedMesh)
{
    const TestMesh tagged = TestMeshes::creasedSet()[3]; // a loop of sharpness 2.5
    TestMesh plain = tagged;
    plain.tags = SharpnessTags();
    const BFTModelData withTags = prepared(tagged);
    const BFTModelData withoutTags = prepared(plain);
    for (int level = 0; level <= ModelRows::maxLevel; ++level) {
        ModelRows off, untagged, on;
        ASSERT_TRUE(off.build(withTags, level, 18, false));
        ASSERT_TRUE(untagged.build(withoutTags, level, 18));
        ASSERT_TRUE(on.build(withTags, level, 18));
        EXPECT_EQ(off.patchFirst, untagged.patchFirst) << "level " << level;
        EXPECT_EQ(off.weights, untagged.weights) << "level " << level;
        EXPECT_GT(on.ownPatchCount(), untagged.ownPatchCount()) << "level " << level;
    }
}
