// The compact patch list against the patches one PatchTriangle each: every
// catalogue mesh and a few generated ones (valence 18 with 24 points, open
// fans with boundary offsets) read back word for word through every access
// path, and the refusals of fields that do not fit.
#include "mesh/Model3D.h"
#include "mesh/ModelLoader.h"
#include "prep/refine/LoopRefinement.h"
#include "prep/PatchList.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string modelDir = std::string(VELTRIA_SOURCE_DIR) + "/content/models/";

// Flattens a patch into plain words, so that one vector comparison covers what copyWords writes
// and gtest prints the values when two patches differ.
std::vector<uint32_t> wordsOf(const PatchTriangle& patch)
{
    std::vector<uint32_t> words(PatchTriangle::wordCount);
    patch.copyWords(words.data());
    return words;
}

// Triangles turned backward around corner 0 from the trailing edge to the boundary.
uint32_t boundaryOffsetOf(const TriangleTopology& topology, const MeshTriangle& t)
{
    uint32_t offset = 0;
    // Corners of other types keep offset 0. The walk stops only at a null triangle, so it relies
    // on the open fan that CornerBoundary stands for. It starts at the neighbour, not at t: a
    // triangle with nothing behind it gets 0, one with three triangles behind it gets 3.
    if (t.cornerType[0] == CornerBoundary)
        for (const MeshTriangle* cur = t.neighbour[2]; cur; cur = topology.turnBackward(*cur, t.vertex[0]))
            ++offset;
    return offset;
}

// The patches of a mesh one PatchTriangle each, assembled from the
// topology's public steps with the ring gathered on its own.
std::vector<PatchTriangle> patchesOneByOne(const std::vector<uint32_t>& indices)
{
    const TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    std::vector<PatchTriangle> patches;
    bool ok = topology.buildTopology(indices, triangles);
    // The corner order has to be settled before any patch is assembled: the control points are
    // stored in it, and boundaryOffsetOf looks at corner 0 alone.
    for (MeshTriangle* t : triangles)
        topology.normaliseCornerOrder(*t);
    for (size_t n = 0; ok && n < triangles.size(); ++n) {
        const MeshTriangle& t = *triangles[n];
        std::vector<uint32_t> ring;
        ok = topology.gatherOneRing(t, ring) && ring.size() + 3 <= size_t(PatchTriangle::maxControlPoints);
        PatchTriangle patch;
        for (int i = 0; ok && i < 3; ++i) {
            patch.controlPoints[i] = t.vertex[i];
            patch.valence[i] = uint32_t(t.valence[i]);
            patch.cornerType[i] = uint32_t(t.cornerType[i]);
        }
        std::copy(ring.begin(), ring.end(), patch.controlPoints + 3);
        patch.controlPointCount = uint32_t(3 + ring.size());
        patch.boundaryOffset = boundaryOffsetOf(topology, t);
        patches.push_back(patch);
    }
    // The raw pointers from buildTopology are owned here, so failures above only clear ok instead
    // of returning early. ASSERT macros cannot be used in a function that returns a value, so the
    // failure is merely recorded and the caller still gets the patches made so far.
    TriangleTopology::deleteTriangles(triangles);
    EXPECT_TRUE(ok);
    return patches;
}

// What a mesh's patches must show for the comparison to cover it.
enum Feature { irregularValence = 1, boundaryOffset = 2, fullPatch = 4 };

// Gathers the bits over all patches, so one patch per feature is enough. Irregular means an
// interior corner of valence other than 6; a boundary corner of valence 4 sets nothing.
int featuresOf(const std::vector<PatchTriangle>& patches)
{
    int features = 0;
    for (const PatchTriangle& p : patches) {
        for (int i = 0; i < 3; ++i)
            if (p.cornerType[i] == CornerInterior && p.valence[i] != 6)
                features |= irregularValence;
        features |= p.boundaryOffset > 0 ? boundaryOffset : 0;
        features |= p.controlPointCount == uint32_t(PatchTriangle::maxControlPoints) ? fullPatch : 0;
    }
    return features;
}

