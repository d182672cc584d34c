// What the surface program emits on each route (evaluated by a compute shader
// and fetched, or summed per pattern vertex), recorded by transform feedback
// with identity matrices, against independent references: at every level L
// the pattern vertices are the vertices of the coarse mesh refined L + 1 times
// on the CPU, and the vertices of OpenSubdiv's uniform Loop refinement at
// level L + 1 (with the same sharpness tags, on the creased meshes).
// Vertices shared by neighbouring patches must come out bit-identical, and
// the two routes must agree.

#include "GLTestContext.h"
#include "OsdReference.h"
#include "SurfaceMesh.h"
#include "bft/TrianglePatternGeometry.h"
#include "ModelGLTestSupport.h"
#include "bft/BFTPool.h"
#include "bft/BasisFunctionTable.h"
#include "bft/TableLayout.h"
#include "mesh/Model3D.h"
#include "models/surface/ControlPoints.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "prep/TriangleTopology.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

using namespace ModelGLTestSupport;
using namespace OpenSubdiv;

namespace {

struct SurfaceCase {
    TestMesh mesh;
    // No boundary vertex above valence 7: there the crease weights apply,
    // which OpenSubdiv does not use.
    bool withoutCreases;
};

std::vector<SurfaceCase> surfaceCases()
{
    std::vector<SurfaceCase> cases;
    for (int k : {3, 5, 7, 12, 18})
        cases.push_back({TestMeshes::closedDisc(k), true});
    cases.push_back({TestMeshes::torus(4, 3), true});
    cases.push_back({TestMeshes::singleTriangle(), true});
    cases.push_back({TestMeshes::grid(2, 2), true});
    cases.push_back({TestMeshes::disc(4, false), true});
    cases.push_back({TestMeshes::disc(9, false), false});
    cases.push_back({TestMeshes::disc(9, true), true});
    cases.push_back({TestMeshes::creasePair(7, 5), false});
    for (const TestMesh& mesh : TestMeshes::creaseSet())
        cases.push_back({mesh, false});
    for (const TestMesh& mesh : TestMeshes::creasedSet())
        cases.push_back({mesh, true});
    for (const TestMesh& mesh : TestMeshes::creasedWithCreaseWeights())
        cases.push_back({mesh, false});
    return cases;
}

// Level-1 mesh of the model's coarse mesh, refined on the CPU.
CpuMesh level1Of(const ModelBFT& model)
{
    CpuMesh mesh = copyOf(*model.getMesh());
    refine(mesh, 1);
    return mesh;
}


std::vector<Vec3> openSubdivVertices(const Model3D& mesh, int levels)
{
    std::unique_ptr<Far::TopologyRefiner> refiner(
        createLoopRefiner(mesh.indices, mesh.positions.size(), levels, &mesh.sharpness));
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < mesh.positions.size(); ++v)
        points[v] = OsdPoint{mesh.positions[v].x, mesh.positions[v].y, mesh.positions[v].z};
    OsdPoint* source = points.data();
    for (int level = 1; level <= levels; ++level) {
        OsdPoint* destination = source + refiner->GetLevel(level - 1).GetNumVertices();
        Far::PrimvarRefiner(*refiner).Interpolate(level, source, destination);
        source = destination;
    }
    std::vector<Vec3> result;
    for (int v = 0; v < refiner->GetLevel(levels).GetNumVertices(); ++v)
        result.push_back(Vec3(source[v].x, source[v].y, source[v].z));
    return result;
}

// Nearest-point lookup in a hash grid of cell size h (searching the 27 cells around).
class PointGrid {
public:
    PointGrid(const std::vector<Vec3>& points, float cell) : points(points), cell(cell)
    {
        for (size_t i = 0; i < points.size(); ++i)
            cells[key(points[i], 0, 0, 0)].push_back(i);
    }
    float nearestDistance(const Vec3& p) const
    {
        float best = INFINITY;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto found = cells.find(key(p, dx, dy, dz));
                    if (found == cells.end())
                        continue;
                    for (size_t i : found->second)
                        best = std::min(best, distance(points[i], p));
                }
        return best;
    }

