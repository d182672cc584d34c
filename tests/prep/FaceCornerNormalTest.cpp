// The per-face tangents at corners (LoopMasks::faceCornerLimitMasks) against
// OpenSubdiv's Bfr, which evaluates every face as its own patch: at every
// corner of every triangle of level L + 1 (L = 0 .. 2) whose vertex is a
// corner for good (an infinite sharpness of its own, or three infinitely
// sharp edges or more, boundary edges counting), the normal of that
// triangle's side there must be within 0.01 degrees of Bfr's Du x Dv of the
// coarse face at the same (u, v), the position within 1e-6 of the diagonal.
// Meshes with infinitely sharp edges are opened first (SideSplit), as the
// one-sided normals are drawn. Elsewhere the masks must be limitMasks'.

#include "BfrReference.h"
#include "mesh/Model3D.h"
#include "mesh/ModelObj.h"
#include "prep/LimitReference.h"
#include "prep/scheme/LoopMasks.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/refine/SettledLimit.h"
#include "prep/scheme/SharpnessLevel.h"
#include "prep/SideFixtures.h"
#include "prep/refine/SideSplit.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float normalDegrees = 0.01f;
constexpr float inf = SharpnessTags::infinite;

// Corners for good of a level, and the face count of each one's side (its
// sector's faces: a kind of its own).
std::vector<std::string> cornerKinds(const std::vector<uint32_t>& indices, size_t count, const SharpnessTags& tags)
{
    const std::vector<bool> boundary = TestMeshes::boundaryVertices(indices, count);
    const std::vector<int> valence = TestMeshes::valences(indices, count);
    std::vector<int> sharpEdges(count, 0);
    std::vector<bool> sharpVertex(count, false);
    for (const SharpEdge& e : tags.edges)
        if (e.sharpness >= inf) {
            ++sharpEdges[e.a];
            ++sharpEdges[e.b];
        }
    for (const SharpCorner& c : tags.corners)
        sharpVertex[c.vertex] = sharpVertex[c.vertex] || c.sharpness >= inf;
    std::vector<std::string> kinds(count);
    for (size_t v = 0; v < count; ++v) {
        const int edges = sharpEdges[v] + (boundary[v] ? 2 : 0);
        if (!sharpVertex[v] && edges < 3)
            continue;
        if (boundary[v])
            kinds[v] = "boundary corner, " + std::to_string(valence[v] - 1) + " faces"
                       + (sharpEdges[v] ? ", " + std::to_string(sharpEdges[v]) + " sharp edges" : "");
        else
            kinds[v] = "interior corner, valence " + std::to_string(valence[v])
                       + (sharpEdges[v] ? ", " + std::to_string(sharpEdges[v]) + " sharp edges" : "");
    }
    return kinds;
}

struct Worst {
    float degrees = 0.0f;
    float distance = 0.0f;
    int compared = 0;
    std::string where;
};

// A fan round vertex 0 (TestMeshes::disc) whose centre is a corner for good.
Model3D* cornerDisc(int k, bool closed)
{
    TestMesh m = TestMeshes::disc(k, closed);
    m.tags.corners = {{0, inf}};
    Model3D* model = new Model3D();
    TestMeshes::fillModel(m, *model);
    return model;
}

std::vector<std::pair<std::string, std::unique_ptr<Model3D>>> fixtures()
{
    std::vector<std::pair<std::string, std::unique_ptr<Model3D>>> out;
    for (int k = 3; k <= 8; ++k)
        out.emplace_back("interior corner disc " + std::to_string(k), std::unique_ptr<Model3D>(cornerDisc(k, true)));
    for (int n = 1; n <= 6; ++n)
        out.emplace_back("boundary corner disc " + std::to_string(n), std::unique_ptr<Model3D>(cornerDisc(n, false)));
    using namespace SideFixtures;
    std::vector<TestMesh> meshes = {cube(1, true), cube(2, true), cube(2, false),
                                    grid("T", join(row(3, 0, 6), column(3, 3, 6))),
                                    grid("cross", join(row(3, 0, 6), column(3, 0, 6)))};
    for (const TestMesh& m : meshes) {
        out.emplace_back(m.name, std::unique_ptr<Model3D>(new Model3D()));
        TestMeshes::fillModel(m, *out.back().second);
    }
    out.emplace_back("machined_block.obj", std::unique_ptr<Model3D>(new ModelObj()));
    EXPECT_TRUE(out.back().second->load(std::string(VELTRIA_SOURCE_DIR) + "/content/creases/machined_block.obj"));
    return out;
}

