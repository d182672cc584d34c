// One normal per side of every infinitely sharp edge: both routes (the
// evaluated one where compute shaders run, and the instanced one) take the
// positions of the surface and the normals of the side surface (the mesh
// opened along those edges).
//   - With and without the limit (SuSh or not), at every vertex of an opened
//     edge each patch's normal lies within the cone of its own side's
//     triangles and nearer to that side than to the other: a single normal
//     blended across the fold lies halfway and fails.
//   - Both routes draw their frames with the side normals built into the
//     drawing program where a side surface exists, and without them
//     elsewhere (they would only slow the draw of a mesh without sharp
//     edges).
//   - A mesh with texture coordinates and sharp edges draws both on both
//     routes without a GL error: the texture coordinates of the surface
//     with side normals are those of the surface without, bit for bit (the
//     units of the side data and of the texture coordinates once collided
//     on the instanced route, and its draw failed).
//   - At the limit, the positions are those of the surface without side
//     normals bit for bit, and the normals those of the opened mesh's own
//     limit surface at the same patch and pattern vertex.

#include "ModelGLTestSupport.h"
#include "prep/SideFixtures.h"
#include "prep/UvFixtures.h"
#include "SurfaceMesh.h"
#include "bft/TrianglePatternGeometry.h"
#include "mesh/Model3D.h"
#include "gpu/ProgramObject.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/surface/InstancedSurface.h"
#include "models/surface/KeptSurface.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "models/surface/SurfaceResources.h"
#include "prep/refine/SideSplit.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ModelGLTestSupport;

namespace {

struct Emitted {
    std::vector<Vec3> positions, normals;
    std::vector<float> texCoords;  // two per vertex
};

struct SideCase {
    std::string name;
    std::unique_ptr<ModelBFT> model;
    // Every side's faces are flat up to its sharp edges: every normal lies
    // in its side's cone (else a tenth may not, where softened edges meet
    // the sharp ones).
    bool flatSides = false;
    bool textured = false;
};

ModelBFT::Options withSideNormals(bool on)
{
    ModelBFT::Options options;
    options.sideNormals = on;
    return options;
}

std::unique_ptr<ModelBFT> loadFile(const char* path, bool sideNormals)
{
    std::unique_ptr<ModelBFT> model(new ModelBFT(withSideNormals(sideNormals)));
    return model->load(path) ? std::move(model) : nullptr;
}

// The cube of one atlas square per face (UvFixtures) with its twelve edges
// infinitely sharp: a side per face, each with its own texture square.
std::unique_ptr<ModelBFT> loadSharpAtlasCube(bool sideNormals)
{
    const std::string tags = "t crease 24/1/0 0 1 2 3 4 5 6 7 0 2 1 3 4 6 5 7 0 4 1 5 2 6 3 7 10\n";
    std::unique_ptr<Model3D> mesh(new Model3D());
    if (!UvFixtures::loadObj(UvFixtures::atlasCubeObj() + tags, *mesh) || mesh->sharpness.edges.size() != 12
        || mesh->texCoords.empty())
        return nullptr;
    std::unique_ptr<ModelBFT> model(new ModelBFT(withSideNormals(sideNormals)));
    return model->adopt(mesh.release(), "sharp atlas cube") ? std::move(model) : nullptr;
}

float angleBetween(const Vec3& a, const Vec3& b)
{
    const float c = dot(a.normalized(), b.normalized());
    return std::acos(std::max(-1.0f, std::min(1.0f, c))) * 180.0f / 3.14159265f;
}

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return cross(b - a, c - a).normalized();
}

struct PositionKey {
    uint32_t bits[3];
    bool operator<(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) < 0; }
};

PositionKey keyOf(const Vec3& p)
{
    PositionKey key;
    std::memcpy(key.bits, &p, sizeof(key.bits));
    return key;
}

// The fold test of one emitted surface: the number of vertex copies checked
// and of those whose normal is not on its own side.
struct FoldCount {
    int checked = 0;
    int wrong = 0;
};

