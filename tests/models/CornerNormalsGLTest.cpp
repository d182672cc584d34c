// What both routes draw at the corners for good (a vertex of infinite
// sharpness, or where three infinitely sharp or boundary edges meet): every
// face there gets its own normal, at every level 0 to 4.
//   - With the limit, the face's one-sided limit normal, within 0.01 degrees
//     of the per-face tangents of the coarse mesh in double precision
//     (ourFaceCornerLimit, which FaceCornerNormalTest holds against the
//     corner triangles taken hundreds of levels deep and against Bfr);
//     the draw takes them from the level-1 mesh.
//   - Without it, the normal of the face's own corner triangle of the
//     drawn level L, i.e. after L + 1 of our steps (cornerTriangleNormals),
//     and Bfr's normal of the face there at approximation level L + 1
//     (which is that corner triangle's, FaceCornerNormalTest), both within
//     0.01 degrees: one normal blended over the faces fails them all.
// (Bfr at its full approximation level is still degrees from the limit at
// such corners, so the limit is held against the masks instead.)
// Everything else is drawn as without the corner normals: positions bit for
// bit everywhere, and normals bit for bit away from those corners on meshes
// without infinitely sharp edges.

#include "BfrReference.h"
#include "ModelGLTestSupport.h"
#include "bft/TrianglePatternGeometry.h"
#include "mesh/Model3D.h"
#include "SurfaceMesh.h"
#include "gpu/ProgramObject.h"
#include "models/ModelBFT.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/surface/KeptSurface.h"
#include "models/surface/SurfaceCapture.h"
#include "prep/LimitReference.h"
#include "prep/SideFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace ModelGLTestSupport;

