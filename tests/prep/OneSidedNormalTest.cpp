// The one-sided normals of the opened mesh (SideSplit) against OpenSubdiv's
// Bfr: at every corner of every triangle of level L + 1 (L = 0 .. 3), the
// limit normal of the opened mesh there (our CPU refinement to level L + 1,
// then our limit masks, as the limit rows take them) must be within 0.01
// degrees of Bfr's normal Du x Dv of the original mesh's face at the same
// (u, v), and the limit position within 1e-6 of the bounding box diagonal.
// Bfr evaluates each face as its own patch, so at a sharp edge or corner its
// normal is that of the face's side: the normal the opened mesh exists for.
// Corners where Bfr's Du and Dv are parallel (a one-face sector of a crease)
// have no normal of their own and are counted, not compared.

#include "BfrReference.h"
#include "mesh/Model3D.h"
#include "mesh/ModelObj.h"
#include "prep/LimitReference.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/SideFixtures.h"
#include "prep/refine/SideSplit.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float normalDegrees = 0.01f;
constexpr int deepestLevel = 3;

// What kind of vertex of the opened mesh a refined vertex descends from:
// vertex points of coarse vertices by their rule and face count, the edge
// points (regular, on a smooth or sharp line) together.
std::vector<std::string> coarseKinds(const Model3D& opened)
{
    const size_t count = opened.positions.size();
    const std::vector<int> valence = TestMeshes::valences(opened.indices, count);
    const std::vector<bool> boundary = TestMeshes::boundaryVertices(opened.indices, count);
    std::vector<int> sharpEdges(count, 0);
    std::vector<float> vertexSharpness(count, 0.0f);
    std::vector<int> creaseValence(count, 0);
    for (size_t v = 0; v < count; ++v)
        creaseValence[v] = boundary[v] && usesCreaseWeights(CornerBoundary, valence[v]) ? valence[v] : 0;
    for (const SharpEdge& e : opened.sharpness.edges) {
        ++sharpEdges[e.a];
        ++sharpEdges[e.b];
    }
    for (const SharpCorner& c : opened.sharpness.corners)
        vertexSharpness[c.vertex] = c.sharpness;
    for (const CreaseWeightRule& r : opened.sharpness.creaseWeights)
        creaseValence[r.vertex] = r.valence;
    std::vector<std::string> kinds(count);
    for (unsigned v : opened.sharpness.slitDarts)
        kinds[v] = "slit dart, " + std::to_string(valence[v] - 1) + " faces";
    for (size_t v = 0; v < count; ++v) {
        const std::string k = std::to_string(valence[v]);
        if (!kinds[v].empty())
            continue;
        if (boundary[v]) {
            const bool corner = vertexSharpness[v] > 0.0f || sharpEdges[v] > 0;
            kinds[v] = std::string(corner ? "boundary corner, " : "boundary, ") + std::to_string(valence[v] - 1)
                       + " faces"
                       + (creaseValence[v] > 0 ? " (crease weights of " + std::to_string(creaseValence[v]) + ")" : "");
            continue;
        }
        const char* names[] = {"interior", "dart", "interior crease", "interior corner"};
        kinds[v] = std::string(names[int(vertexRule(vertexSharpness[v], sharpEdges[v]))]) + " valence " + k;
    }
    return kinds;
}

struct Worst {
    float degrees = 0.0f;
    int compared = 0;
    int parallel = 0;
    std::string where;
    float distance = 0.0f;  // of the limit positions, in units of the tolerance
    std::string farthest;
};

// What sets a mesh apart, as a suffix of the kinds: copies whose crease
// weights their rule sets (a side of seven faces or more, or a split boundary
// vertex of valence above 7), infinitely sharp edges that stay closed (dart
// chains: their normals are known to differ from the exact one-sided limit).
// Levels where semi-sharp tags are still sharp at level L + 1 are reported
// apart ("semi-sharp left"): their limit is that of the level where the
// sharpness has run out (SettledLimit), held to the same tolerance.
std::string meshFlags(const Model3D& opened)
{
    std::string flags;
    if (!opened.sharpness.creaseWeights.empty())
        flags += " [crease weight rules]";
    for (const SharpEdge& e : opened.sharpness.edges)
        if (e.sharpness >= SharpnessTags::infinite)
            return flags + " [sharp edges kept]";
    return flags;
}

bool semiSharpLeft(const SharpnessTags& tags)
{
    for (const SharpEdge& e : tags.edges)
        if (isSemiSharp(e.sharpness))
            return true;
    for (const SharpCorner& c : tags.corners)
        if (isSemiSharp(c.sharpness))
            return true;
    return false;
}