// The fold test: at every position (of two sides) where the surface with side normals
// (sides) emits copies with different normals, the copies fall into sides
// by those normals; each side's triangles (of the patches whose copy is on
// that side) span a cone around their mean normal. Each copy's normal in e
// (the same patches and positions) must lie within its own side's cone and
// nearer to its own side's mean than to any other's. The cone gets 25
// degrees of slack: normals of a level-(L + 1) vertex (SuSh or recomputed)
// lag the turn of a side's own faces near a corner of the side; a normal
// blended across a fold of 90 degrees lies 45 degrees from each side.
constexpr float coneSlack = 25.0f;

FoldCount countFolds(const Emitted& sides, const Emitted& e, int level)
{
    const TrianglePatternGeometry pattern(level);
    const std::vector<uint32_t> triangles = SurfaceMesh::stripTriangles(pattern.indices);
    const size_t rows = size_t(pattern.vertexCount());
    const size_t patches = sides.positions.size() / rows;
    // Per position, per side (the normal's bits): the copies and their triangles' normals.
    struct Side {
        std::vector<size_t> copies;
        std::vector<Vec3> faces;
    };
    std::map<PositionKey, std::map<PositionKey, Side>> around;
    for (size_t p = 0; p < patches; ++p)
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const size_t v[3] = {p * rows + triangles[t], p * rows + triangles[t + 1], p * rows + triangles[t + 2]};
            const Vec3 n = faceNormal(sides.positions[v[0]], sides.positions[v[1]], sides.positions[v[2]]);
            for (size_t k : v) {
                Side& side = around[keyOf(sides.positions[k])][keyOf(sides.normals[k])];
                side.copies.push_back(k);
                side.faces.push_back(n);
            }
        }
    FoldCount count;
    for (const auto& vertex : around) {
        // Where three sides or more meet (the corners of a pocket), a side's
        // faces wrap around the corner and its mean says little: only the
        // folds of two sides are checked.
        if (vertex.second.size() != 2)
            continue;
        std::vector<Vec3> means;
        std::vector<float> spreads;
        for (const auto& side : vertex.second) {
            Vec3 sum(0.0f, 0.0f, 0.0f);
            for (const Vec3& f : side.second.faces)
                sum += f;
            means.push_back(sum.normalized());
            float spread = 0.0f;
            for (const Vec3& f : side.second.faces)
                spread = std::max(spread, angleBetween(means.back(), f));
            spreads.push_back(spread);
        }
        size_t own = 0;
        for (const auto& side : vertex.second) {
            for (size_t copy : side.second.copies) {
                const Vec3& n = e.normals[copy];
                bool onItsSide = angleBetween(n, means[own]) <= spreads[own] + coneSlack;
                for (size_t other = 0; other < means.size(); ++other)
                    onItsSide = onItsSide && (other == own || angleBetween(n, means[own]) < angleBetween(n, means[other]));
                ++count.checked;
                count.wrong += onItsSide ? 0 : 1;
            }
            ++own;
        }
    }
    return count;
}

}  // namespace

class SideNormalsGLTest : public CaptureRoutesTest {
protected:
    Emitted emitted(ModelBFT& model, SurfaceCapture& capture, int level, bool limit, bool suSh)
    {
        Emitted result;
        SurfaceSettings settings;
        settings.limit = limit;
        settings.suSh = suSh;
        model.updateControlPoints(settings, false);
        EXPECT_TRUE(capture.capture(model, settings, level, result.positions, result.normals, &result.texCoords));
        return result;
    }

    std::vector<SideCase> cases(bool sideNormals)
    {
        std::vector<SideCase> list;
        list.push_back({"cube, sharp top rim", loadBFT(SideFixtures::cube(2, false), withSideNormals(sideNormals)),
                        true, false});
        list.push_back({"machined block", loadFile("content/creases/machined_block.obj", sideNormals)});
        list.push_back({"atlas cube, every edge sharp", loadSharpAtlasCube(sideNormals), true, true});
        return list;
    }
};

