// The rows the GPU evaluates against the CPU refinement: for the patches of a
// once-refined mesh, the level-L rows times each patch's control points must
// give the vertices of refining the coarse mesh L + 1 times, at the same
// place of the patch, within 1e-6 of the mesh's size. A patch reads its
// table block where ModelRows::tablesExpress says the shared tables hold its
// exact surface, and its own rows (ModelRows::build) everywhere else. This
// ties the one-ring order of the patches to the column order of the rows, the
// block index to the configurations, the generator's rules and the patch
// refinement to the refinement step, and the predicate to what the tables
// can express. Where OpenSubdiv is present, the rows are also held against
// its uniform Loop refinement, on the meshes where the two rule sets agree.
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/ModelRows.h"
#include "bft/TableLayout.h"
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/TriangleTopology.h"
#include "prep/TestMeshes.h"

#ifdef VELTRIA_OSD_REFERENCE
#include <opensubdiv/far/primvarRefiner.h>
#include "OsdReference.h"
#endif

#include "PatchGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int maxValence = 18;
constexpr int deepestLevel = 4;

struct Mesh {
    std::string name;
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    SharpnessTags tags;
};

// Bumpy, non-planar positions so that a wrong weight or column shows.
Vec3 ringPoint(int i, float angle)
{
    const float radius = 1.0f + 0.13f * float((i * 7) % 5);
    return Vec3(radius * std::cos(angle), radius * std::sin(angle), 0.3f * float((i * 3) % 4) - 0.4f);
}

// An interior vertex of valence k: a closed fan of k triangles.
Mesh disk(int k)
{
    Mesh mesh{"disk " + std::to_string(k), {}, {Vec3(0.1f, -0.05f, 0.7f)}, {}, {}};
    for (int i = 0; i < k; ++i) {
        mesh.positions.push_back(ringPoint(i + 1, 6.2831853f * float(i) / float(k)));
        mesh.indices.insert(mesh.indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % k)});
    }
    return mesh;
}

// A boundary vertex of valence l: an open fan of l - 1 triangles. Its ends
// are lone corners (valence 2); l = 2 is a single triangle.
Mesh openFan(int l)
{
    Mesh mesh{"open fan " + std::to_string(l), {}, {Vec3(-0.1f, 0.05f, 0.5f)}, {}, {}};
    for (int i = 0; i < l; ++i)
        mesh.positions.push_back(ringPoint(i + 1, 4.7f * float(i) / float(l - 1)));
    for (int i = 1; i < l; ++i)
        mesh.indices.insert(mesh.indices.end(), {0u, uint32_t(i), uint32_t(i + 1)});
    return mesh;
}

struct Tables {
    std::unique_ptr<float[]> level[deepestLevel + 1];
    explicit Tables(int valence)
    {
        BasisFunctionGeneratorTriangle generator;
        for (int l = 0; l <= deepestLevel; ++l) {
            unsigned count = 0;
            level[l].reset(generator.computeTable(valence, l, count));
        }
    }
};

const Tables& tables(int valence)
{
    static std::map<int, std::unique_ptr<Tables>> cache;
    std::unique_ptr<Tables>& entry = cache[valence];
    if (!entry)
        entry.reset(new Tables(valence));
    return *entry;
}

using PatchGrid::Grid;
using PatchGrid::gridVertices;

// Why a patch has rows of its own; a patch may count under several reasons.
struct Outcome {
    std::set<int> blocks;     // blocks read
    int ownRows = 0;          // patches with rows of their own
    int withoutBlock = 0;     // no block for the patch's corners
    int aboveValence = 0;     // a corner valence above the tables' maximum
    int nextToCreases = 0;    // a crease vertex among the ring points
    int sharp = 0;            // sharpness shapes the patch from level 1 on
};

void countReasons(const BFTModelData& data, uint32_t t, int valence, Outcome& outcome)
{
    const PatchTriangle p = data.patches[t];
    const int types[3] = {int(p.cornerType[0]), int(p.cornerType[1]), int(p.cornerType[2])};
    const int valences[3] = {int(p.valence[0]), int(p.valence[1]), int(p.valence[2])};
    ++outcome.ownRows;
    if (TableLayout::patchBlockIndex(types, valences, int(p.boundaryOffset), valence) < 0)
        ++outcome.withoutBlock;
    if (*std::max_element(valences, valences + 3) > valence)
        ++outcome.aboveValence;
    bool nextToCrease = false;
    for (uint32_t k = 3; k < p.controlPointCount; ++k)
        nextToCrease = nextToCrease || data.creaseVertices[p.controlPoints[k]];
    outcome.nextToCreases += nextToCrease ? 1 : 0;
    outcome.sharp += data.sharpPatches[t];
}