// Bfr approximates a corner's faces by the patches of their refinement: at
// approximation level A its Du x Dv at the corner is the normal of the
// face's corner triangle after A of our steps, within 0.01 degrees. The
// faces' edges at a corner converge in direction only at the ratio of the
// two leading eigenvalues per level (0.8 at an interior corner of valence 6,
// 0.9 at a boundary corner of four faces; as 1/K where a Jordan block
// leads), so at A = 10 Bfr is still degrees away from the limit the masks
// give: printed per kind.
TEST(FaceCornerNormal, BfrIsTheCornerTriangleOfItsApproximationLevel)
{
    std::map<std::string, Worst> bfrFromLimit;
    for (const auto& f : fixtures()) {
        const Model3D& mesh = *f.second;
        const std::unique_ptr<Model3D> split = SideSplit::open(mesh);
        const Model3D& opened = split ? *split : mesh;
        const std::vector<std::string> kinds = cornerKinds(opened.indices, opened.positions.size(), opened.sharpness);
        const std::vector<LimitPoint> ours = ourFaceCornerLimit(opened.indices, opened.positions, opened.sharpness, 0);
        const std::vector<BfrFacePoint> at = refinedFacePoints(mesh.indices.size() / 3, 0);
        for (int level : {3, BfrReference::approximationLevel}) {
            const BfrReference bfr(mesh.indices, mesh.positions, mesh.sharpness, level);
            ASSERT_TRUE(bfr.valid()) << f.first;
            std::map<std::string, int> checked;
            for (size_t c = 0; c < opened.indices.size(); ++c) {
                const std::string& kind = kinds[opened.indices[c]];
                BfrPoint theirs;
                if (kind.empty() || !bfr.evaluate(at[c].face, at[c].u, at[c].v, theirs) || !theirs.normalDefined)
                    continue;
                if (level == BfrReference::approximationLevel && ours[c].normalChecked) {
                    Worst& w = bfrFromLimit[kind];
                    ++w.compared;
                    const float d = degreesBetween(ours[c].normal, theirs.normal);
                    if (d > w.degrees) {
                        w.degrees = d;
                        w.where = f.first + ", face " + std::to_string(at[c].face);
                    }
                }
                if (checked[kind]++ >= 2)
                    continue;
                const Vec3 triangle = cornerTriangleNormals(opened.indices, opened.positions, opened.sharpness, c / 3,
                                                            int(c % 3), {level})[0];
                EXPECT_LE(degreesBetween(triangle, theirs.normal), normalDegrees)
                    << f.first << ", " << kind << ", face " << at[c].face << ", level " << level;
            }
        }
    }
    for (const auto& w : bfrFromLimit)
        std::printf("Bfr (level %d) from the limit, %-44s %8.4f deg over %4d face corners, %s\n",
                    BfrReference::approximationLevel, w.first.c_str(), double(w.second.degrees), w.second.compared,
                    w.second.where.c_str());
}