TEST_F(SideNormalsGLTest, EachSideOfAFoldKeepsItsOwnNormal)
{
    std::vector<SideCase> sides = cases(true);
    std::vector<SideCase> plain = cases(false);
    for (size_t k = 0; k < sides.size(); ++k) {
        ASSERT_TRUE(sides[k].model && plain[k].model) << sides[k].name;
        for (CaptureRoute& route : routes)
            for (int level : {1, 2})
            for (int setting = 0; setting < 3; ++setting) {
                const bool suSh = setting == 1, limit = setting == 2;
                SCOPED_TRACE(testing::Message() << sides[k].name << ", " << route.name << ", level " << level
                                                << (suSh ? ", SuSh" : limit ? ", limit" : ""));
                SurfaceCapture& capture = *route.capture;
                const Emitted withSides = emitted(*sides[k].model, capture, level, limit, suSh);
                const FoldCount folds = countFolds(withSides, withSides, level);
                EXPECT_GT(folds.checked, 0);
                // The block's softened (semi-sharp) edges meet its sharp
                // ones: there a side's own faces fold too, and its cone does
                // not hold every normal of the side; the cubes' sides are
                // smooth up to the rims.
                if (sides[k].flatSides)
                    EXPECT_EQ(folds.wrong, 0) << "of " << folds.checked;
                else
                    EXPECT_LT(folds.wrong, folds.checked / 10) << "of " << folds.checked;
                // The single blended normal of the surface without sides
                // lies across every fold.
                const Emitted plainEmitted = emitted(*plain[k].model, capture, level, limit, suSh);
                const FoldCount blended = countFolds(withSides, plainEmitted, level);
                EXPECT_EQ(blended.checked, folds.checked);
                EXPECT_GT(blended.wrong, blended.checked / 2);
            }
    }
}

TEST_F(SideNormalsGLTest, LimitNormalsAreTheOpenedMeshsOwnAndPositionsStay)
{
    std::vector<SideCase> plain = cases(false);
    std::vector<SideCase> sides = cases(true);
    // And every creased test mesh that opens.
    for (const TestMesh& mesh : TestMeshes::creasedSet()) {
        std::unique_ptr<ModelBFT> probe = loadBFT(mesh, withSideNormals(false));
        if (!probe || !SideSplit::open(*probe->getMesh()))
            continue;
        plain.push_back({mesh.name, std::move(probe)});
        sides.push_back({mesh.name, loadBFT(mesh, withSideNormals(true))});
    }
    for (size_t k = 0; k < sides.size(); ++k) {
        ASSERT_TRUE(sides[k].model && plain[k].model) << sides[k].name;
        ModelBFT& model = *sides[k].model;
        ASSERT_NE(model.getSideMesh(), nullptr) << "creases on: the side surface is built";
        std::unique_ptr<Model3D> opened = SideSplit::open(*model.getMesh());
        ASSERT_TRUE(opened);
        // Alone, with the faces at its corners for good drawn with their own
        // normals, as the model draws those of the mesh's.
        ModelBFT alone(withSideNormals(true));
        ASSERT_TRUE(alone.adopt(opened.release(), "opened"));
        ASSERT_EQ(alone.getPatches().size(), model.getPatches().size());
        for (CaptureRoute& route : routes)
            for (int level : {0, 2}) {
                SCOPED_TRACE(testing::Message() << sides[k].name << ", " << route.name << ", level " << level);
                SurfaceCapture& capture = *route.capture;
                const Emitted withSides = emitted(model, capture, level, true, true);
                const Emitted without = emitted(*plain[k].model, capture, level, true, true);
                const Emitted reference = emitted(alone, capture, level, true, true);
                ASSERT_EQ(withSides.positions.size(), without.positions.size());
                ASSERT_EQ(withSides.positions.size(), reference.positions.size());
                EXPECT_EQ(std::memcmp(withSides.positions.data(), without.positions.data(),
                                      withSides.positions.size() * sizeof(Vec3)),
                          0);
                // The opened mesh alone turns its patches' corners its own way:
                // its vertex at the same point of the same patch is found by
                // position (it is centred once more when adopted, so positions
                // may move by a rounding of the centre) and the unit normals are
                // compared within 1e-6.
                const size_t rows = size_t(TrianglePatternGeometry(level).vertexCount());
                float largest = 0.0f, farthest = 0.0f;
                size_t differing = 0;
                for (size_t v = 0; v < withSides.normals.size(); ++v) {
                    const size_t first = v - v % rows;
                    size_t nearest = first;
                    for (size_t r = first; r < first + rows; ++r)
                        if (distance(reference.positions[r], withSides.positions[v])
                            < distance(reference.positions[nearest], withSides.positions[v]))
                            nearest = r;
                    farthest = std::max(farthest, distance(reference.positions[nearest], withSides.positions[v]));
                    const Vec3 step = withSides.normals[v].normalized() - reference.normals[nearest].normalized();
                    largest = std::max(largest, step.length());
                    differing += std::memcmp(&withSides.normals[v], &without.normals[v], sizeof(Vec3)) != 0 ? 1 : 0;
                }
                EXPECT_LE(farthest, 1e-6f * diagonal(withSides.positions));
                EXPECT_LE(largest, 1e-6f);
                EXPECT_GT(differing, size_t(0)) << "the sides change some normals";
            }
    }
}