// Every pattern vertex of patch t at level L against the refined mesh.
void checkPatch(const PatchTriangle& patch, uint32_t t, int L, const std::vector<const float*>& rows,
                const std::vector<Mesh>& levels, float tolerance, const std::string& name)
{
    const std::vector<uint32_t>& tri = levels[1].indices;
    int rot = 0;
    while (tri[3 * t + rot] != patch.controlPoints[0])
        ++rot;
    const int s = TableLayout::verticesPerEdge(L);
    Grid corners;
    corners[rot] = 0;
    corners[(rot + 1) % 3] = s - 1;
    corners[(rot + 2) % 3] = s * s - 1;
    const std::vector<uint32_t> at = gridVertices(levels[1 + L].indices, t, corners, L);
    for (int i = 0; i <= s - 1; ++i) {
        for (int j = i; j <= s - 1; ++j) {
            const int r = TableLayout::rowIndex(i, j, L);
            Vec3 sum(0, 0, 0);
            for (uint32_t k = 0; k < patch.controlPointCount; ++k)
                sum += levels[1].positions[patch.controlPoints[k]] * rows[size_t(r)][k];
            const Vec3 expected = levels[1 + L].positions[at[i * s + j]];
            ASSERT_LE((sum - expected).length(), tolerance) << name << " patch " << t << " level " << L << " row " << r;
        }
    }
}

