// The mesh opened along its infinitely sharp edges (SideSplit): which edges
// open, how many copies each vertex gets, the tags of the copies, and that
// the opened mesh refines to the same surface as the mesh (our CPU step,
// levels 1 and 2, compared corner by corner of the refined triangles, which
// both meshes number alike).

#include "mesh/Model3D.h"
#include "mesh/ModelObj.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/refine/SideSplit.h"
#include "prep/SideFixtures.h"
#include "prep/TestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace SideFixtures;

namespace {

const float inf = SharpnessTags::infinite;

void fillModel(const TestMesh& mesh, Model3D& model)
{
    TestMeshes::fillModel(mesh, model);
}

// Refines both meshes `levels` times and returns the largest distance
// between the positions at the same corner of the same refined triangle.
float largestDifference(const Model3D& mesh, const Model3D& opened, int levels)
{
    std::vector<uint32_t> ia = mesh.indices, ib = opened.indices;
    std::vector<Vec3> pa = mesh.positions, pb = opened.positions, na = mesh.normals, nb = opened.normals;
    SharpnessTags ta = mesh.sharpness, tb = opened.sharpness;
    for (int l = 0; l < levels; ++l) {
        EXPECT_TRUE(refineOnce(ia, pa, na, &ta));
        EXPECT_TRUE(refineOnce(ib, pb, nb, &tb));
    }
    EXPECT_EQ(ia.size(), ib.size());
    float largest = 0.0f;
    for (size_t c = 0; c < std::min(ia.size(), ib.size()); ++c)
        largest = std::max(largest, (pa[ia[c]] - pb[ib[c]]).length());
    return largest;
}

struct Case {
    TestMesh mesh;
    size_t extraVertices;      // copies beyond the mesh's vertex count (0: nothing opens)
    size_t taggedEdges;        // tags the opened mesh keeps
    std::vector<float> copyVertexSharpness;  // of every tagged vertex of the opened mesh, sorted
    int differsFrom;           // first level at which the surfaces differ, 0 for none (see SideSplit.h)
    std::vector<int> creaseWeightRules = {};  // the valences of the copies' rules, sorted
    size_t slitDarts = 0;
};

// The sorted vertex sharpness of the copies: the finite values, then the
// infinite ones of the permanent corners, twoSided of them split in two and
// threeSided in three. A crease that ends on the boundary ends in such a
// corner (two boundary edges and the sharp one).
std::vector<float> ends(int twoSided, int threeSided = 0, std::vector<float> finite = {})
{
    finite.insert(finite.end(), size_t(2 * twoSided + 3 * threeSided), inf);
    return finite;
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    c.push_back({cube(1, false), 4, 0, {}, 0});
    c.push_back({cube(2, false), 8, 0, {}, 0});
    c.push_back({cube(1, true), 16, 0, std::vector<float>(24, inf), 0});
    c.push_back({cube(2, true), 28, 0, std::vector<float>(24, inf), 0});
    // Boundary to boundary along row 3: 5 interior vertices and both ends split in two.
    c.push_back({grid("row", row(3, 0, 6)), 7, 0, ends(2), 0});
    // Row ending in an interior dart: the chain opens up to the dart, which
    // keeps one vertex, a slit dart; with darts at both ends, both are.
    c.push_back({grid("dart chain", row(3, 0, 4)), 4, 0, ends(1), 0, {}, 1});
    c.push_back({grid("interior chain", row(3, 1, 5)), 3, 0, {}, 0, {}, 2});
    // A single edge between two darts stays closed.
    c.push_back({grid("dart to dart", row(3, 2, 3)), 0, 0, {}, 0});
    // The row and a dart chain from its middle: (3, 3) a permanent corner of
    // three infinitely sharp edges opens into three sides.
    c.push_back({grid("row and dart", join(row(3, 0, 6), column(3, 3, 5))), 9, 0, ends(2, 1), 0, {}, 1});
    // The row and a column to the boundary: (3, 3) opens into three sides.
    c.push_back({grid("T", join(row(3, 0, 6), column(3, 3, 6))), 7 + 1 + 3, 0, ends(3, 1), 0});
    // Semi-sharp edges at a split vertex: (2, 3) a corner for three steps
    // (2.5 on one side), (4, 3) for two (1.5 and 0.5 on either side).
    c.push_back({grid("semi-sharp at crease",
                          join(row(3, 0, 6), {{TestMeshes::gridVertex(6, 2, 3), TestMeshes::gridVertex(6, 2, 4), 2.5f},
                                              {TestMeshes::gridVertex(6, 4, 3), TestMeshes::gridVertex(6, 4, 4), 1.5f},
                                              {TestMeshes::gridVertex(6, 4, 3), TestMeshes::gridVertex(6, 4, 2), 0.5f}})),
                 7, 3, ends(2, 0, {1.5f, 1.5f, 2.5f, 2.5f}), 0});
    // The same under Chaikin's rule: the 1.5 edge at (4, 3) no longer sees the
    // 0.5 edge across the opened crease, so its child sharpness differs.
    {
        TestMesh chaikin = grid("semi-sharp on both sides, chaikin",
                                join(row(3, 0, 6), {{TestMeshes::gridVertex(6, 4, 3), TestMeshes::gridVertex(6, 4, 4), 1.5f},
                                                    {TestMeshes::gridVertex(6, 4, 3), TestMeshes::gridVertex(6, 4, 2), 0.5f}}));
        chaikin.tags.method = CreaseMethod::chaikin;
        c.push_back({chaikin, 7, 2, ends(2, 0, {1.5f, 1.5f}), 2});
    }
    // A finite vertex sharpness on a split vertex is kept on both copies.
    c.push_back({grid("sharp vertex on crease", row(3, 0, 6), {{TestMeshes::gridVertex(6, 3, 3), 1.7f}}), 7, 0,
                 ends(2, 0, {1.7f, 1.7f}), 0});
    // Centre sides of 3, 4 and 7 faces: copies of valence 4, 5 and 8; at 8 the
    // copies' fans would take the boundary's crease weights, which the interior
    // crease had not: their rule says none.
    for (int k : {6, 8, 14})
        c.push_back({discCrease(k, k / 2), 5, 0, ends(2), 0, k / 2 + 1 <= 7 ? std::vector<int>() : std::vector<int>{0, 0}});
    // A boundary vertex of valence 10 (crease weights) split into sides of
    // 4 and 5 faces, whose fans would take the regular weights: their rule
    // keeps the vertex's.
    c.push_back({fanCut(), 3, 0, ends(2), 0, {10, 10}});
    return c;
}

TEST(SideSplit, OpensTheEdgesAndTagsTheCopies)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.mesh.name);
        Model3D mesh;
        fillModel(c.mesh, mesh);
        std::vector<uint32_t> source = {7};
        const std::unique_ptr<Model3D> opened = SideSplit::open(mesh, &source);
        if (c.extraVertices == 0) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(source.empty());
            continue;
        }
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->positions.size(), mesh.positions.size() + c.extraVertices);
        ASSERT_EQ(source.size(), opened->positions.size());
        ASSERT_EQ(opened->indices.size(), mesh.indices.size());
        for (size_t n = 0; n < mesh.indices.size(); ++n)
            ASSERT_EQ(source[opened->indices[n]], mesh.indices[n]) << "corner " << n;
        for (size_t v = 0; v < source.size(); ++v) {
            EXPECT_EQ(opened->positions[v], mesh.positions[source[v]]);
            EXPECT_EQ(source[v], v < mesh.positions.size() ? v : source[v]);
        }
        EXPECT_EQ(opened->sharpness.edges.size(), c.taggedEdges);
        std::vector<float> vertexSharpness;
        for (const SharpCorner& corner : opened->sharpness.corners)
            vertexSharpness.push_back(corner.sharpness);
        std::sort(vertexSharpness.begin(), vertexSharpness.end());
        EXPECT_EQ(vertexSharpness, c.copyVertexSharpness);
        std::vector<int> rules;
        for (const CreaseWeightRule& r : opened->sharpness.creaseWeights)
            rules.push_back(r.valence);
        std::sort(rules.begin(), rules.end());
        EXPECT_EQ(rules, c.creaseWeightRules);
        EXPECT_EQ(opened->sharpness.slitDarts.size(), c.slitDarts);
        for (int level = 1; level <= 2; ++level) {
            const float d = largestDifference(mesh, *opened, level);
            const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
            if (c.differsFrom == 0 || level < c.differsFrom)
                EXPECT_LE(d, tolerance) << "level " << level;
            else
                EXPECT_GT(d, tolerance) << "level " << level;
        }
    }
}

