// Texture coordinates refined through the mesh opened along its UV seams
// (SeamSplit) against OpenSubdiv's face-varying refinement, rule by rule:
// every corner of every refined triangle, after one to five Loop steps and at
// the limit, within 1e-6 of the texture extent (the fixtures' maps span the
// unit square). Cases where OpenSubdiv's refinement is not ours on purpose
// (UvReference's known differences) print their figures instead.

#include "mesh/Model3D.h"
#include "prep/LimitReference.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/SeamSplit.h"
#include "prep/UvFixtures.h"
#include "prep/UvReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace OpenSubdiv;

namespace {

using UvReference::Corner;

// Our corners after depth steps: the vertex mesh and the opened mesh refined
// alike, so refined triangle t is the same in both; with limit, the vertices
// of both at their limit.
std::vector<Corner> ourCorners(const Model3D& mesh, UvInterpolation rule, int depth, bool limit)
{
    std::unique_ptr<Model3D> uv = SeamSplit::open(mesh, rule);
    EXPECT_TRUE(uv);
    if (!uv)
        return {};
    std::vector<uint32_t> indices = mesh.indices, uvIndices = uv->indices;
    std::vector<Vec3> positions = mesh.positions, normals = mesh.normals;
    std::vector<Vec3> uvPositions = uv->positions, uvNormals = uv->normals;
    SharpnessTags tags = mesh.sharpness, uvTags = uv->sharpness;
    for (int step = 0; step < depth; ++step) {
        EXPECT_TRUE(refineOnce(indices, positions, normals, &tags));
        EXPECT_TRUE(refineOnce(uvIndices, uvPositions, uvNormals, &uvTags));
    }
    if (limit) {
        const std::vector<LimitPoint> points = ourLimit(uv->indices, uv->positions, uv->sharpness, depth);
        for (size_t v = 0; v < points.size(); ++v)
            uvPositions[v] = points[v].position;
        const std::vector<LimitPoint> meshPoints = ourLimit(mesh.indices, mesh.positions, mesh.sharpness, depth);
        for (size_t v = 0; v < meshPoints.size(); ++v)
            positions[v] = meshPoints[v].position;
    }
    std::vector<Corner> corners;
    for (size_t c = 0; c < indices.size(); ++c) {
        const Vec3& p = uvPositions[uvIndices[c]];
        corners.push_back({positions[indices[c]], p.x, p.y});
    }
    return corners;
}

struct Fixture {
    const char* name;
    std::string obj;
    const UvReference::KnownDifference* differs = nullptr;
};

}  // namespace

TEST(UvReferenceTest, RefinedAndLimitTexCoordsAgreeWithOpenSubdivFaceVarying)
{
    const Fixture fixtures[] = {
        {"atlas cube", UvFixtures::atlasCubeObj()},
        {"wrapped sphere", UvFixtures::wrappedSphereObj(4, 6)},
        {"semi-sharp creases on a seam", UvFixtures::creasedSeamObj(1.5f), &UvReference::semiSharpLimit},
        {"sharp creases on a seam", UvFixtures::creasedSeamObj(SharpnessTags::infinite)},
        {"fans sharing a value", UvFixtures::sharedValueFansObj()},
        {"nine triangles at a chart's tip", UvFixtures::wideChartTipObj(), nullptr},
        {"scan-like sphere", UvFixtures::scannedSphereObj(6, 9, 7)},
    };
    const UvInterpolation rules[] = {UvInterpolation::linear, UvInterpolation::corners, UvInterpolation::smooth};
    for (const Fixture& fixture : fixtures) {
        Model3D mesh;
        ASSERT_TRUE(UvFixtures::loadObj(fixture.obj, mesh)) << fixture.name;
        for (UvInterpolation rule : rules) {
            for (int depth = 1; depth <= 5; ++depth) {
                for (bool limit : {false, true}) {
                    SCOPED_TRACE(std::string(fixture.name) + ", " + uvInterpolationName(rule) + ", depth " +
                                 std::to_string(depth) + (limit ? ", limit" : ""));
                    std::unique_ptr<Far::TopologyRefiner> refiner;
                    const std::vector<Corner> theirs = UvReference::theirCorners(mesh, rule, depth, limit, refiner);
                    const std::vector<Corner> ours = ourCorners(mesh, rule, depth, limit);
                    ASSERT_EQ(ours.size(), theirs.size());
                    size_t unpaired = 0;
                    const float worst = UvReference::worstDifference(ours, theirs, unpaired);
                    if (UvReference::reportKnown(fixture.differs, rule, depth, limit, worst, unpaired))
                        continue;
                    // Both add in float; over five steps the sums part by a
                    // few float steps of values below 1 (6e-8 each).
                    EXPECT_LE(worst, 1e-6f);
                    EXPECT_EQ(unpaired, 0u);
                }
            }
        }
    }
}
