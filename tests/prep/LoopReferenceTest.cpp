// The strongest checks of the mesh preparation, over a set of generated
// meshes (closed and open, interior valences 3 to 18, boundary valences 2 to
// 10):
//   - the vertex stencil rows applied to the input give exactly the
//     positions and normals of the CPU step (same numbering, same floats);
//   - every normal stencil ring walks around its vertex through triangles of
//     the refined mesh, counter-clockwise;
//   - every patch of a refined mesh lists exactly the one-ring of its triangle;
//   - the CPU step agrees with OpenSubdiv's uniform Loop refinement (boundary
//     interpolation edge-only) to float rounding, vertex by vertex, on every
//     mesh without a boundary vertex of valence above 7, where the crease
//     weights of the two rule sets differ.

#include "mesh/Model3D.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/StencilRows.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include <opensubdiv/far/primvarRefiner.h>
#include "OsdReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace OpenSubdiv;

namespace {

typedef std::array<uint32_t, 3> Triangle;

// A triangle with its smallest vertex first, orientation kept.
Triangle canonical(uint32_t a, uint32_t b, uint32_t c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::set<Triangle> triangleSet(const std::vector<uint32_t>& indices)
{
    std::set<Triangle> set;
    for (size_t n = 0; n + 2 < indices.size(); n += 3)
        set.insert(canonical(indices[n], indices[n + 1], indices[n + 2]));
    return set;
}

std::vector<Vec3> applyRows(const StencilRows& rows, const std::vector<Vec3>& input)
{
    std::vector<Vec3> out;
    for (size_t r = 0; r < size_t(rows.rowCount()); ++r) {
        const float* row = rows.vertexRow(r);
        Vec3 sum;
        for (int p = 0; p + 1 < rows.vertexRowLength(r) && row[p] != -1.0f; p += 2)
            sum += input[size_t(row[p + 1])] * row[p];
        out.push_back(sum);
    }
    return out;
}

struct Refined {
    Model3D model;
    StencilRows rows;
};

void refine(const TestMesh& mesh, Refined& out)
{
    TestMeshes::fillModel(mesh, out.model);
    ASSERT_TRUE(buildStencilRows(mesh.indices, mesh.vertexCount(), out.rows));
    ASSERT_TRUE(refineOnce(&out.model));
}

TEST(LoopReferenceTest, StencilRowsReproduceTheCpuStepExactly)
{
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        SCOPED_TRACE(mesh.name);
        Refined refined;
        refine(mesh, refined);
        Model3D input;
        TestMeshes::fillModel(mesh, input);
        ASSERT_EQ(size_t(refined.rows.rowCount()), refined.model.positions.size());
        EXPECT_EQ(size_t(refined.rows.vertexCount), mesh.vertexCount());
        const std::vector<Vec3> positions = applyRows(refined.rows, input.positions);
        const std::vector<Vec3> normals = applyRows(refined.rows, input.normals);
        for (size_t r = 0; r < positions.size(); ++r) {
            EXPECT_EQ(positions[r], refined.model.positions[r]) << "vertex " << r;
            EXPECT_EQ(normals[r], refined.model.normals[r]) << "vertex " << r;
        }
    }
}

TEST(LoopReferenceTest, NormalRingsCircleTheirVertexInTheRefinedMesh)
{
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        SCOPED_TRACE(mesh.name);
        Refined refined;
        refine(mesh, refined);
        const std::vector<uint32_t>& indices = refined.model.indices;
        const std::set<Triangle> triangles = triangleSet(indices);
        const std::vector<int> valence = TestMeshes::valences(indices, refined.model.positions.size());
        const StencilRows& rows = refined.rows;
        for (uint32_t r = 0; r < uint32_t(rows.rowCount()); ++r) {
            const float* row = rows.normalRow(r);
            const bool closed = row[0] == -1.0f;
            const int n = int(row[1]);
            ASSERT_LE(2 + n, rows.normalRowLength(r)) << "row " << r;
            if (closed || r < uint32_t(rows.vertexCount)) {
                EXPECT_EQ(n, valence[r]) << "row " << r;
            }
            for (int k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
                const uint32_t x = uint32_t(row[2 + k]), y = uint32_t(row[2 + (k + 1) % n]);
                EXPECT_EQ(triangles.count(canonical(r, x, y)), 1u) << "row " << r << " step " << k;
            }
            if (2 + n < rows.normalRowLength(r)) {
                EXPECT_EQ(row[2 + n], -1.0f) << "row " << r;
            }
        }
    }
}

