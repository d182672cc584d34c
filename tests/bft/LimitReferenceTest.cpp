// The limit rows against the limit of repeated refinement: for every pattern
// vertex of every patch at level L, the limit rows (shared limit tables where
// ModelRows::tablesExpress says so, the patch's own limit rows elsewhere)
// times the patch's control points must give the limit position and normal
// of the level-(L + 1) vertex at that place of the patch:
//   - always against our CPU refinement to level L + 1 followed by our limit
//     masks (LoopMasks::limitMasks), which holds the composition of masks and
//     rows, the grid order and the sharp rules;
//   - where the rules agree with OpenSubdiv's (no boundary vertex of valence
//     above 7), against Far::PrimvarRefiner::Limit applied to its uniform
//     Loop refinement at level L + 1, the independent reference.
// Positions within 1e-6 of the mesh's bounding box diagonal, normals within
// 0.01 degrees of the normalised cross product of the two tangents.
#include "bft/BasisFunctionGeneratorTriangle.h"
#include "bft/ModelRows.h"
#include "bft/PatchEvaluation.h"
#include "bft/TableLayout.h"
#include "mesh/Model3D.h"
#include "prep/BFTModelData.h"
#include "prep/LoopMasks.h"
#include "prep/LoopRefinement.h"
#include "prep/SharpnessLevel.h"
#include "prep/TestMeshes.h"
#include "prep/TriangleTopology.h"

#include <opensubdiv/far/primvarRefiner.h>
#include "OsdReference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace OpenSubdiv;

constexpr int maxValence = 18;
constexpr int deepestLevel = 4;
constexpr float normalDegrees = 0.01f;

struct Level {
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    SharpnessTags tags;
};

// A surface point: its limit position and unit normal; checked false where
// the reference leaves the normal open.
struct LimitPoint {
    Vec3 position;
    Vec3 normal;
    bool normalChecked = true;
};

Vec3 unit(const Vec3& v)
{
    return v * (1.0f / v.length());
}

// The angle in degrees, from the sine and the cosine in double precision:
// acos alone cannot resolve angles this small.
float degreesBetween(const Vec3& a, const Vec3& b)
{
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
    return float(std::atan2(sine, cosine) * 180.0 / M_PI);
}

const std::vector<float>& limitTable(int level)
{
    static std::map<int, std::vector<float>> cache;
    std::vector<float>& table = cache[level];
    if (table.empty()) {
        unsigned count = 0;
        std::unique_ptr<float[]> values(BasisFunctionGeneratorTriangle().computeLimitTable(maxValence, level, count));
        EXPECT_TRUE(values) << "level " << level;
        if (values)
            table.assign(values.get(), values.get() + count);
    }
    return table;
}

