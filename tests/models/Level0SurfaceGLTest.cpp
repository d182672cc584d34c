// The level-0 surface of the evaluated route, copied from the level-1
// vertices, against the full evaluation of its rows (the weighted sums every
// other level takes): catalogue meshes and creased meshes, SuSh on and off,
// the sharpness tags followed and not, must give the same bits, positions and
// normals, as the drawing program emits them. With the limit on, level 0 is
// evaluated: switched on after a copy and off again, the same model gives the
// limit surface of a fresh evaluation and then the copy again, bit for bit.

#include "GLTestContext.h"
#include "ModelGLTestSupport.h"
#include "bft/BFTPool.h"
#include "models/surface/EvaluatedSurface.h"
#include "models/ModelBFT.h"
#include "models/surface/SurfaceCapture.h"
#include "models/surface/SurfaceResources.h"

#include <gtest/gtest.h>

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