private:
    long long key(const Vec3& p, int dx, int dy, int dz) const
    {
        const long long x = (long long)std::floor(p.x / cell) + dx;
        const long long y = (long long)std::floor(p.y / cell) + dy;
        const long long z = (long long)std::floor(p.z / cell) + dz;
        return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL);
    }
    const std::vector<Vec3>& points;
    float cell;
    std::unordered_map<long long, std::vector<size_t>> cells;
};

bool sameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// OpenSubdiv's uniform refinement of the coarse mesh to the given level, in
// the numbering of our CPU refinement (vertex children keep their parent's
// number; OpenSubdiv numbers the child of edge e V + e, we in order of the
// edge's first appearance).
std::vector<Vec3> openSubdivInOurNumbering(const Model3D& coarse, int levels)
{
    std::unique_ptr<Far::TopologyRefiner> refiner(
        createLoopRefiner(coarse.indices, coarse.positions.size(), levels, &coarse.sharpness));
    const std::vector<Vec3> theirs = openSubdivVertices(coarse, levels);
    std::vector<uint32_t> numbers;
    for (uint32_t v = 0; v < coarse.positions.size(); ++v)
        numbers.push_back(v);
    CpuMesh ours = copyOf(coarse);
    for (int level = 0; level < levels; ++level) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
        for (size_t n = 0; n < ours.indices.size(); ++n) {
            const uint32_t a = ours.indices[n], b = ours.indices[n / 3 * 3 + (n + 1) % 3];
            edges.emplace(std::make_pair(std::min(a, b), std::max(a, b)),
                          uint32_t(ours.positions.size() + edges.size()));
        }
        const Far::TopologyLevel& parent = refiner->GetLevel(level);
        for (int e = 0; e < parent.GetNumEdges(); ++e) {
            const Far::ConstIndexArray ends = parent.GetEdgeVertices(e);
            const uint32_t a = numbers[size_t(ends[0])], b = numbers[size_t(ends[1])];
            numbers.push_back(edges.at(std::make_pair(std::min(a, b), std::max(a, b))));
        }
        refine(ours, 1);
    }
    std::vector<Vec3> result(theirs.size());
    for (size_t v = 0; v < theirs.size(); ++v)
        result[numbers[v]] = theirs[v];
    return result;
}

}  // namespace

class SurfaceGLTest : public testing::TestWithParam<ModelBFT::SurfaceRoute> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_NE(BFTPool::instance(), nullptr);
        ASSERT_TRUE(capture.init(GetParam()));
    }
    SurfaceCapture capture;
};

INSTANTIATE_TEST_SUITE_P(Routes, SurfaceGLTest,
                         testing::Values(ModelBFT::routeEvaluated, ModelBFT::routeInstanced),
                         [](const testing::TestParamInfo<ModelBFT::SurfaceRoute>& info) {
                             return std::string(info.param == ModelBFT::routeEvaluated ? "Evaluated" : "Instanced");
                         });

