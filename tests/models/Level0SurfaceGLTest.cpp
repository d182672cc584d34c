// The level-0 surface of the evaluated route, copied from the level-1
// vertices, against the full evaluation of its rows (the weighted sums every
// other level takes): catalogue meshes and creased meshes, SuSh on and off,
// the sharpness tags followed and not, must give the same bits, positions and
// normals, as the drawing program emits them. With the limit on, level 0 is
// evaluated: switched on after a copy and off again, the same model gives the
// limit surface of a fresh evaluation and then the copy again, bit for bit.
// The copy is drawn as the level-1 mesh, and shows the pattern draw's picture.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "bft/BFTPool.h"
#include "models/surface/EvaluatedSurface.h"
#include "mesh/Model3D.h"
#include "models/ModelBFT.h"
#include "models/surface/KeptSurface.h"
#include "models/surface/SurfaceCapture.h"
#include "models/surface/SurfaceResources.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ModelGLTestSupport;

namespace {

struct Emitted {
    std::vector<Vec3> positions, normals;
};

// Index of the first vertex whose position or normal differs in any bit; -1
// when all agree (and the counts do).
long firstDifference(const Emitted& a, const Emitted& b)
{
    if (a.positions.size() != b.positions.size() || a.normals.size() != b.normals.size())
        return 0;
    for (size_t v = 0; v < a.positions.size(); ++v)
        if (std::memcmp(&a.positions[v], &b.positions[v], sizeof(Vec3)) != 0
            || std::memcmp(&a.normals[v], &b.normals[v], sizeof(Vec3)) != 0)
            return long(v);
    return -1;
}

// The same mesh twice: [0] copies level 0 from the level-1 vertices, [1]
// evaluates it like every other level.
struct Level0Case {
    std::string name;
    std::unique_ptr<ModelBFT> models[2];
};

ModelBFT::Options level0Options(bool copied)
{
    ModelBFT::Options options;
    options.level0FromLevel1 = copied;
    return options;
}

std::vector<Level0Case> level0Cases()
{
    std::vector<Level0Case> cases;
    for (const char* file : {"cube_quad.obj", "teapot.obj", "hand.off", "sphereval5.obj"}) {
        Level0Case c;
        c.name = file;
        for (int k = 0; k < 2; ++k) {
            c.models[k].reset(new ModelBFT(level0Options(k == 0)));
            if (!c.models[k]->load((std::string("content/models/") + file).c_str()))
                c.models[k].reset();
        }
        cases.push_back(std::move(c));
    }
    const std::vector<TestMesh> creased = TestMeshes::creasedSet();
    for (size_t k = 0; k < creased.size(); k += 5) {
        Level0Case c;
        c.name = creased[k].name;
        for (int m = 0; m < 2; ++m)
            c.models[m] = loadBFT(creased[k], level0Options(m == 0));
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

class Level0SurfaceGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_NE(BFTPool::instance(), nullptr);
        if (ModelBFT::availableRoute(ModelBFT::routeEvaluated) != ModelBFT::routeEvaluated || !SurfaceResources::instance()->programs())
            GTEST_SKIP() << "no compute shaders: the instanced route sums level 0 as every level";
        ASSERT_TRUE(capture.init(ModelBFT::routeEvaluated));
    }

    Emitted emitted(ModelBFT& model, const SurfaceSettings& settings)
    {
        Emitted result;
        EXPECT_TRUE(capture.capture(model, settings, 0, result.positions, result.normals));
        return result;
    }

    SurfaceCapture capture;
};

TEST_F(Level0SurfaceGLTest, CopyEqualsTheEvaluatedRows)
{
    for (Level0Case& c : level0Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.models[0] && c.models[1]);
        for (bool creases : {true, false}) {
            for (bool withoutSuSh : {false, true}) {
                SCOPED_TRACE(testing::Message() << (creases ? "creases" : "no creases")
                                                << (withoutSuSh ? ", without SuSh" : ", SuSh"));
                SurfaceSettings settings;
                settings.creases = creases;
                settings.suSh = !withoutSuSh;
                Emitted results[2];
                for (int k = 0; k < 2; ++k) {
                    c.models[k]->updateControlPoints(settings, false);
                    results[k] = emitted(*c.models[k], settings);
                }
                ASSERT_EQ(results[0].positions.size(), c.models[0]->getPatches().size() * 3);
                EXPECT_EQ(firstDifference(results[0], results[1]), -1);
            }
        }
    }
}