// The patches of one level: the table row or the patch's own row for each
// pattern vertex, and the predicate's answer against where the rows are.
void checkLevel(const BFTModelData& data, int L, int valence, const std::vector<Mesh>& levels, float tolerance,
                const std::string& name, Outcome& outcome)
{
    ModelRows own;
    ASSERT_TRUE(own.build(data, L, valence)) << name << " level " << L;
    ASSERT_EQ(own.patchFirst.size(), data.patches.size());
    const int rowCount = TableLayout::rowsPerBlock(L);
    const int width = TableLayout::oneRingSize(BasisFunctionGeneratorTriangle::generatedValence(valence));
    for (uint32_t t = 0; t < data.patches.size(); ++t) {
        const PatchTriangle& p = data.patches[t];
        std::vector<const float*> rows(size_t(rowCount), nullptr);
        const bool shared = ModelRows::tablesExpress(data, t, valence);
        ASSERT_EQ(own.patchFirst[t] < 0, shared) << name << " patch " << t;
        if (shared) {
            const int types[3] = {int(p.cornerType[0]), int(p.cornerType[1]), int(p.cornerType[2])};
            const int valences[3] = {int(p.valence[0]), int(p.valence[1]), int(p.valence[2])};
            const int block = TableLayout::patchBlockIndex(types, valences, int(p.boundaryOffset), valence);
            outcome.blocks.insert(block);
            for (int r = 0; r < rowCount; ++r)
                rows[size_t(r)] = tables(valence).level[L].get() + (size_t(block) * rowCount + r) * width;
        } else {
            if (L == 0)
                countReasons(data, t, valence, outcome);
            ASSERT_EQ(own.rowStride % 4, 0);
            ASSERT_GE(own.rowStride, int(p.controlPointCount));
            for (int r = 0; r < rowCount; ++r)
                rows[size_t(r)] = own.row(t, r);
        }
        checkPatch(p, t, L, rows, levels, tolerance, name);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Replaces the positions of levels 2 and deeper by another reference's.
using Reference = std::function<void(std::vector<Mesh>& levels)>;

// Tables of maximum valence `valence`, levels 0 to 4.
void checkMesh(const Mesh& coarse, int valence, Outcome& outcome, const Reference& reference = nullptr)
{
    std::vector<Mesh> levels = {coarse};
    levels[0].normals.assign(coarse.positions.size(), Vec3(0, 0, 1));
    for (int i = 1; i <= deepestLevel + 1; ++i) {
        levels.push_back(levels.back());
        Mesh& m = levels.back();
        ASSERT_TRUE(refineOnce(m.indices, m.positions, m.normals, &m.tags)) << coarse.name;
    }
    if (reference) {
        reference(levels);
        if (testing::Test::HasFatalFailure())
            return;
    }
    Model3D model;
    model.indices = coarse.indices;
    model.positions = coarse.positions;
    model.normals = levels[0].normals;
    model.sharpness = coarse.tags;
    BFTModelData data;
    ASSERT_TRUE(data.build(model)) << coarse.name;
    ASSERT_EQ(data.level1Indices, levels[1].indices) << coarse.name;
    const float tolerance = 1e-6f * TestMeshes::diagonal(coarse.positions);
    for (int L = 0; L <= deepestLevel; ++L) {
        checkLevel(data, L, valence, levels, tolerance, coarse.name, outcome);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

Mesh fromTestMesh(const TestMesh& mesh)
{
    return Mesh{mesh.name, mesh.indices, mesh.positions, {}, mesh.tags};
}

} // namespace

TEST(TableEvaluation, InteriorValencesThreeToEighteen)
{
    Outcome outcome;
    for (int k = 3; k <= maxValence; ++k) {
        checkMesh(disk(k), maxValence, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(outcome.ownRows, 0);
    for (int k = 3; k <= maxValence; ++k)
        EXPECT_EQ(outcome.blocks.count(TableLayout::blockIndex(InteriorExtraordinary, k, 0, maxValence)), 1u) << k;
}

// Open fans hold every boundary kind: the boundary edge at c0 and at c1, the
// boundary vertex with every m', lone corners and the double boundary vertex
// next to them. Together with the disks every block is met, except
// BoundaryEdgeC0(4), whose patches read the equal BoundaryEdgeC1(4). A fan
// vertex of valence above 7 lies in the ring of the patches around its
// neighbours, which have rows of their own.
TEST(TableEvaluation, BoundaryConfigurationsOfEveryValence)
{
    Outcome outcome;
    for (int l = 2; l <= maxValence; ++l) {
        checkMesh(openFan(l), maxValence, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    for (int k = 3; k <= maxValence; ++k)
        checkMesh(disk(k), maxValence, outcome);
    // Only the single triangle's middle child has two irregular corners.
    EXPECT_EQ(outcome.withoutBlock, 1);
    EXPECT_EQ(outcome.aboveValence, 0);
    EXPECT_GT(outcome.nextToCreases, 0);
    const int unused = TableLayout::blockIndex(BoundaryEdgeC0, 4, 0, maxValence);
    for (int b = 0; b < TableLayout::blockCount(maxValence); ++b)
        EXPECT_EQ(outcome.blocks.count(b), b == unused ? 0u : 1u) << "block " << b;
}

// The shared reference meshes of the preparation tests: closed meshes, a
// regular grid with its straight boundary, discs and crease pairs.
TEST(TableEvaluation, PreparationReferenceMeshes)
{
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        checkMesh(fromTestMesh(mesh), maxValence, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(outcome.withoutBlock, 1);
    EXPECT_GT(outcome.nextToCreases, 0);
    EXPECT_EQ(outcome.ownRows, outcome.withoutBlock + outcome.nextToCreases);
}

// Strips whose boundary vertices have valences 8 to 18, some joined by an
// interior edge on which both ends take the crease weights.
TEST(TableEvaluation, ManyBoundaryVerticesOfHighValence)
{
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::creaseSet()) {
        checkMesh(fromTestMesh(mesh), maxValence, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(outcome.nextToCreases, 300);
    EXPECT_EQ(outcome.ownRows, outcome.nextToCreases);
}

// Sharp and semi-sharp edges and corners: the patches they shape from level
// 1 on take rows of their own, built with the crease rules; all others still
// read the shared tables.
TEST(TableEvaluation, CreasedMeshes)
{
    Outcome outcome;
    std::vector<TestMesh> meshes = TestMeshes::creasedSet();
    for (const TestMesh& mesh : TestMeshes::creasedWithCreaseWeights())
        meshes.push_back(mesh);
    for (const TestMesh& mesh : meshes) {
        checkMesh(fromTestMesh(mesh), maxValence, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(outcome.sharp, 300);
    EXPECT_GT(outcome.blocks.size(), 10u);
}

// Tables generated for valence 10 serve meshes with valences up to 18: the
// patches at a corner above 10 get rows of their own.
TEST(TableEvaluation, TablesOfASmallerMaximumValence)
{
    const int smaller = 10;
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        checkMesh(fromTestMesh(mesh), smaller, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    checkMesh(fromTestMesh(TestMeshes::creaseSet()[0]), smaller, outcome);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(outcome.aboveValence, 100);
    EXPECT_EQ(outcome.withoutBlock, 1 + outcome.aboveValence);
}

#ifdef VELTRIA_OSD_REFERENCE

namespace {

using namespace OpenSubdiv;


// Our number of each OpenSubdiv vertex, level by level: a vertex child keeps
// its parent's number in both; OpenSubdiv numbers the child of edge e after
// the vertex children, V + e, we in order of the edge's first appearance.
std::vector<std::vector<uint32_t>> ourNumbers(const std::vector<Mesh>& levels, const Far::TopologyRefiner& refiner)
{
    std::vector<std::vector<uint32_t>> numbers(levels.size());
    for (uint32_t v = 0; v < levels[0].positions.size(); ++v)
        numbers[0].push_back(v);
    for (size_t j = 0; j + 1 < levels.size(); ++j) {
        const std::vector<uint32_t>& indices = levels[j].indices;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
        for (size_t n = 0; n < indices.size(); ++n) {
            const uint32_t a = indices[n], b = indices[n / 3 * 3 + (n + 1) % 3];
            edges.emplace(std::make_pair(std::min(a, b), std::max(a, b)),
                          uint32_t(levels[j].positions.size() + edges.size()));
        }
        numbers[j + 1] = numbers[j];
        const Far::TopologyLevel& level = refiner.GetLevel(int(j));
        for (int e = 0; e < level.GetNumEdges(); ++e) {
            const Far::ConstIndexArray ends = level.GetEdgeVertices(e);
            const uint32_t a = numbers[j][size_t(ends[0])], b = numbers[j][size_t(ends[1])];
            numbers[j + 1].push_back(edges.at(std::make_pair(std::min(a, b), std::max(a, b))));
        }
    }
    return numbers;
}

// OpenSubdiv's uniform Loop refinement of the coarse mesh, in our numbering.
void openSubdivLevels(std::vector<Mesh>& levels)
{
    const Mesh& coarse = levels[0];
    const std::unique_ptr<Far::TopologyRefiner> refiner(
        createLoopRefiner(coarse.indices, coarse.positions.size(), int(levels.size()) - 1, &coarse.tags));
    ASSERT_TRUE(refiner) << coarse.name;
    const std::vector<std::vector<uint32_t>> numbers = ourNumbers(levels, *refiner);
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < coarse.positions.size(); ++v)
        points[v] = {coarse.positions[v].x, coarse.positions[v].y, coarse.positions[v].z};
    OsdPoint* source = points.data();
    for (size_t j = 1; j < levels.size(); ++j) {
        OsdPoint* target = source + refiner->GetLevel(int(j) - 1).GetNumVertices();
        Far::PrimvarRefiner(*refiner).Interpolate(int(j), source, target);
        ASSERT_EQ(numbers[j].size(), levels[j].positions.size()) << coarse.name << " level " << j;
        // Level 1 stays ours: the patches' control points are the CPU step's.
        if (j >= 2)
            for (size_t v = 0; v < numbers[j].size(); ++v)
                levels[j].positions[numbers[j][v]] = Vec3(target[v].x, target[v].y, target[v].z);
        source = target;
    }
}

} // namespace

// Where the two rule sets agree (no boundary vertex of valence above 7,
// where we take the crease weights), the rows give OpenSubdiv's surface too;
// the tables of valence 10 send the patches at higher valences to own rows.
TEST(TableEvaluation, AgreesWithOpenSubdivWhereTheRulesAgree)
{
    int compared = 0;
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        if (TestMeshes::largestBoundaryValence(mesh) > 7)
            continue;
        checkMesh(fromTestMesh(mesh), 10, outcome, openSubdivLevels);
        ASSERT_FALSE(HasFatalFailure());
        ++compared;
    }
    EXPECT_GE(compared, 30);
    EXPECT_GT(outcome.aboveValence, 50);
}

// The rows of creased meshes give OpenSubdiv's surface with the same tags.
TEST(TableEvaluation, CreasedMeshesAgreeWithOpenSubdiv)
{
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::creasedSet()) {
        checkMesh(fromTestMesh(mesh), maxValence, outcome, openSubdivLevels);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_GT(outcome.sharp, 300);
}

#endif
