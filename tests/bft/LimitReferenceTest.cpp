// The limit rows against the limit of repeated refinement: for every pattern
// vertex of every patch at level L, the limit rows (shared limit tables where
// ModelRows::tablesExpress says so, the patch's own limit rows elsewhere)
// times the patch's control points must give the limit position and normal
// of the level-(L + 1) vertex at that place of the patch:
//   - always against our CPU refinement to level L + 1 followed by our limit
//     masks (LoopMasks::limitMasks), which holds the composition of masks and
//     rows, the grid order and the sharp rules;
//   - where the rules agree with OpenSubdiv's (no boundary vertex of valence
//     above 7), against Far::PrimvarRefiner::Limit applied to its uniform
//     Loop refinement at level L + 1, the independent reference.
// Positions within 1e-6 of the mesh's bounding box diagonal, normals within
// 0.01 degrees of the normalised cross product of the two tangents.
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "bft/TableLayout.h"
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/LimitReference.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include "PatchGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int maxValence = 18;
constexpr int deepestLevel = 4;
constexpr float normalDegrees = 0.01f;

const std::vector<float>& limitTable(int level)
{
    static std::map<int, std::vector<float>> cache;
    std::vector<float>& table = cache[level];
    if (table.empty()) {
        unsigned count = 0;
        std::unique_ptr<float[]> values(BasisFunctionGeneratorTriangle().computeLimitTable(maxValence, level, count));
        EXPECT_TRUE(values) << "level " << level;
        if (values)
            table.assign(values.get(), values.get() + count);
    }
    return table;
}

using PatchGrid::Grid;
using PatchGrid::gridVertices;

struct Counts {
    int compared = 0;         // pattern vertices held against a reference
    int normalsSkipped = 0;   // normals the reference leaves open
    int ownRows = 0;          // patches with limit rows of their own
};

// Every pattern vertex of every patch at level L against the reference limit
// of level L + 1.
void checkLevel(const BFTModelData& data, int L, const std::vector<TestMesh>& levels,
                const std::vector<LimitPoint>& reference, float tolerance, const std::string& name, Counts& counts)
{
    ModelRows own;
    ASSERT_TRUE(own.build(data, L, maxValence, true, true)) << name << " level " << L;
    const std::vector<float>& table = limitTable(L);
    const int rowCount = TableLayout::rowsPerBlock(L);
    const size_t width = size_t(TableLayout::oneRingSize(maxValence));
    const int s = TableLayout::verticesPerEdge(L);
    const std::vector<Vec3>& points = levels[1].positions;
    for (uint32_t t = 0; t < data.patches.size(); ++t) {
        const PatchTriangle& p = data.patches[t];
        const int block = PatchEvaluation::sharedBlockOf(p, maxValence);
        int rot = 0;
        while (levels[1].indices[3 * t + rot] != p.controlPoints[0])
            ++rot;
        Grid corners;
        corners[rot] = 0;
        corners[(rot + 1) % 3] = s - 1;
        corners[(rot + 2) % 3] = s * s - 1;
        const std::vector<uint32_t> at = gridVertices(levels[1 + L].indices, t, corners, L);
        counts.ownRows += own.patchFirst[t] >= 0 ? 1 : 0;
        for (int i = 0; i < s; ++i) {
            for (int j = i; j < s; ++j) {
                const int r = TableLayout::rowIndex(i, j, L);
                const float* rows[3];
                size_t stride = width;
                if (own.patchFirst[t] >= 0) {
                    rows[0] = own.row(t, r);
                    stride = size_t(own.rowStride);
                } else {
                    rows[0] = &table[(size_t(block) * rowCount + size_t(r)) * 3 * width];
                }
                rows[1] = rows[0] + stride;
                rows[2] = rows[0] + 2 * stride;
                Vec3 sums[3] = {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)};
                for (int m = 0; m < 3; ++m)
                    for (uint32_t k = 0; k < p.controlPointCount; ++k)
                        sums[m] += points[p.controlPoints[k]] * rows[m][k];
                const LimitPoint& expected = reference[at[size_t(i * s + j)]];
                ASSERT_LE((sums[0] - expected.position).length(), tolerance)
                    << name << " patch " << t << " level " << L << " row " << r;
                if (expected.normalChecked) {
                    ASSERT_LE(degreesBetween(cross(sums[1], sums[2]), expected.normal), normalDegrees)
                        << name << " patch " << t << " level " << L << " row " << r;
                }
                counts.normalsSkipped += expected.normalChecked ? 0 : 1;
                ++counts.compared;
            }
        }
    }
}