// On the refined meshes, each patch lists its corners and then every other
// neighbour of its corners, and nothing else. (A vertex may fill two slots:
// next to a valence-3 vertex two corners of a regular triangle share a third
// neighbour.)
TEST(LoopReferenceTest, RefinedPatchesHoldTheOneRingOfTheirTriangle)
{
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        SCOPED_TRACE(mesh.name);
        Refined refined;
        refine(mesh, refined);
        const std::vector<uint32_t>& indices = refined.model.indices;
        std::vector<std::set<uint32_t>> neighbours(refined.model.positions.size());
        for (size_t n = 0; n < indices.size(); ++n) {
            const uint32_t a = indices[n], b = indices[n / 3 * 3 + (n + 1) % 3];
            neighbours[a].insert(b);
            neighbours[b].insert(a);
        }
        PatchList patches;
        ASSERT_TRUE(TriangleTopology().buildPatches(&refined.model, patches));
        ASSERT_EQ(patches.size(), indices.size() / 3);
        for (size_t p = 0; p < patches.size(); ++p) {
            const PatchTriangle& patch = patches[p];
            const uint32_t* c = patch.controlPoints;
            EXPECT_EQ(std::set<uint32_t>(c, c + 3),
                      std::set<uint32_t>(indices.begin() + long(3 * p), indices.begin() + long(3 * p + 3)));
            std::set<uint32_t> ring;
            for (int i = 0; i < 3; ++i)
                ring.insert(neighbours[c[i]].begin(), neighbours[c[i]].end());
            const std::set<uint32_t> listed(c, c + patch.controlPointCount);
            EXPECT_LE(patch.controlPointCount, 24u);
            EXPECT_EQ(listed, ring) << "patch " << p;
        }
    }
}

// One uniform Loop step by OpenSubdiv Far.

// Our number of each OpenSubdiv level-1 vertex: vertex children keep the
// parent's number; the child of parent edge e is numbered V + e by
// OpenSubdiv and by first appearance of the edge here.
std::vector<uint32_t> ourNumbers(const TestMesh& mesh, const Far::TopologyRefiner& refiner)
{
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
    for (size_t n = 0; n < mesh.indices.size(); ++n) {
        const uint32_t a = mesh.indices[n], b = mesh.indices[n / 3 * 3 + (n + 1) % 3];
        edges.emplace(std::make_pair(std::min(a, b), std::max(a, b)), uint32_t(mesh.vertexCount() + edges.size()));
    }
    std::vector<uint32_t> numbers;
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v)
        numbers.push_back(v);
    const Far::TopologyLevel& level0 = refiner.GetLevel(0);
    for (int e = 0; e < level0.GetNumEdges(); ++e) {
        const Far::ConstIndexArray ends = level0.GetEdgeVertices(e);
        const uint32_t a = uint32_t(ends[0]), b = uint32_t(ends[1]);
        numbers.push_back(edges.at(std::make_pair(std::min(a, b), std::max(a, b))));
    }
    return numbers;
}

TEST(LoopReferenceTest, CpuStepAgreesWithOpenSubdivVertexByVertex)
{
    int compared = 0;
    for (const TestMesh& mesh : TestMeshes::referenceSet()) {
        if (TestMeshes::largestBoundaryValence(mesh) > 7)
            continue;
        SCOPED_TRACE(mesh.name);
        ++compared;
        Refined refined;
        refine(mesh, refined);
        const std::unique_ptr<Far::TopologyRefiner> refiner(
            createLoopRefiner(mesh.indices, mesh.vertexCount(), 1));
        ASSERT_TRUE(refiner);
        const std::vector<uint32_t> numbers = ourNumbers(mesh, *refiner);
        ASSERT_EQ(size_t(refiner->GetLevel(1).GetNumVertices()), refined.model.positions.size());
        ASSERT_EQ(numbers.size(), refined.model.positions.size());

        std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
        for (size_t v = 0; v < mesh.vertexCount(); ++v)
            points[v] = {mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z};
        OsdPoint* level1 = &points[mesh.vertexCount()];
        Far::PrimvarRefiner(*refiner).Interpolate(1, &points[0], level1);

        // Coordinates are below 4 in size, where one float step is 2.4e-7;
        // the sums differ by at most two steps (OpenSubdiv adds in another
        // order and computes its weights in double precision).
        const float tolerance = 1e-6f;
        for (size_t v = 0; v < numbers.size(); ++v) {
            const Vec3& ours = refined.model.positions[numbers[v]];
            EXPECT_NEAR(ours.x, level1[v].x, tolerance) << "vertex " << numbers[v];
            EXPECT_NEAR(ours.y, level1[v].y, tolerance) << "vertex " << numbers[v];
            EXPECT_NEAR(ours.z, level1[v].z, tolerance) << "vertex " << numbers[v];
        }

        std::vector<uint32_t> theirTriangles;
        const Far::TopologyLevel& faces1 = refiner->GetLevel(1);
        for (int f = 0; f < faces1.GetNumFaces(); ++f)
            for (Far::Index v : faces1.GetFaceVertices(f))
                theirTriangles.push_back(numbers[size_t(v)]);
        EXPECT_EQ(triangleSet(theirTriangles), triangleSet(refined.model.indices));
    }
    EXPECT_GE(compared, 30);
}

} // namespace