// Pattern vertex r of patch p against the CPU-refined vertex behind it (the
// patches the shared tables cannot express read rows of their own), and
// every copy of a vertex that several patches emit bit-identical to the
// first.
TEST_P(SurfaceGLTest, EmittedVerticesEqualRepeatedCpuRefinement)
{
    float largestSeam = 0.0f;  // relative to the mesh size
    for (const SurfaceCase& c : surfaceCases()) {
        SCOPED_TRACE(c.mesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(c.mesh);
        ASSERT_TRUE(model);
        const SurfaceSettings surface;  // the tags followed, SuSh off, not at the limit
        ControlPoints* points = model->getControlPoints(surface);
        ASSERT_NE(points, nullptr);
        points->capture(true);
        points->stepSuSh();
        const CpuMesh level1 = level1Of(*model);
        for (int level = 0; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, surface, level, positions, normals));
            CpuMesh refined = level1;
            ASSERT_TRUE(refine(refined, level));
            const std::vector<uint32_t> map = patternVertexMap(level1.indices, model->getPatches(),
                                                               refined.indices, level);
            ASSERT_EQ(map.size(), positions.size());
            const float tolerance = 1e-6f * diagonal(refined.positions);

            float error = 0.0f;
            std::vector<int> firstCopy(refined.positions.size(), -1);
            for (size_t e = 0; e < map.size(); ++e) {
                error = std::max(error, distance(positions[e], refined.positions[map[e]]));
                int& first = firstCopy[map[e]];
                if (first < 0)
                    first = int(e);
                else if (!sameBits(positions[size_t(first)], positions[e]))
                    largestSeam = std::max(largestSeam, distance(positions[size_t(first)], positions[e]) /
                                                            diagonal(refined.positions));
            }
            EXPECT_LE(error, tolerance);
        }
    }
    RecordProperty("largestSeamDifference", std::to_string(largestSeam));
    std::printf("Largest difference between copies of a shared vertex, relative to the mesh size: %g\n",
                largestSeam);
    EXPECT_EQ(largestSeam, 0.0f);
}

TEST_P(SurfaceGLTest, EmittedVerticesMatchOpenSubdiv)
{
    for (const SurfaceCase& c : surfaceCases()) {
        if (!c.withoutCreases || c.mesh.triangleCount() == 1)
            continue;  // a lone triangle's middle child has no table block
        SCOPED_TRACE(c.mesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(c.mesh);
        ASSERT_TRUE(model);
        const SurfaceSettings surface;  // the tags followed, SuSh off, not at the limit
        ControlPoints* points = model->getControlPoints(surface);
        ASSERT_NE(points, nullptr);
        points->capture(true);
        points->stepSuSh();
        for (int level = 0; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, surface, level, positions, normals));
            const std::vector<Vec3> reference = openSubdivVertices(*model->getMesh(), level + 1);
            const float tolerance = 2e-5f * diagonal(reference);
            PointGrid grid(reference, 4.0f * tolerance);
            float error = 0.0f;
            for (const Vec3& p : positions)
                error = std::max(error, grid.nearestDistance(p));
            EXPECT_LE(error, tolerance);
            // Every reference vertex is emitted too.
            PointGrid emitted(positions, 4.0f * tolerance);
            float missing = 0.0f;
            for (const Vec3& p : reference)
                missing = std::max(missing, emitted.nearestDistance(p));
            EXPECT_LE(missing, tolerance);
        }
    }
}

// On the creased meshes, every pattern vertex against OpenSubdiv's vertex of
// the same place, with the same tags, within 1e-6 of the mesh's size.
TEST_P(SurfaceGLTest, CreasedSurfacesEqualOpenSubdivVertexByVertex)
{
    for (const TestMesh& mesh : TestMeshes::creasedSet()) {
        SCOPED_TRACE(mesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(mesh);
        ASSERT_TRUE(model);
        const SurfaceSettings surface;  // the tags followed, SuSh off, not at the limit
        ControlPoints* points = model->getControlPoints(surface);
        ASSERT_NE(points, nullptr);
        points->capture(true);
        points->stepSuSh();
        const CpuMesh level1 = level1Of(*model);
        for (int level = 0; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, surface, level, positions, normals));
            CpuMesh refined = level1;
            ASSERT_TRUE(refine(refined, level));
            const std::vector<uint32_t> map = patternVertexMap(level1.indices, model->getPatches(),
                                                               refined.indices, level);
            const std::vector<Vec3> reference = openSubdivInOurNumbering(*model->getMesh(), level + 1);
            ASSERT_EQ(reference.size(), refined.positions.size());
            ASSERT_EQ(map.size(), positions.size());
            float error = 0.0f;
            for (size_t e = 0; e < map.size(); ++e)
                error = std::max(error, distance(positions[e], reference[map[e]]));
            EXPECT_LE(error, 1e-6f * diagonal(reference));
        }
    }
}

