// Texture coordinates refined through the mesh opened along its UV seams
// (SeamSplit) against OpenSubdiv's face-varying refinement, rule by rule:
// every corner of every refined triangle, after one to five Loop steps and at
// the limit, within 1e-6 of the texture extent (the fixtures' maps span the
// unit square).

#include "mesh/Model3D.h"
#include "prep/LimitReference.h"
#include "prep/LoopRefinement.h"
#include "prep/SeamSplit.h"
#include "prep/UvFixtures.h"

#include "OsdFaceVarying.h"
#include "OsdReference.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <unordered_map>

using namespace OpenSubdiv;

namespace {

struct Corner {
    Vec3 position;  // of the vertex mesh, to pair the corners of both refinements
    float u, v;
};

// Our corners after depth steps: the vertex mesh and the opened mesh refined
// alike, so refined triangle t is the same in both; with limit, the opened
// mesh's vertices at their limit.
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
    }
    std::vector<Corner> corners;
    for (size_t c = 0; c < indices.size(); ++c) {
        const Vec3& p = uvPositions[uvIndices[c]];
        corners.push_back({positions[indices[c]], p.x, p.y});
    }
    return corners;
}

// OpenSubdiv's corners after depth steps, faces in its order.
std::vector<Corner> theirCorners(const Model3D& mesh, UvInterpolation rule, int depth, bool limit,
                                 std::unique_ptr<Far::TopologyRefiner>& refiner)
{
    refiner.reset(createUvRefiner(mesh, rule, depth, limit));
    EXPECT_TRUE(refiner);
    if (!refiner)
        return {};
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        points[v] = {mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z};
    const Far::PrimvarRefiner primvars(*refiner);
    OsdPoint* level = points.data();
    for (int l = 1; l <= depth; ++l) {
        OsdPoint* next = level + refiner->GetLevel(l - 1).GetNumVertices();
        primvars.Interpolate(l, level, next);
        level = next;
    }
    const std::vector<float> uv = osdCornerTexCoords(*refiner, mesh, limit);
    const Far::TopologyLevel& last = refiner->GetLevel(depth);
    std::vector<Corner> corners;
    for (int f = 0; f < last.GetNumFaces(); ++f) {
        for (Far::Index v : last.GetFaceVertices(f)) {
            const OsdPoint& p = level[v];
            corners.push_back({Vec3(p.x, p.y, p.z), uv[2 * corners.size()], uv[2 * corners.size() + 1]});
        }
    }
    return corners;
}

Vec3 centroid(const std::vector<Corner>& corners, size_t face)
{
    return (corners[3 * face].position + corners[3 * face + 1].position + corners[3 * face + 2].position) * (1.0f / 3.0f);
}

// Our refined triangle of each of OpenSubdiv's: the two number the children
// of a triangle differently, so faces are paired by their centroids, which
// lie far apart compared with the rounding of the two refinements. Cells of
// a grid hold our faces; a face is looked for in its cell and the cells
// around it.
std::vector<size_t> ourFaceOf(const std::vector<Corner>& ours, const std::vector<Corner>& theirs)
{
    const float cell = 1e-3f;
    auto cellOf = [cell](const Vec3& p, int dx, int dy, int dz) {
        const auto k = [cell](float x, int d) { return uint64_t(int64_t(std::floor(x / cell)) + d) & 0x1fffff; };
        return (k(p.x, dx) << 42) | (k(p.y, dy) << 21) | k(p.z, dz);
    };
    std::unordered_multimap<uint64_t, size_t> faces;
    for (size_t g = 0; g < ours.size() / 3; ++g)
        faces.emplace(cellOf(centroid(ours, g), 0, 0, 0), g);
    std::vector<size_t> match(theirs.size() / 3, 0);
    for (size_t f = 0; f < match.size(); ++f) {
        const Vec3 c = centroid(theirs, f);
        float best = 1e30f;
        for (int d = 0; d < 27; ++d) {
            const auto range = faces.equal_range(cellOf(c, d % 3 - 1, d / 3 % 3 - 1, d / 9 - 1));
            for (auto it = range.first; it != range.second; ++it) {
                const float distance = (centroid(ours, it->second) - c).length();
                if (distance < best) {
                    best = distance;
                    match[f] = it->second;
                }
            }
        }
        EXPECT_LT(best, 1e-5f) << "face " << f;
    }
    return match;
}

// The largest difference of a corner's texture coordinate.
float worstDifference(const std::vector<Corner>& ours, const std::vector<Corner>& theirs,
                      const std::vector<size_t>& ourFace)
{
    float worst = 0.0f;
    for (size_t c = 0; c < theirs.size(); ++c) {
        const Corner* mine = &ours[3 * ourFace[c / 3]];
        for (int j = 1; j < 3; ++j) {
            const Corner& other = ours[3 * ourFace[c / 3] + j];
            if ((other.position - theirs[c].position).length() < (mine->position - theirs[c].position).length())
                mine = &other;
        }
        worst = std::max({worst, std::fabs(mine->u - theirs[c].u), std::fabs(mine->v - theirs[c].v)});
    }
    return worst;
}

struct Fixture {
    const char* name;
    std::string obj;
};

}  // namespace

TEST(UvReferenceTest, RefinedAndLimitTexCoordsAgreeWithOpenSubdivFaceVarying)
{
    const Fixture fixtures[] = {
        {"atlas cube", UvFixtures::atlasCubeObj()},
        {"wrapped sphere", UvFixtures::wrappedSphereObj(4, 6)},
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
                    const std::vector<Corner> theirs = theirCorners(mesh, rule, depth, limit, refiner);
                    const std::vector<Corner> ours = ourCorners(mesh, rule, depth, limit);
                    ASSERT_EQ(ours.size(), theirs.size());
                    const std::vector<size_t> ourFace = ourFaceOf(ours, theirs);
                    // Both add in float; over five steps the sums part by a
                    // few float steps of values below 1 (6e-8 each).
                    EXPECT_LE(worstDifference(ours, theirs, ourFace), 1e-6f);
                }
            }
        }
    }
}