// Points in double precision, so that the reference refinement and masks
// add no rounding of their own worth comparing.
struct Point {
    double x = 0.0, y = 0.0, z = 0.0;
    Point& operator+=(const Point& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    Point operator*(float w) const { return Point{x * w, y * w, z * w}; }
    Vec3 vec() const { return Vec3(float(x), float(y), float(z)); }
};

Point cross(const Point& a, const Point& b)
{
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 unit(const Point& p)
{
    const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return Vec3(float(p.x / length), float(p.y / length), float(p.z / length));
}

// One Loop step of our refinement applied to double points.
class DoublePoints : public LoopStepTarget {
public:
    explicit DoublePoints(const std::vector<Point>& in) : in(in), out(in) {}
    void vertexPoint(uint32_t v, const std::vector<WeightedVertex>& mask) override { out[v] = applyMask(mask, in); }
    void edgePoint(const std::vector<WeightedVertex>& mask) override { out.push_back(applyMask(mask, in)); }
    const std::vector<Point>& in;
    std::vector<Point> out;
};

// Our limit of level `depth` of the coarse mesh: our refinement and our
// limit masks, in double precision.
std::vector<LimitPoint> ourLimit(const TestMesh& mesh, int depth)
{
    std::vector<uint32_t> indices = mesh.indices;
    SharpnessTags tags = mesh.tags;
    std::vector<Point> points;
    for (const Vec3& p : mesh.positions)
        points.push_back(Point{p.x, p.y, p.z});
    for (int step = 0; step < depth; ++step) {
        DoublePoints target(points);
        std::vector<uint32_t> refined;
        SharpnessTags refinedTags;
        EXPECT_TRUE(loopStep(indices, points.size(), true, target, refined, &tags, &refinedTags));
        refinedTags.method = tags.method;
        tags = refinedTags;
        indices.swap(refined);
        points.swap(target.out);
    }
    TriangleTopology topology;
    std::vector<MeshTriangle*> triangles;
    EXPECT_TRUE(topology.buildTopology(indices, triangles));
    std::unique_ptr<SharpnessLevel> sharpness;
    if (!tags.empty())
        sharpness.reset(new SharpnessLevel(tags, triangles, points.size()));
    const LoopMasks masks(true, sharpness && !sharpness->empty() ? sharpness.get() : nullptr);
    std::vector<LimitPoint> limit(points.size());
    LimitMasks limitMasks;
    for (const MeshTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(masks.limitMasks(*t, i, limitMasks));
            LimitPoint& p = limit[t->vertex[i]];
            p.position = applyMask(limitMasks.position, points).vec();
            p.normal = unit(cross(applyMask(limitMasks.tangent1, points), applyMask(limitMasks.tangent2, points)));
        }
    }
    TriangleTopology::deleteTriangles(triangles);
    return limit;
}

// Our number of each OpenSubdiv vertex of the last level: a vertex child
// keeps its parent's number in both; OpenSubdiv numbers the child of edge e
// after the vertex children, V + e, we in order of the edge's first appearance.
std::vector<uint32_t> ourNumbers(const std::vector<Level>& levels, const Far::TopologyRefiner& refiner)
{
    std::vector<uint32_t> numbers;
    for (uint32_t v = 0; v < levels[0].positions.size(); ++v)
        numbers.push_back(v);
    for (size_t j = 0; j + 1 < levels.size(); ++j) {
        const std::vector<uint32_t>& indices = levels[j].indices;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
        for (size_t n = 0; n < indices.size(); ++n) {
            const uint32_t a = indices[n], b = indices[n / 3 * 3 + (n + 1) % 3];
            edges.emplace(std::make_pair(std::min(a, b), std::max(a, b)),
                          uint32_t(levels[j].positions.size() + edges.size()));
        }
        const Far::TopologyLevel& level = refiner.GetLevel(int(j));
        std::vector<uint32_t> next = numbers;
        for (int e = 0; e < level.GetNumEdges(); ++e) {
            const Far::ConstIndexArray ends = level.GetEdgeVertices(e);
            const uint32_t a = numbers[size_t(ends[0])], b = numbers[size_t(ends[1])];
            next.push_back(edges.at(std::make_pair(std::min(a, b), std::max(a, b))));
        }
        numbers.swap(next);
    }
    return numbers;
}

// OpenSubdiv's limit of the last level, in our numbering. Where an interior
// vertex takes the crease or corner rule, its tangents describe one of its
// sectors, chosen by where OpenSubdiv starts its ring: that normal is left
// unchecked (its position is checked).
std::vector<LimitPoint> openSubdivLimit(const std::vector<Level>& levels)
{
    const Level& coarse = levels[0];
    const int depth = int(levels.size()) - 1;
    const std::unique_ptr<Far::TopologyRefiner> refiner(
        createLoopRefiner(coarse.indices, coarse.positions.size(), depth, &coarse.tags, true));
    EXPECT_TRUE(refiner);
    if (!refiner)
        return {};
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (size_t v = 0; v < coarse.positions.size(); ++v)
        points[v] = {coarse.positions[v].x, coarse.positions[v].y, coarse.positions[v].z};
    OsdPoint* source = points.data();
    for (int j = 1; j <= depth; ++j) {
        OsdPoint* target = source + refiner->GetLevel(j - 1).GetNumVertices();
        Far::PrimvarRefiner(*refiner).Interpolate(j, source, target);
        source = target;
    }
    const Far::TopologyLevel& last = refiner->GetLevel(depth);
    const size_t count = size_t(last.GetNumVertices());
    std::vector<OsdPoint> position(count), tangent1(count), tangent2(count);
    Far::PrimvarRefiner(*refiner).Limit(source, position, tangent1, tangent2);
    const std::vector<uint32_t> numbers = ourNumbers(levels, *refiner);
    std::vector<LimitPoint> limit(count);
    for (size_t v = 0; v < count; ++v) {
        LimitPoint& p = limit[numbers[v]];
        p.position = Vec3(position[v].x, position[v].y, position[v].z);
        const Vec3 t1(tangent1[v].x, tangent1[v].y, tangent1[v].z), t2(tangent2[v].x, tangent2[v].y, tangent2[v].z);
        p.normal = unit(cross(t1, t2));
        const Sdc::Crease::Rule rule = last.GetVertexRule(Far::Index(v));
        p.normalChecked = last.IsVertexBoundary(Far::Index(v))
                          || (rule != Sdc::Crease::RULE_CREASE && rule != Sdc::Crease::RULE_CORNER);
    }
    return limit;
}

using Grid = std::array<int, 3>;

// The vertices of the level-(1 + L) mesh on the grid of level-1 triangle t
// (refinement puts the children of triangle x at 4x .. 4x + 3), by grid index.
std::vector<uint32_t> gridVertices(const std::vector<uint32_t>& fineIndices, uint32_t t, Grid corners, int level)
{
    const int s = TableLayout::verticesPerEdge(level);
    std::vector<std::pair<uint32_t, Grid>> current = {{t, corners}};
    for (int step = 0; step < level; ++step) {
        std::vector<std::pair<uint32_t, Grid>> children;
        for (const auto& [parent, g] : current) {
            const int g01 = (g[0] + g[1]) / 2, g12 = (g[1] + g[2]) / 2, g02 = (g[0] + g[2]) / 2;
            const Grid childGrids[4] = {{g[0], g01, g02}, {g[1], g12, g01}, {g[2], g02, g12}, {g01, g12, g02}};
            for (uint32_t c = 0; c < 4; ++c)
                children.push_back({4 * parent + c, childGrids[c]});
        }
        current.swap(children);
    }
    std::vector<uint32_t> at(size_t(s) * s, ~0u);
    for (const auto& [tri, g] : current)
        for (int i = 0; i < 3; ++i)
            at[g[i]] = fineIndices[3 * tri + i];
    return at;
}

struct Counts {
    int compared = 0;         // pattern vertices held against a reference
    int normalsSkipped = 0;   // normals the reference leaves open
    int ownRows = 0;          // patches with limit rows of their own
};

// Every pattern vertex of every patch at level L against the reference limit
// of level L + 1.
void checkLevel(const BFTModelData& data, int L, const std::vector<Level>& levels,
                const std::vector<LimitPoint>& reference, float tolerance, const std::string& name, Counts& counts)
{
    ModelRows own;
    ASSERT_TRUE(own.build(data, L, maxValence, true, true)) << name << " level " << L;
    const std::vector<float>& table = limitTable(L);
    const int rowCount = TableLayout::rowsPerBlock(L);
    const size_t width = size_t(TableLayout::oneRingSize(maxValence));
    const int s = TableLayout::verticesPerEdge(L);
    const std::vector<Vec3>& points = levels[1].positions;
    for (uint32_t t = 0; t < data.patches.size(); ++t) {
        const PatchTriangle& p = data.patches[t];
        const int block = PatchEvaluation::sharedBlockOf(p, maxValence);
        int rot = 0;
        while (levels[1].indices[3 * t + rot] != p.controlPoints[0])
            ++rot;
        Grid corners;
        corners[rot] = 0;
        corners[(rot + 1) % 3] = s - 1;
        corners[(rot + 2) % 3] = s * s - 1;
        const std::vector<uint32_t> at = gridVertices(levels[1 + L].indices, t, corners, L);
        counts.ownRows += own.patchFirst[t] >= 0 ? 1 : 0;
        for (int i = 0; i < s; ++i) {
            for (int j = i; j < s; ++j) {
                const int r = TableLayout::rowIndex(i, j, L);
                const float* rows[3];
                size_t stride = width;
                if (own.patchFirst[t] >= 0) {
                    rows[0] = own.row(t, r);
                    stride = size_t(own.rowStride);
                } else {
                    rows[0] = &table[(size_t(block) * rowCount + size_t(r)) * 3 * width];
                }
                rows[1] = rows[0] + stride;
                rows[2] = rows[0] + 2 * stride;
                Vec3 sums[3] = {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)};
                for (int m = 0; m < 3; ++m) {
                    Point sum;
                    for (uint32_t k = 0; k < p.controlPointCount; ++k) {
                        const Vec3& q = points[p.controlPoints[k]];
                        sum += Point{q.x, q.y, q.z} * rows[m][k];
                    }
                    sums[m] = sum.vec();
                }
                const LimitPoint& expected = reference[at[size_t(i * s + j)]];
                ASSERT_LE((sums[0] - expected.position).length(), tolerance)
                    << name << " patch " << t << " level " << L << " row " << r;
                if (expected.normalChecked) {
                    ASSERT_LE(degreesBetween(cross(sums[1], sums[2]), expected.normal), normalDegrees)
                        << name << " patch " << t << " level " << L << " row " << r;
                }
                counts.normalsSkipped += expected.normalChecked ? 0 : 1;
                ++counts.compared;
            }
        }
    }
}