// The list read back through get, the accessors, its iterators and a
// vector made from a run of it, and rebuilt by push_back.
void expectSamePatches(const PatchList& list, const std::vector<PatchTriangle>& expected, const std::string& name)
{
    // The sizes must agree before anything is indexed, and the list must not be empty: the run
    // below ends at size() - 1, which would wrap around for zero patches.
    ASSERT_EQ(list.size(), expected.size()) << name;
    ASSERT_FALSE(list.empty()) << name;
    size_t points = 0;
    for (size_t p = 0; p < expected.size(); ++p) {
        const PatchTriangle& e = expected[p];
        ASSERT_EQ(wordsOf(list[p]), wordsOf(e)) << name << " patch " << p;
        ASSERT_EQ(list.pointCount(p), e.controlPointCount) << name << " patch " << p;
        ASSERT_TRUE(std::equal(e.controlPoints, e.controlPoints + e.controlPointCount, list.points(p)))
            << name << " patch " << p;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(list.corner(p, i), e.controlPoints[i]) << name << " patch " << p;
            ASSERT_EQ(list.valence(p, i), e.valence[i]) << name << " patch " << p;
            ASSERT_EQ(list.cornerType(p, i), e.cornerType[i]) << name << " patch " << p;
        }
        ASSERT_EQ(list.boundaryOffset(p), e.boundaryOffset) << name << " patch " << p;
        points += e.controlPointCount;
    }
    EXPECT_EQ(list.totalPoints(), points) << name;

    // p advances inside the assertion, and the message is built only after a failure, so p - 1
    // names the patch just compared.
    size_t p = 0;
    for (const PatchTriangle& patch : list)
        ASSERT_EQ(wordsOf(patch), wordsOf(expected[p++])) << name << " patch " << p - 1;
    EXPECT_EQ(p, expected.size()) << name;
    EXPECT_EQ(list.end() - list.begin(), std::ptrdiff_t(expected.size())) << name;

    // Iterator arithmetic away from the ends: 9 patches give the run from 3 up to but not
    // including 8, five patches. A single patch gives the empty run from 0 to 0. The last patch,
    // left out of the run, is read through end() - 1.
    const size_t first = expected.size() / 3, last = expected.size() - 1;
    const std::vector<PatchTriangle> run(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(last));
    ASSERT_EQ(run.size(), last - first) << name;
    for (size_t k = 0; k < run.size(); ++k)
        ASSERT_EQ(wordsOf(run[k]), wordsOf(expected[first + k])) << name << " patch " << first + k;
    EXPECT_EQ(wordsOf(*(list.end() - 1)), wordsOf(expected.back())) << name;

    PatchList copy;
    for (const PatchTriangle& patch : expected)
        ASSERT_TRUE(copy.push_back(patch)) << name;
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(wordsOf(copy[k]), wordsOf(expected[k])) << name << " patch " << k;
}