TEST_F(Level0SurfaceGLTest, LimitIsEvaluatedAfterTheCopy)
{
    for (Level0Case& c : level0Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.models[0] && c.models[1]);
        SurfaceSettings off, limitOn;
        off.suSh = limitOn.suSh = true;
        limitOn.limit = true;
        ModelBFT& model = *c.models[0];
        model.updateControlPoints(off, false);
        const Emitted copied = emitted(model, off);
        const Emitted limitAfterCopy = emitted(model, limitOn);
        const Emitted copiedAgain = emitted(model, off);

        ModelBFT& evaluating = *c.models[1];
        evaluating.updateControlPoints(off, false);
        const Emitted limit = emitted(evaluating, limitOn);

        EXPECT_NE(firstDifference(copied, limitAfterCopy), -1) << "the limit moves the surface";
        EXPECT_EQ(firstDifference(limitAfterCopy, limit), -1);
        EXPECT_EQ(firstDifference(copied, copiedAgain), -1);
    }
}

// The copied level 0 is drawn as the level-1 mesh, one indexed draw; the
// evaluated one through the pattern. Lit, with the depth test and back faces
// culled (a corner order turned against the pattern's would show the far
// side or nothing), both pictures must agree in every pixel.
TEST_F(Level0SurfaceGLTest, MeshDrawShowsThePatternDrawsPicture)
{
    const int size = 96;
    for (Level0Case& c : level0Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.models[0] && c.models[1]);
        ViewSettings settings;
        settings.geometryKind = ViewSettings::GeometryBFT;
        settings.setLevel(0);
        settings.creases = false;
        const std::vector<Vec3>& positions = c.models[0]->getMesh()->positions;
        Vec3 low = positions[0], high = positions[0];
        for (const Vec3& p : positions) {
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const Vec3 centre = (low + high) * 0.5f;
        const float radius = 0.6f * distance(low, high);
        std::vector<unsigned char> pictures[2];
        for (int k = 0; k < 2; ++k) {
            ModelBFT& model = *c.models[k];
            model.draw(0.0f, false, 0, 0.5f, false, &settings);  // the passes, into the window
            OffscreenTarget target(size);
            ASSERT_TRUE(target.complete());
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-radius, radius, -radius, radius, -4.0f * radius, 4.0f * radius);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
            glRotatef(25.0f, 0.0f, 1.0f, 0.0f);
            glTranslatef(-centre.x, -centre.y, -centre.z);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            model.draw(0.0f, false, 0, 0.5f, false, &settings);
            pictures[k] = target.read(3);
            glDisable(GL_CULL_FACE);
            glDisable(GL_DEPTH_TEST);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        const SurfaceSettings key = SurfaceSettings::of(settings);
        EvaluatedSurface& copied = c.models[0]->getSurface(key)->getEvaluated();
        EvaluatedSurface& evaluated = c.models[1]->getSurface(key)->getEvaluated();
        EXPECT_TRUE(copied.drawsLevel1Mesh(copied.drawingProgram(), 0, false));
        EXPECT_FALSE(evaluated.drawsLevel1Mesh(evaluated.drawingProgram(), 0, false));
        size_t lit = 0, differing = 0;
        for (size_t p = 0; p < pictures[0].size(); p += 3) {
            lit += pictures[0][p] | pictures[0][p + 1] | pictures[0][p + 2] ? 1 : 0;
            differing += std::memcmp(&pictures[0][p], &pictures[1][p], 3) != 0 ? 1 : 0;
        }
        EXPECT_GT(lit, size_t(size * size / 20));
        EXPECT_EQ(differing, 0u);
    }
}