// Levels 0 .. 3 of one mesh; the largest deviation per kind of vertex.
void compare(const std::string& name, const Model3D& mesh, std::map<std::string, Worst>& worst)
{
    const std::unique_ptr<Model3D> split = SideSplit::open(mesh);
    const Model3D& opened = split ? *split : mesh;
    const BfrReference bfr(mesh.indices, mesh.positions, mesh.sharpness);
    ASSERT_TRUE(bfr.valid()) << name;
    const std::vector<std::string> kinds = coarseKinds(opened);
    const std::string flags = meshFlags(opened);
    const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
    std::vector<uint32_t> indices = opened.indices;
    std::vector<Vec3> positions = opened.positions, normals = opened.normals;
    SharpnessTags tags = opened.sharpness;
    for (int L = 0; L <= deepestLevel; ++L) {
        ASSERT_TRUE(refineOnce(indices, positions, normals, &tags)) << name;
        const std::string levelFlags = flags + (semiSharpLeft(tags) ? " [semi-sharp left]" : "");
        const std::vector<LimitPoint> ours = ourLimit(opened.indices, opened.positions, opened.sharpness, L + 1);
        const std::vector<BfrFacePoint> at = refinedFacePoints(mesh.indices.size() / 3, L + 1);
        ASSERT_EQ(at.size(), indices.size());
        for (size_t c = 0; c < indices.size(); ++c) {
            const uint32_t v = indices[c];
            BfrPoint theirs;
            ASSERT_TRUE(bfr.evaluate(at[c].face, at[c].u, at[c].v, theirs)) << name << " face " << at[c].face;
            Worst& w = worst[(v < kinds.size() ? kinds[v] : std::string("edge point")) + levelFlags + ", level "
                             + std::to_string(L)];
            const float distance = (ours[v].position - theirs.position).length() / tolerance;
            if (distance > w.distance) {
                w.distance = distance;
                w.farthest = name;
            }
            if (!theirs.normalDefined) {
                ++w.parallel;
                continue;
            }
            ++w.compared;
            const float d = degreesBetween(ours[v].normal, theirs.normal);
            if (d > w.degrees) {
                w.degrees = d;
                w.where = name + ", face " + std::to_string(at[c].face) + " (" + std::to_string(at[c].u) + ", "
                          + std::to_string(at[c].v) + ")";
            }
        }
    }
}

// Kinds whose normals (or positions) are known to differ from Bfr's, and why.
// Their figures are printed, not held to the tolerance.
struct KnownDifference {
    const char* kind;
    const char* reason;
};

const KnownDifference knownDifferences[] = {
    {"[sharp edges kept]", "a dart's smooth limit masks (OpenSubdiv's too) ignore the sharp edges of its chain"},
    {"slit dart", "a dart's smooth limit masks (OpenSubdiv's too) ignore its sharp edge, opened or not"},
    {"boundary corner, 2 faces", "one normal per vertex: a corner's faces meet at different tangent planes"},
    {"boundary corner, 3 faces", "one normal per vertex: a corner's faces meet at different tangent planes"},
    {"boundary corner, 4 faces", "one normal per vertex: a corner's faces meet at different tangent planes"},
    {"interior corner", "an unsplit interior corner takes the normal of the smooth tangents"},
};

const char* knownDifference(const std::string& kind)
{
    for (const KnownDifference& k : knownDifferences)
        if (kind.find(k.kind) != std::string::npos)
            return k.reason;
    return nullptr;
}

std::vector<std::pair<std::string, std::unique_ptr<Model3D>>> fixtures()
{
    using namespace SideFixtures;
    std::vector<TestMesh> meshes = {cube(1, false), cube(2, false), cube(1, true), cube(2, true)};
    for (int k : {4, 6, 8, 9, 12})
        for (int j = 1; j <= k / 2; ++j)
            meshes.push_back(discCrease(k, j));
    meshes.push_back(grid("row", row(3, 0, 6)));
    meshes.push_back(grid("row and dart", join(row(3, 0, 6), column(3, 3, 5))));
    meshes.push_back(grid("T", join(row(3, 0, 6), column(3, 3, 6))));
    meshes.push_back(grid("cross", join(row(3, 0, 6), column(3, 0, 6))));
    std::vector<std::pair<std::string, std::unique_ptr<Model3D>>> out;
    for (const TestMesh& m : meshes) {
        out.emplace_back(m.name, std::unique_ptr<Model3D>(new Model3D()));
        TestMeshes::fillModel(m, *out.back().second);
    }
    for (const char* file : {"machined_block.obj", "creased_capsule.obj"}) {
        out.emplace_back(file, std::unique_ptr<Model3D>(new ModelObj()));
        EXPECT_TRUE(out.back().second->load(std::string(VELTRIA_SOURCE_DIR) + "/content/creases/" + file)) << file;
    }
    return out;
}