TEST_F(SideNormalsGLTest, FramesBuildTheSideNormalsOnlyWithSides)
{
    std::vector<SideCase> sides = cases(true);
    std::vector<SideCase> plain = cases(false);
    SurfaceSettings settings;
    for (size_t k = 0; k < sides.size(); ++k)
        for (bool withSides : {true, false}) {
            SCOPED_TRACE(testing::Message() << sides[k].name << (withSides ? ", side normals" : ", one normal"));
            ModelBFT* model = (withSides ? sides[k] : plain[k]).model.get();
            ASSERT_NE(model, nullptr);
            KeptSurface* kept = model->getSurface(settings);
            ASSERT_NE(kept, nullptr);
            std::vector<std::pair<const char*, const ProgramObject*>> programs = {
                {"instanced", kept->getInstanced().drawingProgram()}};
            if (routes.size() > 1)
                programs.push_back({"evaluated", kept->getEvaluated().drawingProgram()});
            for (const auto& program : programs) {
                ASSERT_NE(program.second, nullptr) << program.first;
                // The side samplers are active only where the side normals are compiled in.
                EXPECT_EQ(program.second->getUniformLocation("SideTurnSampler") >= 0, withSides) << program.first;
            }
        }
}

TEST_F(SideNormalsGLTest, TextureCoordinatesStayBesideTheSideNormals)
{
    std::vector<SideCase> sides = cases(true);
    std::vector<SideCase> plain = cases(false);
    for (size_t k = 0; k < sides.size(); ++k) {
        if (!sides[k].textured)
            continue;
        ASSERT_TRUE(sides[k].model && plain[k].model) << sides[k].name;
        for (CaptureRoute& route : routes)
            for (bool limit : {false, true}) {
                SCOPED_TRACE(testing::Message() << sides[k].name << ", " << route.name << (limit ? ", limit" : ""));
                while (glGetError() != GL_NO_ERROR) {
                }
                const Emitted withSides = emitted(*sides[k].model, *route.capture, 2, limit, true);
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
                const Emitted without = emitted(*plain[k].model, *route.capture, 2, limit, true);
                ASSERT_EQ(withSides.texCoords.size(), without.texCoords.size());
                ASSERT_EQ(withSides.texCoords.size(), 2 * withSides.positions.size());
                EXPECT_EQ(std::memcmp(withSides.texCoords.data(), without.texCoords.data(),
                                      withSides.texCoords.size() * sizeof(float)),
                          0);
                // The atlas squares lie inside (0, 1) and apart: texture
                // coordinates were drawn, not left at zero.
                size_t inside = 0;
                for (float c : withSides.texCoords)
                    inside += c > 0.0f && c < 1.0f ? 1 : 0;
                EXPECT_EQ(inside, withSides.texCoords.size());
                // And the side normals came out with them.
                const FoldCount folds = countFolds(withSides, withSides, 2);
                EXPECT_GT(folds.checked, 0);
                EXPECT_EQ(folds.wrong, 0) << "of " << folds.checked;
                const FoldCount blended = countFolds(withSides, without, 2);
                EXPECT_GT(blended.wrong, blended.checked / 2);
            }
    }
}