// The crease setting: with the tags off the surface is exactly that of the
// untagged mesh, with them on again it is the creased one.
TEST_P(SurfaceGLTest, CreasesSwitchedOffGiveTheSmoothSurface)
{
    const TestMesh tagged = TestMeshes::creasedSet()[3];  // a loop of sharpness 2.5
    TestMesh plain = tagged;
    plain.tags = SharpnessTags();
    std::unique_ptr<ModelBFT> model = loadBFT(tagged);
    std::unique_ptr<ModelBFT> smooth = loadBFT(plain);
    ASSERT_TRUE(model && smooth);
    SurfaceSettings surface;
    surface.suSh = true;
    smooth->updateControlPoints(surface, false);
    for (bool on : {false, true, false}) {
        surface.creases = on;
        model->updateControlPoints(surface, false);
        for (int level : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (on ? " creases on" : " creases off"));
            std::vector<Vec3> positions[2], normals[2];
            ASSERT_TRUE(capture.capture(*model, surface, level, positions[0], normals[0]));
            ASSERT_TRUE(capture.capture(*smooth, surface, level, positions[1], normals[1]));
            ASSERT_EQ(positions[0].size(), positions[1].size());
            float largest = 0.0f;
            for (size_t v = 0; v < positions[0].size(); ++v)
                largest = std::max(largest, distance(positions[0][v], positions[1][v]));
            if (on)
                EXPECT_GT(largest, 1e-3f * diagonal(positions[1]));
            else
                EXPECT_EQ(largest, 0.0f);
        }
    }
}

// One mesh moved far from the origin and scaled: the GPU computes relative to
// the mesh's centre, so the surface, put back to the mesh's own coordinates,
// equals the refinement of the mesh at the origin, moved and scaled the same
// way, within 1e-6 of its size. The base positions lie on a 1/1024 grid, so
// the moved positions are exactly the moved base positions.
struct PlacementCase {
    const char* name;
    Vec3 offset;
    float scale;
};

TEST_P(SurfaceGLTest, MovedAndScaledMeshesKeepTheirPrecision)
{
    TestMesh base = TestMeshes::torus(4, 3);
    for (Vec3& p : base.positions)
        p = Vec3(std::round(p.x * 1024.0f), std::round(p.y * 1024.0f), std::round(p.z * 1024.0f)) * (1.0f / 1024.0f);
    CpuMesh level1{base.indices, base.positions, std::vector<Vec3>(base.positions.size()), SharpnessTags()};
    ASSERT_TRUE(refine(level1, 1));
    const PlacementCase cases[] = {
        {"at the origin", Vec3(0, 0, 0), 1.0f},
        {"moved", Vec3(1000, -500, 200), 1.0f},
        {"small", Vec3(0, 0, 0), 0.001f},
        {"large", Vec3(0, 0, 0), 1000.0f},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMesh placed = base;
        placed.name = std::string("placed ") + c.name;
        for (Vec3& p : placed.positions)
            p = p * c.scale + c.offset;
        std::unique_ptr<ModelBFT> model = loadBFT(placed);
        ASSERT_TRUE(model);
        const Vec3 origin = model->getMesh()->origin;
        SurfaceSettings surface;
        surface.suSh = true;
        model->updateControlPoints(surface, false);
        for (int level = 0; level <= 2; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, surface, level, positions, normals));
            CpuMesh refined = level1;
            ASSERT_TRUE(refine(refined, level));
            const std::vector<uint32_t> map = patternVertexMap(level1.indices, model->getPatches(),
                                                               refined.indices, level);
            ASSERT_EQ(map.size(), positions.size());
            const double size = double(diagonal(refined.positions)) * c.scale;
            double error = 0.0;
            for (size_t e = 0; e < map.size(); ++e) {
                const Vec3& q = positions[e];
                const Vec3& r = refined.positions[map[e]];
                const double d[3] = {double(q.x) + origin.x - (double(r.x) * c.scale + c.offset.x),
                                     double(q.y) + origin.y - (double(r.y) * c.scale + c.offset.y),
                                     double(q.z) + origin.z - (double(r.z) * c.scale + c.offset.z)};
                error = std::max(error, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
            }
            EXPECT_LE(error, 1e-6 * size);
        }
    }
}