enum class Reference { ours, openSubdiv };

// Levels 0 to 4 of one mesh against the chosen reference.
void checkMesh(const TestMesh& mesh, Reference reference, Counts& counts)
{
    std::vector<TestMesh> levels = {mesh};
    std::vector<Vec3> normals(mesh.positions.size(), Vec3(0, 0, 1));
    for (int i = 1; i <= deepestLevel + 1; ++i) {
        levels.push_back(levels.back());
        TestMesh& m = levels.back();
        ASSERT_TRUE(refineOnce(m.indices, m.positions, normals, &m.tags)) << mesh.name;
    }
    const BFTModelData data = TestMeshes::prepared(mesh);
    ASSERT_EQ(data.level1Indices, levels[1].indices) << mesh.name;
    const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
    for (int L = 0; L <= deepestLevel; ++L) {
        const std::vector<LimitPoint> limit = reference == Reference::ours
                                                  ? ourLimit(mesh.indices, mesh.positions, mesh.tags, L + 1)
                                                  : openSubdivLimit(mesh.indices, mesh.positions, mesh.tags, L + 1);
        ASSERT_EQ(limit.size(), levels[size_t(L) + 1].positions.size()) << mesh.name;
        checkLevel(data, L, levels, limit, tolerance, mesh.name, counts);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

void checkMeshes(const std::vector<TestMesh>& meshes, Reference reference, Counts& counts)
{
    for (const TestMesh& mesh : meshes) {
        checkMesh(mesh, reference, counts);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << mesh.name;
    }
}

std::vector<TestMesh> withoutHighBoundaryValences(const std::vector<TestMesh>& meshes)
{
    std::vector<TestMesh> kept;
    for (const TestMesh& mesh : meshes)
        if (TestMeshes::largestBoundaryValence(mesh) <= 7)
            kept.push_back(mesh);
    return kept;
}

} // namespace

// Closed meshes with interior valences 3 to 18, open grids with their
// corners, discs and fans with boundary valences up to 7.
TEST(LimitReference, SmoothMeshesAgreeWithOpenSubdiv)
{
    const std::vector<TestMesh> meshes = withoutHighBoundaryValences(TestMeshes::referenceSet());
    ASSERT_GT(meshes.size(), 5u);
    Counts counts;
    checkMeshes(meshes, Reference::openSubdiv, counts);
    EXPECT_GT(counts.compared, 10000);
    EXPECT_EQ(counts.normalsSkipped, 0);
}

// Sharp and semi-sharp edges and corners, uniform and Chaikin; interior
// crease and corner normals depend on where a ring starts and are held
// against our own masks below.
TEST(LimitReference, CreasedMeshesAgreeWithOpenSubdiv)
{
    const std::vector<TestMesh> meshes = withoutHighBoundaryValences(TestMeshes::creasedSet());
    ASSERT_GT(meshes.size(), 3u);
    Counts counts;
    checkMeshes(meshes, Reference::openSubdiv, counts);
    EXPECT_GT(counts.ownRows, 300);
    EXPECT_LT(counts.normalsSkipped, counts.compared / 10);
}

// Every mesh, boundary vertices of valence above 7 (whose interior edges take
// the crease weights) included, against our refinement and our masks.
TEST(LimitReference, AllMeshesAgreeWithOurRefinementAndMasks)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    for (const std::vector<TestMesh>& set :
         {TestMeshes::creaseSet(), TestMeshes::creasedSet(), TestMeshes::creasedWithCreaseWeights()})
        meshes.insert(meshes.end(), set.begin(), set.end());
    Counts counts;
    checkMeshes(meshes, Reference::ours, counts);
    EXPECT_GT(counts.compared, 50000);
}