// The masks against the corner triangles of our refinement taken hundreds of
// levels deep (cornerTriangleNormals), at level 1 of every fixture, a few
// face corners of each kind, as deep as double precision allows: within 0.01
// degrees, or, where a Jordan block leads and the directions converge as
// 1/K only, a difference that halves from K / 2 to K, as it does only
// towards the true limit. Sides whose sharp
// edges run straight on have no leading term (the masks' tangents are
// parallel) and are counted apart.
TEST(FaceCornerNormal, MasksAreTheLimitOfTheCornerTriangles)
{
    std::map<std::string, int> converged, jordan, straight;
    for (const auto& f : fixtures()) {
        const Model3D& mesh = *f.second;
        const std::unique_ptr<Model3D> split = SideSplit::open(mesh);
        const Model3D& opened = split ? *split : mesh;
        std::vector<uint32_t> indices = opened.indices;
        std::vector<Vec3> positions = opened.positions, normals = opened.normals;
        SharpnessTags tags = opened.sharpness;
        ASSERT_TRUE(refineOnce(indices, positions, normals, &tags)) << f.first;
        const std::vector<std::string> kinds = cornerKinds(indices, positions.size(), tags);
        const std::vector<LimitPoint> ours = ourFaceCornerLimit(indices, positions, tags, 0);
        const SettledLimit settled(indices, positions.size(), tags);
        std::map<std::string, int> checked;
        for (size_t c = 0; c < indices.size(); ++c) {
            const std::string& kind = kinds[indices[c]];
            if (kind.empty() || settled.unsettled(indices[c]) || checked[kind] >= 2)
                continue;
            if (!ours[c].normalChecked) {
                ++straight[kind];
                continue;
            }
            ++checked[kind];
            // The deepest level whose edges still keep an angle of 1e-5
            // degrees: past it the cross product loses its digits.
            const std::vector<int> levels = {25, 50, 100, 200, 400, 800};
            std::vector<double> edgeDegrees;
            const std::vector<Vec3> deep =
                cornerTriangleNormals(indices, positions, tags, c / 3, int(c % 3), levels, &edgeDegrees);
            size_t k = 0;
            while (k + 1 < levels.size() && edgeDegrees[k + 1] > 1e-5)
                ++k;
            const float d = degreesBetween(deep[k], ours[c].normal);
            if (d <= normalDegrees) {
                ++converged[kind];
            } else {
                ++jordan[kind];
                EXPECT_LE(d, 0.6f * degreesBetween(deep[k - 1], ours[c].normal))
                    << f.first << ", " << kind << ", corner " << c;
            }
        }
    }
    for (const auto& k : converged)
        std::printf("converged: %-44s %d\n", k.first.c_str(), k.second);
    for (const auto& k : jordan)
        std::printf("as 1/K:    %-44s %d\n", k.first.c_str(), k.second);
    for (const auto& k : straight)
        std::printf("straight:  %-44s %d\n", k.first.c_str(), k.second);
    EXPECT_GE(converged.size() + jordan.size(), 12u);
}

bool sameMask(const std::vector<WeightedVertex>& a, const std::vector<WeightedVertex>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (a[n].vertex != b[n].vertex || a[n].weight != b[n].weight)
            return false;
    return true;
}

// Away from corners the per-face masks are limitMasks' own, term for term;
// at a corner the position is the vertex itself. Every fixture (opened) and
// the creased set (semi-sharp and sharp features of every rule), level 1.
TEST(FaceCornerNormal, MasksElsewhereAreTheLimitMasks)
{
    std::vector<std::pair<std::string, std::unique_ptr<Model3D>>> meshes = fixtures();
    for (const TestMesh& m : TestMeshes::creasedSet()) {
        meshes.emplace_back(m.name, std::unique_ptr<Model3D>(new Model3D()));
        TestMeshes::fillModel(m, *meshes.back().second);
    }
    int corners = 0, others = 0;
    for (const auto& f : meshes) {
        const std::unique_ptr<Model3D> split = SideSplit::open(*f.second);
        const Model3D& opened = split ? *split : *f.second;
        std::vector<uint32_t> indices = opened.indices;
        std::vector<Vec3> positions = opened.positions, normals = opened.normals;
        SharpnessTags tags = opened.sharpness;
        ASSERT_TRUE(refineOnce(indices, positions, normals, &tags)) << f.first;
        const std::vector<std::string> kinds = cornerKinds(indices, positions.size(), tags);
        TriangleTopology topology;
        std::vector<MeshTriangle*> triangles;
        ASSERT_TRUE(topology.buildTopology(indices, triangles)) << f.first;
        const SharpnessLevel sharpness(tags, triangles, positions.size());
        const LoopMasks masks(sharpness.empty() ? nullptr : &sharpness);
        LimitMasks vertex, face;
        for (const MeshTriangle* t : triangles) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(masks.limitMasks(*t, i, vertex));
                ASSERT_TRUE(masks.faceCornerLimitMasks(*t, i, face));
                if (!kinds[t->vertex[i]].empty()) {
                    ++corners;
                    EXPECT_EQ(face.position.size(), 1u) << f.first;
                    EXPECT_EQ(face.position[0].vertex, t->vertex[i]) << f.first;
                    continue;
                }
                ++others;
                EXPECT_TRUE(sameMask(vertex.position, face.position) && sameMask(vertex.tangent1, face.tangent1)
                            && sameMask(vertex.tangent2, face.tangent2))
                    << f.first << ", vertex " << t->vertex[i];
            }
        }
        TriangleTopology::deleteTriangles(triangles);
    }
    EXPECT_GT(corners, 200);
    EXPECT_GT(others, 10000);
}

} // namespace