enum class Reference { ours, openSubdiv };

// Levels 0 to 4 of one mesh against the chosen reference.
void checkMesh(const TestMesh& mesh, Reference reference, Counts& counts)
{
    std::vector<Level> levels = {Level{mesh.indices, mesh.positions, {}, mesh.tags}};
    levels[0].normals.assign(mesh.positions.size(), Vec3(0, 0, 1));
    for (int i = 1; i <= deepestLevel + 1; ++i) {
        levels.push_back(levels.back());
        Level& m = levels.back();
        ASSERT_TRUE(refineOnce(m.indices, m.positions, m.normals, true, &m.tags)) << mesh.name;
    }
    const BFTModelData data = TestMeshes::prepared(mesh);
    ASSERT_EQ(data.level1Indices, levels[1].indices) << mesh.name;
    const float tolerance = 1e-6f * TestMeshes::diagonal(mesh.positions);
    for (int L = 0; L <= deepestLevel; ++L) {
        const std::vector<Level> upTo(levels.begin(), levels.begin() + L + 2);
        const std::vector<LimitPoint> limit =
            reference == Reference::ours ? ourLimit(mesh, L + 1) : openSubdivLimit(upTo);
        ASSERT_EQ(limit.size(), upTo.back().positions.size()) << mesh.name;
        checkLevel(data, L, levels, limit, tolerance, mesh.name, counts);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

void checkMeshes(const std::vector<TestMesh>& meshes, Reference reference, Counts& counts)
{
    for (const TestMesh& mesh : meshes) {
        checkMesh(mesh, reference, counts);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << mesh.name;
    }
}

std::vector<TestMesh> withoutHighBoundaryValences(const std::vector<TestMesh>& meshes)
{
    std::vector<TestMesh> kept;
    for (const TestMesh& mesh : meshes)
        if (TestMeshes::largestBoundaryValence(mesh) <= 7)
            kept.push_back(mesh);
    return kept;
}

} // namespace

// Closed meshes with interior valences 3 to 18, open grids with their
// corners, discs and fans with boundary valences up to 7.
TEST(LimitReference, SmoothMeshesAgreeWithOpenSubdiv)
{
    const std::vector<TestMesh> meshes = withoutHighBoundaryValences(TestMeshes::referenceSet());
    ASSERT_GT(meshes.size(), 5u);
    Counts counts;
    checkMeshes(meshes, Reference::openSubdiv, counts);
    EXPECT_GT(counts.compared, 10000);
    EXPECT_EQ(counts.normalsSkipped, 0);
}

// Sharp and semi-sharp edges and corners, uniform and Chaikin; interior
// crease and corner normals depend on where a ring starts and are held
// against our own masks below.
TEST(LimitReference, CreasedMeshesAgreeWithOpenSubdiv)
{
    const std::vector<TestMesh> meshes = withoutHighBoundaryValences(TestMeshes::creasedSet());
    ASSERT_GT(meshes.size(), 3u);
    Counts counts;
    checkMeshes(meshes, Reference::openSubdiv, counts);
    EXPECT_GT(counts.ownRows, 300);
    EXPECT_LT(counts.normalsSkipped, counts.compared / 10);
}

// Every mesh, boundary vertices of valence above 7 (whose interior edges take
// the crease weights) included, against our refinement and our masks.
TEST(LimitReference, AllMeshesAgreeWithOurRefinementAndMasks)
{
    std::vector<TestMesh> meshes = TestMeshes::referenceSet();
    for (const std::vector<TestMesh>& set :
         {TestMeshes::creaseSet(), TestMeshes::creasedSet(), TestMeshes::creasedWithCreaseWeights()})
        meshes.insert(meshes.end(), set.begin(), set.end());
    Counts counts;
    checkMeshes(meshes, Reference::ours, counts);
    EXPECT_GT(counts.compared, 50000);
}
