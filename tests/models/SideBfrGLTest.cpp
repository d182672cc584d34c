// What both routes draw with side normals at the limit, held
// against OpenSubdiv's Bfr: every pattern vertex of every patch (level-1
// triangle t = 4 f + k of coarse face f, in the order of refinedFacePoints)
// lies at some (u, v) of coarse face f, at every level 0 to 4. The patch's
// turn (which of its corners the pattern's c0 is) is found by the positions
// of its corners (Bfr is evaluated at every other point once), then each position
// must be within 1e-6 of the bounding-box diagonal of Bfr's limit and each
// normal within 0.01 degrees of Bfr's one-sided normal Du x Dv of face f.
// Vertices known to differ are named and skipped: corners (Bfr's normal
// there is its 10-level approximation, or Du and Dv are parallel; each
// face's own normal there is checked in CornerNormalsGLTest), side
// corners (a copy on a fold with a semi-sharp edge of its side: a corner of
// the opened mesh until the sharpness runs out, Bfr's approximation again),
// darts, and copies of boundary vertices of valence above 7, whose interior
// edges take the crease weights where OpenSubdiv's do not (crease weights).
// Copies whose side has more than seven edges follow their vertex's rule
// and are compared.

#include "BfrReference.h"
#include "ModelGLTestSupport.h"
#include "bft/TrianglePatternGeometry.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "prep/scheme/LoopScheme.h"
#include "prep/SideFixtures.h"
#include "prep/refine/SideSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ModelGLTestSupport;

namespace {

constexpr double normalDegrees = 0.01;
constexpr double positionFraction = 1e-6;

double degrees(const Vec3& a, const Vec3& b)
{
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double radians = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ax * bx + ay * by + az * bz);
    return radians * 180.0 / 3.14159265358979323846;
}

// Why a coarse vertex's copy (of the opened mesh, one per side) is skipped,
// or "" when it is compared.
std::vector<std::string> skippedCopies(const Model3D& mesh, const Model3D& opened, const std::vector<uint32_t>& source)
{
    const size_t count = mesh.positions.size();
    std::vector<int> sharpEdges(count, 0);
    std::vector<float> vertexSharpness(count, 0.0f);
    for (const SharpEdge& e : mesh.sharpness.edges)
        if (e.sharpness >= SharpnessTags::infinite) {
            ++sharpEdges[e.a];
            ++sharpEdges[e.b];
        }
    for (const SharpCorner& c : mesh.sharpness.corners)
        vertexSharpness[c.vertex] = c.sharpness;
    const std::vector<bool> boundary = TestMeshes::boundaryVertices(mesh.indices, count);
    const std::vector<int> valence = TestMeshes::valences(mesh.indices, count);
    const std::vector<bool> sideBoundary = TestMeshes::boundaryVertices(opened.indices, opened.positions.size());
    // A copy on the opened mesh's boundary with a tagged edge or corner
    // (sharp or semi-sharp) is a corner of its side: a semi-sharp edge
    // meeting a fold makes the copy a corner until its sharpness runs out.
    std::vector<bool> openedTagged(opened.positions.size(), false);
    for (const SharpEdge& e : opened.sharpness.edges)
        if (e.sharpness > 0.0f)
            openedTagged[e.a] = openedTagged[e.b] = true;
    for (const SharpCorner& c : opened.sharpness.corners)
        if (c.sharpness > 0.0f)
            openedTagged[c.vertex] = true;
    std::vector<std::string> why(opened.positions.size());
    for (size_t c = 0; c < why.size(); ++c) {
        const uint32_t v = source[c];
        const VertexRule rule = vertexRule(vertexSharpness[v], sharpEdges[v]);
        if (rule == VertexRule::corner || (boundary[v] && (sharpEdges[v] > 0 || vertexSharpness[v] > 0.0f)))
            why[c] = "corner";
        else if (rule == VertexRule::dart && !boundary[v])
            why[c] = "dart";
        else if (sideBoundary[c] && openedTagged[c])
            why[c] = "side corner";
        else if (boundary[v] && valence[v] > 7)
            why[c] = "crease weights";
    }
    return why;
}