namespace {

constexpr double normalDegrees = 0.01;
constexpr float inf = SharpnessTags::infinite;

TestMesh tagged(TestMesh mesh, const std::string& name, const std::vector<uint32_t>& corners)
{
    mesh.name = name;
    for (uint32_t v : corners)
        mesh.tags.corners.push_back({v, inf});
    return mesh;
}

// Per vertex, whether it is a corner for good: an infinite sharpness of its
// own, or three infinitely sharp or boundary edges or more.
std::vector<bool> cornersForGood(const TestMesh& mesh)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t t = 0; t < mesh.triangleCount(); ++t)
        for (int j = 0; j < 3; ++j) {
            const uint32_t a = mesh.indices[3 * t + size_t(j)], b = mesh.indices[3 * t + size_t(j + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<int> edges(mesh.vertexCount(), 0);
    for (const auto& e : uses)
        if (e.second == 1) {
            ++edges[e.first.first];
            ++edges[e.first.second];
        }
    for (const SharpEdge& e : mesh.tags.edges)
        if (e.sharpness >= inf) {
            ++edges[e.a];
            ++edges[e.b];
        }
    std::vector<bool> corners(mesh.vertexCount());
    for (size_t v = 0; v < corners.size(); ++v)
        corners[v] = edges[v] >= 3;
    for (const SharpCorner& c : mesh.tags.corners)
        corners[c.vertex] = corners[c.vertex] || c.sharpness >= inf;
    return corners;
}

// The cube's vertex farthest along (1, 1, 1) times sign: one corner of the
// top face (on the sharp rim: two sharp edges) and one of the bottom face.
uint32_t cubeCorner(const TestMesh& cube, float sign)
{
    uint32_t best = 0;
    for (uint32_t v = 0; v < cube.positions.size(); ++v) {
        const Vec3& p = cube.positions[v];
        const Vec3& b = cube.positions[best];
        if (sign * (p.x + p.y + p.z) > sign * (b.x + b.y + b.z))
            best = v;
    }
    return best;
}

std::vector<TestMesh> fixtures()
{
    const TestMesh cube = SideFixtures::cube(2, false);
    using SideFixtures::grid;
    using SideFixtures::join;
    using SideFixtures::row;
    using SideFixtures::column;
    return {tagged(TestMeshes::bipyramid(4), "octahedron, an apex and a ring vertex", {0, 3}),
            tagged(SideFixtures::cube(2, true), "cube, every rim sharp: three sharp edges at each corner", {}),
            tagged(grid("T", join(row(3, 0, 6), column(3, 3, 6))), "grid, sharp T: three sharp edges inside", {}),
            tagged(TestMeshes::bipyramid(3), "triangular bipyramid, an apex", {0}),
            tagged(TestMeshes::disc(5, false), "boundary corner of five faces", {0}),
            tagged(cube, "cube, sharp top rim, a rim corner and a bottom corner",
                   {cubeCorner(cube, 1.0f), cubeCorner(cube, -1.0f)})};
}

struct Worst {
    double degrees = 0.0;
    int compared = 0;
    std::string where;
};

}  // namespace

class CornerNormalsGLTest : public CaptureRoutesTest {};

TEST_F(CornerNormalsGLTest, EachFaceAtAnInfinitelySharpVertexHasItsOwnNormal)
{
    std::map<std::string, Worst> worst;
    for (TestMesh mesh : fixtures()) {
        ModelBFT::Options with, without;
        without.sideNormals = false;
        std::unique_ptr<ModelBFT> model = loadBFT(mesh, with), plain = loadBFT(mesh, without);
        ASSERT_TRUE(model && plain) << mesh.name;
        // As loaded: centred, and numbered by the reader.
        mesh.indices = model->getMesh()->indices;
        mesh.positions = model->getMesh()->positions;
        mesh.tags = model->getMesh()->sharpness;
        const bool sharpEdges = !mesh.tags.edges.empty();
        const std::vector<bool> cornerForGood = cornersForGood(mesh);
        const std::vector<LimitPoint> limit = ourFaceCornerLimit(mesh.indices, mesh.positions, mesh.tags, 0);
        const double diagonal = TestMeshes::diagonal(mesh.positions);
        const size_t faces = mesh.triangleCount();
        ASSERT_EQ(model->getPatches().size(), 4 * faces) << mesh.name;
        for (bool limitOn : {true, false}) {
            SurfaceSettings settings;
            settings.limit = limitOn;
            settings.suSh = true;
            for (ModelBFT* m : {model.get(), plain.get()})
                m->updateControlPoints(settings, false);
            for (const CaptureRoute& route : routes)
                for (int level : {0, 1, 2, 3, 4}) {
                    SCOPED_TRACE(testing::Message() << mesh.name << ", " << route.name << ", level " << level
                                                    << (limitOn ? ", limit" : ""));
                    std::vector<Vec3> positions, normals, plainPositions, plainNormals;
                    ASSERT_TRUE(route.capture->capture(*model, settings, level, positions, normals));
                    ASSERT_TRUE(route.capture->capture(*plain, settings, level, plainPositions, plainNormals));
                    const BfrReference bfr(mesh.indices, mesh.positions, mesh.tags, level + 1);
                    ASSERT_TRUE(bfr.valid());
                    const TrianglePatternGeometry pattern(level);
                    const size_t rows = size_t(pattern.vertexCount());
                    ASSERT_EQ(positions.size(), rows * 4 * faces);
                    ASSERT_EQ(plainPositions.size(), positions.size());
                    std::vector<bool> atCorner(positions.size(), false);
                    for (size_t p = 0; p < 4 * faces; ++p)
                        for (size_t r = 0; r < rows; ++r) {
                            const float* w = &pattern.barycentrics[3 * r];
                            if (w[0] != 1.0f && w[1] != 1.0f && w[2] != 1.0f)
                                continue;
                            // A pattern corner at a tagged vertex: the face's corner k there.
                            const size_t f = p / 4, drawn = p * rows + r;
                            for (int k = 0; k < 3; ++k) {
                                const uint32_t v = mesh.indices[3 * f + size_t(k)];
                                if (!cornerForGood[v] || (positions[drawn] - mesh.positions[v]).length() > 1e-6 * diagonal)
                                    continue;
                                atCorner[drawn] = true;
                                Vec3 expected;
                                if (limitOn) {
                                    if (!limit[3 * f + size_t(k)].normalChecked)
                                        continue;
                                    expected = limit[3 * f + size_t(k)].normal;
                                } else {
                                    expected = cornerTriangleNormals(mesh.indices, mesh.positions, mesh.tags, f, k,
                                                                     {level + 1})[0];
                                }
                                if (!limitOn) {
                                    BfrPoint theirs;
                                    ASSERT_TRUE(bfr.evaluate(f, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0, theirs));
                                    Worst& b = worst[mesh.name + ", " + route.name + ", no limit, Bfr"];
                                    ++b.compared;
                                    const double d = theirs.normalDefined ? degreesBetween(normals[drawn], theirs.normal) : 0.0;
                                    if (d > b.degrees) {
                                        b.degrees = d;
                                        b.where = "face " + std::to_string(f) + ", level " + std::to_string(level);
                                    }
                                }
                                Worst& w = worst[mesh.name + ", " + route.name + (limitOn ? ", limit" : ", no limit")];
                                ++w.compared;
                                const double d = degreesBetween(normals[drawn], expected);
                                if (d > w.degrees) {
                                    w.degrees = d;
                                    w.where = mesh.name + ", face " + std::to_string(f) + ", level "
                                              + std::to_string(level);
                                }
                            }
                        }
                    size_t positionDiffs = 0, normalDiffs = 0;
                    for (size_t n = 0; n < positions.size(); ++n) {
                        positionDiffs += positions[n] != plainPositions[n] ? 1 : 0;
                        if (!sharpEdges && !atCorner[n])
                            normalDiffs += normals[n] != plainNormals[n] ? 1 : 0;
                    }
                    EXPECT_EQ(positionDiffs, 0u);
                    EXPECT_EQ(normalDiffs, 0u);
                }
        }
    }
    ASSERT_EQ(worst.size(), fixtures().size() * 3 * routes.size());
    for (const auto& entry : worst) {
        std::printf("%-80s %5d face corners  %10.6f deg  %s\n", entry.first.c_str(), entry.second.compared,
                    entry.second.degrees, entry.second.where.c_str());
        EXPECT_LE(entry.second.degrees, normalDegrees) << entry.first << " at " << entry.second.where;
    }
}

// What veltria-export writes (SurfaceMesh over a capture): one vn per distinct
// normal, so a vertex of a mesh without sharp edges whose own sharpness is
// infinite carries one normal per face around it, every other vertex one.
TEST_F(CornerNormalsGLTest, ExportWritesANormalPerFaceAtTheCorners)
{
    const int level = 2;
    const TrianglePatternGeometry pattern(level);
    for (const TestMesh& mesh : fixtures()) {
        if (!mesh.tags.edges.empty())
            continue;
        std::unique_ptr<ModelBFT> model = loadBFT(mesh);
        ASSERT_TRUE(model) << mesh.name;
        size_t extra = 0;
        const std::vector<int> valence = TestMeshes::valences(model->getMesh()->indices, mesh.vertexCount());
        const std::vector<bool> boundary = TestMeshes::boundaryVertices(model->getMesh()->indices, mesh.vertexCount());
        for (const SharpCorner& c : model->getMesh()->sharpness.corners)
            extra += size_t(valence[c.vertex] - (boundary[c.vertex] ? 2 : 1));
        SurfaceSettings settings;
        settings.limit = true;
        settings.suSh = true;
        model->updateControlPoints(settings, false);
        for (const CaptureRoute& route : routes) {
            SCOPED_TRACE(testing::Message() << mesh.name << ", " << route.name);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(route.capture->capture(*model, settings, level, positions, normals));
            SurfaceMesh welded;
            welded.build(positions, normals, size_t(pattern.vertexCount()), pattern.indices);
            EXPECT_EQ(welded.normals.size(), welded.positions.size() + extra);
        }
    }
}

// Only surfaces with corners for good carry the corner normals in their
// drawing programs (built with the side normals); the others draw with the
// programs they had.
TEST_F(CornerNormalsGLTest, DrawingProgramsCarryTheCornerNormalsOnlyWithCorners)
{
    const struct {
        TestMesh mesh;
        bool corners, sides;
    } cases[] = {{tagged(TestMeshes::bipyramid(4), "octahedron, a corner", {0}), true, false},
                 {TestMeshes::bipyramid(4), false, false},
                 {SideFixtures::cube(2, false), false, true},
                 {SideFixtures::cube(2, true), true, true}};
    for (const auto& c : cases) {
        std::unique_ptr<ModelBFT> model = loadBFT(c.mesh);
        ASSERT_TRUE(model) << c.mesh.name;
        KeptSurface* kept = model->getSurface(SurfaceSettings());
        ASSERT_NE(kept, nullptr);
        std::vector<std::pair<const char*, const ProgramObject*>> programs = {
            {"instanced", kept->getInstanced().drawingProgram()}};
        if (routes.size() > 1)
            programs.push_back({"evaluated", kept->getEvaluated().drawingProgram()});
        for (const auto& program : programs) {
            SCOPED_TRACE(testing::Message() << c.mesh.name << ", " << program.first);
            ASSERT_NE(program.second, nullptr);
            EXPECT_EQ(program.second->getUniformLocation("CornerSampler") >= 0, c.corners);
            EXPECT_EQ(program.second->getUniformLocation("SideTurnSampler") >= 0, c.corners || c.sides);
        }
    }
}