// Each copy's normal is that of its side's faces: on the cube with sharp
// rims, the face normals of the cube's six faces; vertices that are not
// split keep the normal they had.
TEST(SideSplit, CopiesTakeTheNormalOfTheirSide)
{
    const TestMesh c = cube(2, true);
    Model3D mesh;
    fillModel(c, mesh);
    mesh.normals[0] = Vec3(0.0f, 0.0f, 1.0f);  // vertex 0 is a cube corner: split
    const std::unique_ptr<Model3D> opened = SideSplit::open(mesh);
    ASSERT_TRUE(opened);
    for (size_t t = 0; t < opened->indices.size(); t += 3) {
        const Vec3 a = opened->positions[opened->indices[t]], b = opened->positions[opened->indices[t + 1]],
                   d = opened->positions[opened->indices[t + 2]];
        Vec3 face = cross(b - a, d - a);
        face.normalize();
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = opened->indices[t + size_t(i)];
            // Faces of the cube are planar up to the jitter.
            EXPECT_GT(dot(opened->normals[v], face), 0.99f) << "vertex " << v;
        }
    }
}

TEST(SideSplit, KeepsWhatIsNotGeometry)
{
    TestMesh c = cube(1, false);
    c.tags.method = CreaseMethod::chaikin;
    Model3D mesh;
    fillModel(c, mesh);
    mesh.polyType = PolyTypeQuad;
    mesh.origin = Vec3(1.0f, 2.0f, 3.0f);
    mesh.boundingBox->min = Vec3(-1.0f, -2.0f, -3.0f);
    mesh.materials.push_back(new NamedMaterial("steel", new Material()));
    mesh.setUserValue(3)->setUserFactor(0.7f);
    const std::unique_ptr<Model3D> opened = SideSplit::open(mesh);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->polyType, PolyTypeQuad);
    EXPECT_EQ(opened->origin, mesh.origin);
    EXPECT_EQ(opened->boundingBox->min, mesh.boundingBox->min);
    ASSERT_EQ(opened->materials.size(), 1u);
    EXPECT_EQ(opened->materials[0]->name, "steel");
    EXPECT_NE(opened->materials[0]->material, mesh.materials[0]->material);
    EXPECT_EQ(opened->userValue(), 3);
    EXPECT_EQ(opened->userFactor(), 0.7f);
    EXPECT_EQ(opened->sharpness.method, CreaseMethod::chaikin);
    std::vector<uint32_t> quads, openedQuads;
    mesh.toQuadIndices(quads);
    opened->toQuadIndices(openedQuads);
    EXPECT_EQ(quads.size(), openedQuads.size());
}

