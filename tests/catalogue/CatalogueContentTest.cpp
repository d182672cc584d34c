// Reads every catalogue file the build generated with the program's loader,
// prepares it as the BFT model does, and checks from the loaded and prepared
// data that the catalogue covers what the subdivision code must handle.
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "mesh/PolyType.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

// VELTRIA_SOURCE_DIR must be a string literal supplied by the build. The trailing slash lets a
// bare file name be appended.
const std::string modelDir = std::string(VELTRIA_SOURCE_DIR) + "/content/models/";

// The shape one file must have once loaded. The genus is the sum over all connected parts, so 0
// means that no part has a handle.
struct Expected {
    const char* file;
    bool quads;
    bool closed;
    int genus;
};

// Both tests below draw on this table: a new row is checked for its own shape and also counts
// towards the coverage test.
const Expected catalogue[] = {
    {"guy3_quad.obj", true, true, 0},
    {"bigguy_00_quad.obj", true, true, 0},
    {"cube_quad.obj", true, true, 0},
    {"head_quad.obj", true, false, 0},
    {"monsterfrog_mapped_00_quad.obj", true, true, 0},
    {"shipquads_quad.obj", true, false, 0},
    {"subdbox_quad.obj", true, true, 1},
    {"tree_quad.obj", true, true, 0},
    {"hose_quad.obj", true, false, 0},
    {"geosphere.obj", false, true, 0},
    {"sphereval5.obj", false, true, 0},
    {"teapot.obj", false, false, 0},
    {"hand.off", false, true, 0},
    {"tweety.obj", false, true, 0},
    {"robot.obj", false, true, 0},
};

// What the topology build and the index list say about one mesh.
struct Figures {
    // Holds until the first corner that is not interior clears it.
    bool closed = true;
    int genus = 0;
    int largestValence = 0;
    std::set<int> interiorValences;
    std::set<int> boundaryValences;  // corners of every boundary class
    std::set<int> isolatedValences;  // corners whose two edges are both boundary edges
};

// Finds the representative of x's part, halving the path on the way: in the chain 3 -> 2 -> 1 ->
// 0, a search from 3 points 3 at 1 and then moves to 1. It ends because roots point at themselves
// and genusOf links only roots.
int findRoot(std::vector<int>& parent, int x)
{
    while (parent[x] != x)
        x = parent[x] = parent[parent[x]];
    return x;
}

// Genus summed over the connected parts, from V - E + F = 2 - 2g - b per part.
int genusOf(const std::vector<uint32_t>& indices, size_t vertexCount)
{
    std::vector<int> parent(vertexCount);
    std::iota(parent.begin(), parent.end(), 0);
    std::map<std::pair<uint32_t, uint32_t>, int> edges; // undirected edge -> use count
    // Holds one successor per vertex, so the loop count relies on a vertex lying on at most one
    // boundary loop.
    std::map<uint32_t, uint32_t> boundaryNext;
    for (size_t t = 0; t < indices.size(); t += 3)
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = indices[t + i], b = indices[t + (i + 1) % 3];
            // Joining the ends of each edge leaves one root per connected part.
            parent[findRoot(parent, a)] = findRoot(parent, b);
            edges[std::make_pair(std::min(a, b), std::max(a, b))]++;
        }
    for (size_t t = 0; t < indices.size(); t += 3)
        for (int i = 0; i < 3; ++i) {
            const uint32_t a = indices[t + i], b = indices[t + (i + 1) % 3];
            // An edge used once has a triangle on one side only. It keeps that triangle's
            // direction, so following boundaryNext leads around the opening.
            if (edges[std::make_pair(std::min(a, b), std::max(a, b))] == 1)
                boundaryNext[a] = b;
        }
    std::map<int, int> euler, loops;
    // Builds V - E + F under each part's root: vertices and triangles add one, edges take one
    // away. A vertex that no triangle uses forms a part of its own with the value 1, which adds (2
    // - 1 - 0) / 2 = 0 to the genus.
    for (size_t v = 0; v < vertexCount; ++v)
        euler[findRoot(parent, (int)v)]++;
    for (size_t t = 0; t < indices.size(); t += 3)
        euler[findRoot(parent, indices[t])]++;
    for (const auto& e : edges)
        euler[findRoot(parent, e.first.first)]--;
    std::set<uint32_t> seen;
    for (const auto& start : boundaryNext) {
        if (seen.count(start.first))
            continue;
        loops[findRoot(parent, start.first)]++;
        // Marks a whole loop as seen, so its other vertices do not start a second count.
        for (uint32_t v = start.first; !seen.count(v) && boundaryNext.count(v); v = boundaryNext[v])
            seen.insert(v);
    }
    int genus = 0;
    // The formula solved for g: a closed torus has 0 and no loops, giving (2 - 0 - 0) / 2 = 1; a
    // disc has 1 and one loop, giving 0. Looking up a closed part in loops creates a count of 0.
    for (const auto& part : euler)
        genus += (2 - part.second - loops[part.first]) / 2;
    return genus;
}