std::vector<std::string> catalogueFiles()
{
    std::vector<std::string> files;
    // A directory that cannot be opened gives an empty list, which the file count check in the
    // catalogue test turns into a failure.
    if (DIR* dir = opendir(modelDir.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length check keeps substr from starting before the name, so "." and ".." get an
            // empty extension. The comparison is case-sensitive: ".OBJ" is passed over.
            const std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
            if (ext == ".obj" || ext == ".off")
                files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PatchListTest, CatalogueMeshesReadBackAsTheirPatches)
{
    const std::vector<std::string> files = catalogueFiles();
    ASSERT_GE(files.size(), 15u);
    int features = 0;
    for (const std::string& file : files) {
        std::unique_ptr<Model3D> model(ModelLoader::instance()->createModel(modelDir + file));
        ASSERT_TRUE(model) << file;
        // After one step a triangle has at most one vertex of the coarse mesh, the others being
        // new edge points. The step changes the model itself, so the expected patches below come
        // from the refined indices too.
        ASSERT_TRUE(refineOnce(model.get())) << file;
        PatchList list;
        ASSERT_TRUE(TriangleTopology().buildPatches(model.get(), list)) << file;
        const std::vector<PatchTriangle> expected = patchesOneByOne(model->indices);
        expectSamePatches(list, expected, file);
        features |= featuresOf(expected);
    }
    // Fails if the catalogue stops exercising these two cases. Full patches are not asked for
    // here; closedDisc(18) supplies them in the next test.
    EXPECT_EQ(features & (irregularValence | boundaryOffset), irregularValence | boundaryOffset);
}

TEST(PatchListTest, GeneratedMeshesReadBackAsTheirPatches)
{
    // The features are what a mesh must show at least. The mask in the loop ignores further ones,
    // so 0 asks for nothing.
    const struct {
        TestMesh mesh;
        int features;
    } cases[] = {
        {TestMeshes::closedDisc(18), irregularValence | fullPatch},
        {TestMeshes::disc(5, false), boundaryOffset},
        {TestMeshes::creasePair(12, 9), boundaryOffset},
        {TestMeshes::singleTriangle(), 0},
        {TestMeshes::torus(6, 5), 0},
    };
    for (const auto& c : cases) {
        PatchList list;
        ASSERT_TRUE(TriangleTopology().buildPatches(c.mesh.indices, list)) << c.mesh.name;
        const std::vector<PatchTriangle> expected = patchesOneByOne(c.mesh.indices);
        expectSamePatches(list, expected, c.mesh.name);
        EXPECT_EQ(featuresOf(expected) & c.features, c.features) << c.mesh.name;
    }
}

// Valences, corner types and points differ from corner to corner, so a swap shows up when the
// patch is read back. It need not be a real neighbourhood: the tests only store it and read it.
PatchTriangle lonePatch()
{
    PatchTriangle patch;
    for (int k = 0; k < 7; ++k)
        patch.controlPoints[k] = uint32_t(10 + k);
    patch.controlPointCount = 7;
    patch.valence[0] = 5;
    patch.valence[1] = 4;
    patch.valence[2] = 2;
    patch.cornerType[0] = CornerBoundary;
    patch.cornerType[1] = CornerBoundaryEdge;
    patch.cornerType[2] = CornerIsolated;
    patch.boundaryOffset = 3;
    return patch;
}

TEST(PatchListTest, FieldsThatDoNotFitAreRefusedAndLeaveTheListAsItWas)
{
    // An empty message marks a patch that must be stored. The limits are met from both sides: 31
    // fits and 32 is refused for a valence and for a boundary offset, 24 points fit and 25 are
    // refused.
    const struct {
        const char* name;
        void (*change)(PatchTriangle&);
        const char* message;
    } cases[] = {
        {"largest fields", [](PatchTriangle& p) { p.valence[2] = 31; p.boundaryOffset = 31; p.controlPointCount = 24; },
         ""},
        {"valence 32", [](PatchTriangle& p) { p.valence[1] = 32; },
         "A patch corner of valence 32 and type 3 cannot be stored!\n"},
        {"unclassified corner", [](PatchTriangle& p) { p.cornerType[2] = CornerUnclassified; },
         "A patch corner of valence 2 and type 4 cannot be stored!\n"},
        {"boundary offset 32", [](PatchTriangle& p) { p.boundaryOffset = 32; },
         "A patch with 7 control points and boundary offset 32 cannot be stored!\n"},
        {"25 points", [](PatchTriangle& p) { p.controlPointCount = 25; },
         "A patch with 25 control points cannot be stored!\n"},
    };
    for (const auto& c : cases) {
        PatchList list;
        ASSERT_TRUE(list.push_back(lonePatch()));
        PatchTriangle changed = lonePatch();
        c.change(changed);
        testing::internal::CaptureStdout();
        const bool stored = list.push_back(changed);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
        EXPECT_EQ(stored, *c.message == '\0') << c.name;
        EXPECT_EQ(list.size(), stored ? 2u : 1u) << c.name;
        // The next patch's points follow the last stored ones.
        ASSERT_TRUE(list.push_back(lonePatch())) << c.name;
        std::vector<PatchTriangle> expected = {lonePatch(), lonePatch()};
        if (stored)
            expected.insert(expected.begin() + 1, changed);
        expectSamePatches(list, expected, c.name);
    }
}

TEST(PatchListTest, AnOpenPatchThatIsRefusedDropsItsPoints)
{
    PatchList list;
    ASSERT_TRUE(list.push_back(lonePatch()));
    const PatchTriangle patch = lonePatch();
    // This refers to the list's own points, which already hold the 7 of the first patch. New ones
    // are appended behind them, and closePatch takes what was added since the last patch: 32
    // points are present at the call, of which 25 count.
    std::vector<uint32_t>& points = list.openPatch();
    points.resize(points.size() + 25, 99u);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.closePatch(patch.valence, patch.cornerType, patch.boundaryOffset));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "A patch with 25 control points and boundary offset 3 cannot be stored!\n");
    // The refusal cuts the points back to those of the stored patch, so the same reference can be
    // filled again for the next attempt.
    EXPECT_EQ(list.openPatch().size(), 7u);
    points.insert(points.end(), patch.controlPoints, patch.controlPoints + patch.controlPointCount);
    ASSERT_TRUE(list.closePatch(patch.valence, patch.cornerType, patch.boundaryOffset));
    expectSamePatches(list, {patch, patch}, "open patch");
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.totalPoints(), 0u);
    EXPECT_EQ(list.begin(), list.end());
}

} // namespace
