// Limit normals at boundary vertices of every valence, on meshes without
// tags:
//   - against OpenSubdiv's Bfr at every corner of every triangle of level
//     L + 1 (L = 0 .. 2): our refinement to level L + 1 and our limit masks,
//     within 0.01 degrees of Bfr's Du x Dv of the coarse face at the same
//     (u, v), positions within 1e-6 of the bounding box diagonal; boundary
//     valences 2 to 7 (above 7 our interior edges take the crease weights,
//     which OpenSubdiv does not have);
//   - for every boundary valence 2 to 12, against themselves: an exact limit
//     mask is a left eigenvector of the ring's subdivision matrix, so the
//     normal it gives at a coarse vertex is the same whatever level the mask
//     is applied at; a mask that is not one drifts from level to level.
// Corners where Bfr's Du and Dv are parallel (the single face at a boundary
// vertex of valence 2) are counted, not compared.

#include "BfrReference.h"
#include "prep/LimitReference.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float normalDegrees = 0.01f;

// Valence of the boundary vertex 0 of an open-fan disc: sectors + 1.
std::vector<TestMesh> boundaryMeshes(int largestValence)
{
    std::vector<TestMesh> meshes = {TestMeshes::grid(3, 2)};
    for (int sectors = 1; sectors + 1 <= largestValence; ++sectors)
        meshes.push_back(TestMeshes::disc(sectors, false));
    return meshes;
}

TEST(BoundaryNormal, LimitMatchesBfrAtBoundaryValencesUpTo7)
{
    for (const TestMesh& mesh : boundaryMeshes(7)) {
        SCOPED_TRACE(mesh.name);
        ASSERT_LE(TestMeshes::largestBoundaryValence(mesh), 7);
        const BfrReference bfr(mesh.indices, mesh.positions, mesh.tags);
        ASSERT_TRUE(bfr.valid());
        const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
        std::vector<uint32_t> indices = mesh.indices;
        std::vector<Vec3> positions = mesh.positions, normals(mesh.positions.size(), Vec3(0, 0, 1));
        int compared = 0, parallel = 0;
        float worst = 0.0f;
        for (int L = 0; L <= 2; ++L) {
            ASSERT_TRUE(refineOnce(indices, positions, normals));
            const std::vector<LimitPoint> ours = ourLimit(mesh.indices, mesh.positions, mesh.tags, L + 1);
            const std::vector<BfrFacePoint> at = refinedFacePoints(mesh.triangleCount(), L + 1);
            ASSERT_EQ(at.size(), indices.size());
            for (size_t c = 0; c < indices.size(); ++c) {
                BfrPoint theirs;
                ASSERT_TRUE(bfr.evaluate(at[c].face, at[c].u, at[c].v, theirs));
                const LimitPoint& p = ours[indices[c]];
                ASSERT_LE((p.position - theirs.position).length(), tolerance) << "level " << L << " corner " << c;
                if (!theirs.normalDefined) {
                    ++parallel;
                    continue;
                }
                ++compared;
                const float d = degreesBetween(p.normal, theirs.normal);
                worst = std::max(worst, d);
                EXPECT_LE(d, normalDegrees) << "level " << L << " face " << at[c].face << " (" << at[c].u << ", "
                                            << at[c].v << ")";
            }
        }
        std::printf("%-20s %.5f degrees at most over %d corners (%d parallel)\n", mesh.name.c_str(), double(worst),
                    compared, parallel);
    }
}

TEST(BoundaryNormal, BoundaryNormalsDoNotDependOnTheLevel)
{
    constexpr int deepest = 5;
    std::vector<TestMesh> meshes = boundaryMeshes(12);
    for (const TestMesh& strip : TestMeshes::creaseSet())
        meshes.push_back(strip);
    for (const TestMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        const std::vector<bool> boundary = TestMeshes::boundaryVertices(mesh.indices, mesh.vertexCount());
        const std::vector<int> valence = TestMeshes::valences(mesh.indices, mesh.vertexCount());
        const std::vector<LimitPoint> first = ourLimit(mesh.indices, mesh.positions, mesh.tags, 1);
        for (int depth = 2; depth <= deepest; ++depth) {
            const std::vector<LimitPoint> later = ourLimit(mesh.indices, mesh.positions, mesh.tags, depth);
            for (size_t v = 0; v < mesh.vertexCount(); ++v) {
                if (!boundary[v])
                    continue;
                EXPECT_LE(degreesBetween(first[v].normal, later[v].normal), normalDegrees)
                    << "vertex " << v << " of valence " << valence[v] << " at level " << depth;
            }
        }
    }
}

} // namespace