// Expects freshly constructed figures, because the valences are only added to and closed is only
// ever cleared. The figures are filled in even when the build fails, so callers must check the
// result before using them.
bool measure(const Model3D& model, Figures& figures)
{
    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    const bool built = topology.buildTopology(model.indices, triangles);
    for (const MeshTriangle* t : triangles)
        for (int i = 0; i < 3; ++i) {
            const int valence = t->valence[i];
            figures.largestValence = std::max(figures.largestValence, valence);
            if (t->cornerType[i] == CornerInterior) {
                figures.interiorValences.insert(valence);
                continue;
            }
            // Any boundary corner means that the mesh is open. An isolated corner is entered in
            // both boundary sets.
            figures.closed = false;
            figures.boundaryValences.insert(valence);
            if (t->cornerType[i] == CornerIsolated)
                figures.isolatedValences.insert(valence);
        }
    // Runs whether or not the build succeeded, as there is no early return above it.
    TriangleTopology::deleteTriangles(triangles);
    figures.genus = genusOf(model.indices, model.positions.size());
    return built;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches only at the start of a line, at the beginning of the text or after a newline, so "vn "
// inside a comment line does not count.
bool hasLine(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0 || text.find("\n" + start) != std::string::npos;
}

// Compares coordinates exactly, without a tolerance: two positions that differ in the last bit
// count as two.
size_t distinctPositions(const Model3D& model)
{
    std::set<std::tuple<float, float, float>> seen;
    for (const Vec3& p : model.positions)
        seen.insert(std::make_tuple(p.x, p.y, p.z));
    return seen.size();
}

class CatalogueFile : public ::testing::TestWithParam<Expected> {};

TEST_P(CatalogueFile, LoadsPreparesAndHasItsShape)
{
    const Expected& e = GetParam();
    const std::string path = modelDir + e.file;
    std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(path));
    ASSERT_NE(model, nullptr) << path;

    // Taken before refineOnce changes the model, since the patch count at the end is measured
    // against the unrefined mesh. A quad arrives as two triangles, hence the halving for faces.
    const size_t triangles = model->indices.size() / 3;
    const size_t faces = e.quads ? triangles / 2 : triangles;
    EXPECT_EQ(model->polyType, e.quads ? PolyTypeQuad : PolyTypeTriangle);
    EXPECT_GE(faces, 40u);
    EXPECT_LE(faces, 5000u);
    // One vertex per position: with normals in the file this holds only when
    // every corner of a position carries the same normal.
    EXPECT_EQ(model->positions.size(), distinctPositions(*model));

    Figures figures;
    ASSERT_TRUE(measure(*model, figures));
    EXPECT_EQ(figures.closed, e.closed);
    EXPECT_EQ(figures.genus, e.genus);
    EXPECT_LE(figures.largestValence, TriangleTopology::maxValence);

    // The preparation of a BFT model: one Loop step, then one patch per triangle.
    ASSERT_TRUE(refineOnce(model.get()));
    PatchList patches;
    ASSERT_TRUE(TriangleTopology().buildPatches(model.get(), patches));
    EXPECT_EQ(patches.size(), 4 * triangles);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueFile, ::testing::ValuesIn(catalogue),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // hand.off becomes hand_off. Names must stay distinct after the
                             // replacement.
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!isalnum((unsigned char)c))
                                     c = '_';
                             return name;
                         });

// Pools the figures of the whole catalogue, because no single file has to show every case.
// Dropping or replacing a file can therefore fail here although each remaining file passes its own
// test.
TEST(Catalogue, CoversWhatSubdivisionMustHandle)
{
    std::set<int> interior, boundary, isolated;
    int closed = 0, open = 0, withHoles = 0, quadFiles = 0, triangleFiles = 0;
    int withNormals = 0, withoutNormals = 0, withTexcoords = 0, withMaterials = 0, offFiles = 0;
    for (const Expected& e : catalogue) {
        const std::string path = modelDir + e.file;
        std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(path));
        ASSERT_NE(model, nullptr) << path;
        Figures f;
        ASSERT_TRUE(measure(*model, f)) << path;
        interior.insert(f.interiorValences.begin(), f.interiorValences.end());
        boundary.insert(f.boundaryValences.begin(), f.boundaryValences.end());
        isolated.insert(f.isolatedValences.begin(), f.isolatedValences.end());
        (f.closed ? closed : open)++;
        withHoles += f.genus > 0;
        (model->polyType == PolyTypeQuad ? quadFiles : triangleFiles)++;
        // The line starts searched for below belong to the OBJ format, so the OFF file is counted
        // and left out of the normal, texture and material counts.
        if (ModelLoader::instance()->formatOf(path) == FormatOff) {
            offFiles++;
            continue;
        }
        const std::string text = fileText(path);
        (hasLine(text, "vn ") ? withNormals : withoutNormals)++;
        withTexcoords += hasLine(text, "vt ");
        // Needs both the reference in the file and at least one material from the loader, so a
        // library that yields nothing does not count.
        withMaterials += hasLine(text, "mtllib ") && !model->materials.empty();
    }
    // Valence 6, the regular case of Loop subdivision, is not asked for.
    for (int v : {3, 4, 5, 7, 8, 9, 10, 11, 12})
        EXPECT_TRUE(interior.count(v)) << "no interior vertex of valence " << v;
    EXPECT_TRUE(isolated.count(2)) << "no boundary corner of valence 2";
    EXPECT_GE(*boundary.rbegin(), 8) << "no boundary vertex of valence 8 or more";
    EXPECT_GT(closed, 0);
    EXPECT_GT(open, 0);
    EXPECT_GT(withHoles, 0);
    EXPECT_GT(quadFiles, 0);
    EXPECT_GT(triangleFiles, 0);
    EXPECT_GT(withNormals, 0);
    EXPECT_GT(withoutNormals, 0);
    EXPECT_GT(withTexcoords, 0);
    EXPECT_GT(withMaterials, 0);
    EXPECT_EQ(offFiles, 1);
}

} // namespace
