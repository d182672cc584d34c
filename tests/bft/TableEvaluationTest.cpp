// The tables against the CPU refinement: for the patches of a once-refined
// mesh, the level-L table rows times each patch's control points must give
// the vertices of refining the coarse mesh L + 1 times, at the same place of
// the patch. This ties the one-ring order of the patches to the column order
// of the tables, the block index to the configurations, and the generator's
// rules to the refinement step.
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/TableLayout.h"
#include "prep/LoopRefinement.h"
#include "prep/TriangleTopology.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <array>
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
    Mesh mesh{"disk " + std::to_string(k), {}, {Vec3(0.1f, -0.05f, 0.7f)}, {}};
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
    Mesh mesh{"open fan " + std::to_string(l), {}, {Vec3(-0.1f, 0.05f, 0.5f)}, {}};
    for (int i = 0; i < l; ++i)
        mesh.positions.push_back(ringPoint(i + 1, 4.7f * float(i) / float(l - 1)));
    for (int i = 1; i < l; ++i)
        mesh.indices.insert(mesh.indices.end(), {0u, uint32_t(i), uint32_t(i + 1)});
    return mesh;
}

struct Tables {
    std::unique_ptr<float[]> level[deepestLevel + 1];
    Tables()
    {
        BasisFunctionGeneratorTriangle generator;
        for (int l = 0; l <= deepestLevel; ++l) {
            unsigned count = 0;
            level[l].reset(generator.computeTable(maxValence, l, count));
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

using Grid = std::array<int, 3>;

// The vertices of the level-(1 + L) mesh that lie on the grid of level-1
// triangle t (refinement puts the four children of triangle x at 4x .. 4x+3),
// indexed by grid index i s + j; corner c0 of the patch is grid point 0.
std::vector<uint32_t> gridVertices(const std::vector<uint32_t>& fineIndices, uint32_t t, Grid corners,
                                   int level)
{
    const int s = TableLayout::verticesPerEdge(level);
    std::vector<std::pair<uint32_t, Grid>> current = {{t, corners}};
    for (int step = 0; step < level; ++step) {
        std::vector<std::pair<uint32_t, Grid>> children;
        for (const auto& [parent, g] : current) {
            const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
            const Grid childGrids[4] = {{g[0], g01, g02}, {g[1], g12, g01}, {g[2], g02, g12}, {g01, g12, g02}};
            for (uint32_t c = 0; c < 4; ++c)
                children.push_back({4 * parent + c, childGrids[c]});
        }
        current.swap(children);
    }
    std::vector<uint32_t> at(size_t(s) * s, ~0u);
    for (const auto& [tri, g] : current)
        for (int i = 0; i < 3; ++i)
            at[g[i]] = fineIndices[3 * tri + i];
    return at;
}

// Boundary vertices above valence 7 change the edge masks around them; in a
// patch's one-ring (not as its corner) the tables cannot know about them.
std::vector<bool> creaseVertices(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    std::vector<bool> crease(vertexCount, false);
    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    EXPECT_TRUE(topology.buildTopology(indices, triangles));
    for (const MeshTriangle* t : triangles)
        for (int i = 0; i < 3; ++i)
            if (t->cornerType[i] != CornerInterior && t->valence[i] > 7)
                crease[t->vertex[i]] = true;
    TriangleTopology::deleteTriangles(triangles);
    return crease;
}

struct Outcome {
    std::set<int> blocks;
    int patchesWithoutBlock = 0;
    int patchesNextToCreases = 0;
};

void checkPatch(const PatchTriangle& patch, int block, uint32_t t, const std::vector<Mesh>& levels,
                const std::string& name)
{
    const std::vector<uint32_t>& tri = levels[1].indices;
    int rot = 0;
    while (tri[3 * t + rot] != patch.controlPoints[0])
        ++rot;
    for (int L = 0; L <= deepestLevel; ++L) {
        const int s = TableLayout::verticesPerEdge(L);
        Grid corners;
        corners[rot] = 0;
        corners[(rot + 1) % 3] = s - 1;
        corners[(rot + 2) % 3] = s * s - 1;
        const std::vector<uint32_t> at = gridVertices(levels[1 + L].indices, t, corners, L);
        const int rows = TableLayout::rowsPerBlock(L);
        const int width = TableLayout::oneRingSize(maxValence);
        for (int i = 0; i <= s - 1; ++i) {
            for (int j = i; j <= s - 1; ++j) {
                const int r = TableLayout::rowIndex(i, j, L);
                const float* w = tables().level[L].get() + (size_t(block) * rows + r) * width;
                Vec3 sum(0, 0, 0);
                for (uint32_t k = 0; k < patch.controlPointCount; ++k)
                    sum += levels[1].positions[patch.controlPoints[k]] * w[k];
                const Vec3 expected = levels[1 + L].positions[at[i * s + j]];
                ASSERT_LT((sum - expected).length(), 2e-5f)
                    << name << " patch " << t << " block " << block << " level " << L << " row " << r;
            }
        }
    }
}

void checkMesh(const Mesh& coarse, Outcome& outcome)
{
    std::vector<Mesh> levels = {coarse};
    levels[0].normals.assign(coarse.positions.size(), Vec3(0, 0, 1));
    for (int i = 1; i <= deepestLevel + 1; ++i) {
        levels.push_back(levels.back());
        Mesh& m = levels.back();
        ASSERT_TRUE(refineOnce(m.indices, m.positions, m.normals, true)) << coarse.name;
    }
    std::vector<PatchTriangle> patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(levels[1].indices, patches)) << coarse.name;
    const std::vector<bool> crease = creaseVertices(levels[1].indices, levels[1].positions.size());
    for (uint32_t t = 0; t < patches.size(); ++t) {
        const PatchTriangle& p = patches[t];
        const int types[3] = {int(p.cornerType[0]), int(p.cornerType[1]), int(p.cornerType[2])};
        const int valences[3] = {int(p.valence[0]), int(p.valence[1]), int(p.valence[2])};
        const int block = TableLayout::patchBlockIndex(types, valences, int(p.boundaryOffset), maxValence);
        if (block < 0) {
            ++outcome.patchesWithoutBlock;
            continue;
        }
        bool nextToCrease = false;
        for (uint32_t k = 3; k < p.controlPointCount; ++k)
            nextToCrease = nextToCrease || crease[p.controlPoints[k]];
        if (nextToCrease) {
            ++outcome.patchesNextToCreases;
            continue;
        }
        outcome.blocks.insert(block);
        checkPatch(p, block, t, levels, coarse.name);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace

TEST(TableEvaluation, InteriorValencesThreeToEighteen)
{
    Outcome outcome;
    for (int k = 3; k <= maxValence; ++k) {
        checkMesh(disk(k), outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(outcome.patchesWithoutBlock, 0);
    EXPECT_EQ(outcome.patchesNextToCreases, 0);
    for (int k = 3; k <= maxValence; ++k)
        EXPECT_EQ(outcome.blocks.count(TableLayout::blockIndex(InteriorExtraordinary, k, 0, maxValence)), 1u) << k;
}

// Open fans hold every boundary kind: the boundary edge at c0 and at c1, the
// boundary vertex with every m', lone corners and the double boundary vertex
// next to them. Together with the disks every block is met, except
// BoundaryEdgeC0(4), whose patches read the equal BoundaryEdgeC1(4).
TEST(TableEvaluation, BoundaryConfigurationsOfEveryValence)
{
    Outcome outcome;
    for (int l = 2; l <= maxValence; ++l) {
        checkMesh(openFan(l), outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    for (int k = 3; k <= maxValence; ++k)
        checkMesh(disk(k), outcome);
    // Only the single triangle's middle child has two irregular corners.
    EXPECT_EQ(outcome.patchesWithoutBlock, 1);
    const int unused = TableLayout::blockIndex(BoundaryEdgeC0, 4, 0, maxValence);
    for (int b = 0; b < TableLayout::blockCount(maxValence); ++b)
        EXPECT_EQ(outcome.blocks.count(b), b == unused ? 0u : 1u) << "block " << b;
    std::printf("patches skipped next to boundary vertices above valence 7: %d\n",
                outcome.patchesNextToCreases);
}

// The shared reference meshes of the preparation tests: closed meshes, a
// regular grid with its straight boundary, discs and crease pairs.
TEST(TableEvaluation, PreparationReferenceMeshes)
{
    Outcome outcome;
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        checkMesh(Mesh{mesh.name, mesh.indices, mesh.positions, {}}, outcome);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(outcome.patchesWithoutBlock, 1);
    std::printf("patches skipped next to boundary vertices above valence 7: %d\n",
                outcome.patchesNextToCreases);
}