// What veltria-export writes for a closed mesh: after welding bit-equal
// positions no edge is left open, and there are as many vertices as the CPU
// refinement has.
TEST_P(SurfaceGLTest, ClosedMeshesWeldWithoutOpenEdges)
{
    std::vector<TestMesh> closed = {TestMeshes::closedDisc(3), TestMeshes::closedDisc(18), TestMeshes::torus(4, 3)};
    for (const TestMesh& mesh : TestMeshes::creasedSet())
        if (TestMeshes::largestBoundaryValence(mesh) == 0)
            closed.push_back(mesh);
    for (const TestMesh& mesh : closed) {
        SCOPED_TRACE(mesh.name);
        std::unique_ptr<ModelBFT> model = loadBFT(mesh);
        ASSERT_TRUE(model);
        const SurfaceSettings surface;  // SuSh off
        model->updateControlPoints(surface, false);
        for (int level : {1, 4}) {
            std::vector<Vec3> positions, normals;
            ASSERT_TRUE(capture.capture(*model, surface, level, positions, normals));
            const TrianglePatternGeometry pattern(level);
            SurfaceMesh surface;
            surface.build(positions, normals, size_t(pattern.vertexCount()), pattern.indices);
            CpuMesh refined = copyOf(*model->getMesh());
            ASSERT_TRUE(refine(refined, level + 1));
            EXPECT_EQ(surface.openEdges, 0u) << "level " << level;
            EXPECT_EQ(surface.positions.size(), refined.positions.size()) << "level " << level;
            EXPECT_EQ(surface.triangles.size(), refined.indices.size()) << "level " << level;
        }
    }
}

// The evaluated route against the instanced reference, vertex for vertex, on
// every level and both normal routes of the first step.
TEST(SurfaceRoutesGLTest, RoutesAgree)
{
    ASSERT_TRUE(requireGLContext());
    ASSERT_NE(BFTPool::instance(), nullptr);
    SurfaceCapture evaluated, instanced;
    ASSERT_TRUE(evaluated.init(ModelBFT::routeEvaluated));
    ASSERT_TRUE(instanced.init(ModelBFT::routeInstanced));
    for (const SurfaceCase& c : surfaceCases()) {
        SCOPED_TRACE(c.mesh.name);
        // The instanced route keeps one normal per vertex along infinitely
        // sharp edges: the routes are compared with that on both.
        ModelBFT::Options oneNormal;
        oneNormal.sideNormals = false;
        std::unique_ptr<ModelBFT> model = loadBFT(c.mesh, oneNormal);
        ASSERT_TRUE(model);
        for (bool withoutSuSh : {false, true}) {
            SurfaceSettings surface;
            surface.suSh = !withoutSuSh;
            model->updateControlPoints(surface, false);
            for (int level = 0; level <= 4; ++level) {
                SCOPED_TRACE(testing::Message() << "level " << level << (withoutSuSh ? " without SuSh" : ""));
                std::vector<Vec3> positions[2], normals[2];
                ASSERT_TRUE(evaluated.capture(*model, surface, level, positions[0], normals[0]));
                ASSERT_TRUE(instanced.capture(*model, surface, level, positions[1], normals[1]));
                ASSERT_EQ(positions[0].size(), positions[1].size());
                const float scale = diagonal(positions[1]);
                float positionError = 0.0f, normalError = 0.0f;
                for (size_t v = 0; v < positions[0].size(); ++v) {
                    positionError = std::max(positionError, distance(positions[0][v], positions[1][v]));
                    normalError = std::max(normalError, distance(normals[0][v], normals[1][v]));
                }
                EXPECT_LE(positionError, 1e-6f * scale);
                EXPECT_LE(normalError, 1e-6f);
            }
        }
    }
}