struct Figures {
    double degrees = 0.0, distance = 0.0;  // distance in units of the diagonal
    int compared = 0;
    std::string where;
};

}  // namespace

class SideBfrGLTest : public CaptureRoutesTest {};

TEST_F(SideBfrGLTest, DrawnLimitMatchesBfrPerFaceSide)
{
    ModelBFT::Options options;
    options.sideNormals = true;
    std::vector<std::pair<std::string, std::unique_ptr<ModelBFT>>> models;
    models.emplace_back("cube, sharp top rim", loadBFT(SideFixtures::cube(2, false), options));
    // An interior crease whose sides have 4 and 8 faces: the copy of 8 faces
    // keeps the crease's weights (its rule), not a boundary's.
    models.emplace_back("disc crease 4/8", loadBFT(SideFixtures::discCrease(12, 4), options));
    // A chain that ends in a dart opens up to the dart (a slit dart).
    using SideFixtures::column;
    using SideFixtures::row;
    models.emplace_back("row and dart chain",
                        loadBFT(SideFixtures::grid("row and dart", SideFixtures::join(row(3, 0, 6), column(3, 3, 5))),
                                options));
    {
        // Two vertices of infinite sharpness, on the rim (with its two sharp
        // edges) and at the bottom (none): their faces take their own normals
        // there, and every other point must stay where it was.
        TestMesh cube = SideFixtures::cube(2, false);
        const auto along = [&](uint32_t v) { return cube.positions[v].x + cube.positions[v].y + cube.positions[v].z; };
        uint32_t top = 0, bottom = 0;
        for (uint32_t v = 0; v < cube.positions.size(); ++v) {
            top = along(v) > along(top) ? v : top;
            bottom = along(v) < along(bottom) ? v : bottom;
        }
        cube.tags.corners = {{top, SharpnessTags::infinite}, {bottom, SharpnessTags::infinite}};
        models.emplace_back("cube, sharp top rim, two corners", loadBFT(cube, options));
    }
    {
        std::unique_ptr<ModelBFT> block(new ModelBFT(options));
        models.emplace_back("machined block",
                            block->load("content/creases/machined_block.obj") ? std::move(block) : nullptr);
    }
    for (const TestMesh& mesh : TestMeshes::creasedSet()) {
        std::unique_ptr<ModelBFT> model = loadBFT(mesh, options);
        if (model && SideSplit::open(*model->getMesh()))
            models.emplace_back(mesh.name, std::move(model));
    }
    std::map<std::string, Figures> worst;
    for (auto& named : models) {
        ASSERT_TRUE(named.second) << named.first;
        ModelBFT& model = *named.second;
        const Model3D& mesh = *model.getMesh();
        std::vector<uint32_t> source;
        const std::unique_ptr<Model3D> opened = SideSplit::open(mesh, &source);
        ASSERT_TRUE(opened) << named.first;
        const std::vector<std::string> why = skippedCopies(mesh, *opened, source);
        const BfrReference bfr(mesh.indices, mesh.positions, mesh.sharpness);
        ASSERT_TRUE(bfr.valid()) << named.first;
        const size_t faces = mesh.indices.size() / 3;
        const std::vector<BfrFacePoint> at = refinedFacePoints(faces, 1);
        ASSERT_EQ(model.getPatches().size(), 4 * faces) << named.first;
        const double diagonal = TestMeshes::diagonal(mesh.positions);
        SurfaceSettings limit;
        limit.limit = true;
        limit.suSh = true;
        model.updateControlPoints(limit, false);
        for (const CaptureRoute& route : routes)
            for (int level : {0, 1, 2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << named.first << ", " << route.name << ", level " << level);
                std::vector<Vec3> positions, normals;
                ASSERT_TRUE(route.capture->capture(model, limit, level, positions, normals));
                const TrianglePatternGeometry pattern(level);
                const size_t rows = size_t(pattern.vertexCount());
                ASSERT_EQ(positions.size(), rows * 4 * faces);
                for (size_t p = 0; p < 4 * faces; ++p) {
                    const size_t face = at[3 * p].face;
                    // The pattern's corners in (u, v) of the coarse face, for
                    // each turn and mirror of the patch; the one whose corners
                    // lie nearest to the drawn ones is the patch's.
                    auto uvOf = [&](int turn, size_t r) {
                        double u = 0.0, v = 0.0;
                        for (int k = 0; k < 3; ++k) {
                            const int corner = turn < 3 ? (k + turn) % 3 : (turn - k + 3) % 3;
                            const BfrFacePoint& c = at[3 * p + size_t(corner)];
                            u += pattern.barycentrics[3 * r + k] * c.u;
                            v += pattern.barycentrics[3 * r + k] * c.v;
                        }
                        return std::make_pair(u, v);
                    };
                    int bestTurn = 0;
                    double bestError = 1e300;
                    for (int turn = 0; turn < 6; ++turn) {
                        double error = 0.0;
                        for (size_t r = 0; r < rows; ++r) {
                            const float* w = &pattern.barycentrics[3 * r];
                            if (w[0] != 1.0f && w[1] != 1.0f && w[2] != 1.0f)
                                continue;
                            const std::pair<double, double> uv = uvOf(turn, r);
                            BfrPoint point;
                            ASSERT_TRUE(bfr.evaluate(face, uv.first, uv.second, point));
                            error = std::max(error, double((point.position - positions[p * rows + r]).length()));
                        }
                        if (error < bestError) {
                            bestError = error;
                            bestTurn = turn;
                        }
                    }
                    std::vector<BfrPoint> best(rows);
                    std::vector<std::pair<double, double>> bestUv(rows);
                    for (size_t r = 0; r < rows; ++r) {
                        bestUv[r] = uvOf(bestTurn, r);
                        ASSERT_TRUE(bfr.evaluate(face, bestUv[r].first, bestUv[r].second, best[r]));
                    }
                    for (size_t r = 0; r < rows; ++r) {
                        const double u = bestUv[r].first, v = bestUv[r].second;
                        int cornerOf = -1;
                        if (u == 0.0 && v == 0.0)
                            cornerOf = 0;
                        else if (u == 1.0 && v == 0.0)
                            cornerOf = 1;
                        else if (u == 0.0 && v == 1.0)
                            cornerOf = 2;
                        std::string kind = "edge or face point";
                        if (cornerOf >= 0) {
                            const uint32_t copy = opened->indices[3 * face + size_t(cornerOf)];
                            kind = why[copy].empty() ? "coarse vertex" : why[copy];
                        }
                        if (!best[r].normalDefined)
                            kind = "corner";
                        Figures& w = worst[kind + ", level " + std::to_string(level) + ", " + route.name];
                        const size_t drawn = p * rows + r;
                        const double distance = double((best[r].position - positions[drawn]).length()) / diagonal;
                        w.distance = std::max(w.distance, distance);
                        ++w.compared;
                        const double d = degrees(normals[drawn], best[r].normal);
                        if (d > w.degrees) {
                            w.degrees = d;
                            w.where = named.first + ", face " + std::to_string(face) + " (" + std::to_string(u) + ", "
                                      + std::to_string(v) + ")";
                        }
                    }
                }
            }
    }
    for (const auto& entry : worst) {
        std::printf("%-40s %6d  %10.6f deg  %8.2e diag  %s\n", entry.first.c_str(), entry.second.compared,
                    entry.second.degrees, entry.second.distance, entry.second.where.c_str());
        if (entry.first.rfind("corner", 0) == 0 || entry.first.rfind("side corner", 0) == 0
            || entry.first.rfind("dart", 0) == 0
            || entry.first.rfind("crease weights", 0) == 0)
            continue;
        EXPECT_LE(entry.second.degrees, normalDegrees) << entry.first << " at " << entry.second.where;
        EXPECT_LE(entry.second.distance, positionFraction) << entry.first;
    }
}