// Every tagged fixture of the crease checks and the two crease examples: the
// opened mesh refines to the same positions.
TEST(SideSplit, TaggedMeshesRefineAlike)
{
    std::vector<std::unique_ptr<Model3D>> meshes;
    for (const TestMesh& m : TestMeshes::creasedSet()) {
        meshes.emplace_back(new Model3D());
        fillModel(m, *meshes.back());
    }
    for (const char* name : {"machined_block.obj", "creased_capsule.obj"}) {
        meshes.emplace_back(new ModelObj());
        ASSERT_TRUE(meshes.back()->load(std::string(VELTRIA_SOURCE_DIR) + "/content/creases/" + name)) << name;
    }
    int openedCount = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const std::unique_ptr<Model3D> opened = SideSplit::open(*meshes[m]);
        if (!opened)
            continue;
        ++openedCount;
        std::vector<Vec3> points = meshes[m]->positions;
        const float tolerance = 1e-6f * TestMeshes::diagonal(points);
        for (int level = 1; level <= 2; ++level)
            EXPECT_LE(largestDifference(*meshes[m], *opened, level), tolerance) << "mesh " << m << " level " << level;
    }
    EXPECT_GE(openedCount, 4);
}

TEST(SideSplit, RefusesWhatCannotBeLinked)
{
    Model3D mesh;
    mesh.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 1, 1)};
    // Edge 0-1 in three triangles.
    mesh.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    mesh.computeNormals();
    mesh.sharpness.edges = {{0, 1, inf}};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SideSplit::open(mesh));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot be linked"), std::string::npos);
}

} // namespace