TEST(OneSidedNormal, OpenedLimitMatchesBfrAtEveryFaceCorner)
{
    std::map<std::string, Worst> worst;
    for (const auto& f : fixtures()) {
        compare(f.first, *f.second, worst);
        if (testing::Test::HasFatalFailure())
            return;
    }
    for (const auto& w : worst) {
        const char* known = knownDifference(w.first);
        std::printf("%-64s %9.5f deg over %5d corners (%3d parallel) %s; position %.3g %s%s%s\n", w.first.c_str(),
                    double(w.second.degrees), w.second.compared, w.second.parallel, w.second.where.c_str(),
                    double(w.second.distance), w.second.farthest.c_str(), known ? "\n    known: " : "",
                    known ? known : "");
        if (known)
            continue;
        EXPECT_LE(w.second.degrees, normalDegrees) << w.first << " at " << w.second.where;
        EXPECT_LE(w.second.distance, 1.0f) << w.first << " in " << w.second.farthest;
    }
}

// Where a boundary vertex of valence above 7 takes the crease weights, our
// surface is not OpenSubdiv's, and Bfr cannot tell whether the opened mesh
// refines to the mesh's surface: there the mesh's own limit is the
// reference. At every face corner of level L + 1 (L = 0 .. 3) whose vertex
// the opening leaves whole, or splits on the boundary (a corner for good,
// whose faces the mesh gives normals of their own too), the opened mesh's
// per-face limit normal (ourFaceCornerLimit) must be within 0.01 degrees of
// the mesh's, the position within 1e-6 of the diagonal. Split interior
// vertices are left out: the mesh gives them the normal of both sides.
TEST(OneSidedNormal, OpenedLimitIsTheMeshsWhereCreaseWeightsSplit)
{
    Model3D mesh;
    TestMeshes::fillModel(SideFixtures::fanCut(), mesh);
    const std::unique_ptr<Model3D> opened = SideSplit::open(mesh);
    ASSERT_TRUE(opened);
    const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
    std::vector<uint32_t> indices = mesh.indices;
    std::vector<Vec3> positions = mesh.positions, normals = mesh.normals;
    SharpnessTags tags = mesh.sharpness;
    for (int L = 0; L <= deepestLevel; ++L) {
        ASSERT_TRUE(refineOnce(indices, positions, normals, &tags));
        const std::vector<LimitPoint> theirs = ourFaceCornerLimit(mesh.indices, mesh.positions, mesh.sharpness, L + 1);
        const std::vector<LimitPoint> ours
            = ourFaceCornerLimit(opened->indices, opened->positions, opened->sharpness, L + 1);
        ASSERT_EQ(ours.size(), indices.size());
        ASSERT_EQ(theirs.size(), indices.size());
        const std::vector<bool> boundary = TestMeshes::boundaryVertices(indices, positions.size());
        std::vector<uint32_t> refinedOpened = opened->indices;
        std::vector<Vec3> openedPositions = opened->positions, openedNormals = opened->normals;
        SharpnessTags openedTags = opened->sharpness;
        for (int l = 0; l <= L; ++l)
            ASSERT_TRUE(refineOnce(refinedOpened, openedPositions, openedNormals, &openedTags));
        // A vertex is split where its corners name more than one vertex of the opened mesh.
        std::map<uint32_t, uint32_t> firstCopy;
        std::vector<bool> split(positions.size(), false);
        for (size_t c = 0; c < indices.size(); ++c) {
            const auto found = firstCopy.emplace(indices[c], refinedOpened[c]).first;
            split[indices[c]] = split[indices[c]] || found->second != refinedOpened[c];
        }
        int compared = 0;
        float degrees = 0.0f, distance = 0.0f;
        for (size_t c = 0; c < indices.size(); ++c) {
            if (split[indices[c]] && !boundary[indices[c]])
                continue;
            distance = std::max(distance, (ours[c].position - theirs[c].position).length() / tolerance);
            if (!ours[c].normalChecked || !theirs[c].normalChecked)
                continue;
            ++compared;
            degrees = std::max(degrees, degreesBetween(ours[c].normal, theirs[c].normal));
        }
        std::printf("level %d: %.5f deg over %d face corners; position %.3g\n", L, double(degrees), compared,
                    double(distance));
        EXPECT_LE(degrees, normalDegrees) << "level " << L;
        EXPECT_LE(distance, 1.0f) << "level " << L;
        EXPECT_GT(compared, 0);
    }
}

} // namespace
