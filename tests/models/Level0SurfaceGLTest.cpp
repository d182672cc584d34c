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
#include "models/EvaluatedSurface.h"
#include "models/ModelBFT.h"
#include "models/SurfaceCapture.h"
#include "models/SurfaceResources.h"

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

// Sets whether level 0 is copied for the test's scope.
class Level0Copies {
public:
    explicit Level0Copies(bool on) { EvaluatedSurface::setLevel0FromLevel1(on); }
    ~Level0Copies() { EvaluatedSurface::setLevel0FromLevel1(true); }
};

struct Level0Case {
    std::string name;
    std::unique_ptr<ModelBFT> model;
};

std::vector<Level0Case> level0Cases()
{
    std::vector<Level0Case> cases;
    for (const char* file : {"cube_quad.obj", "teapot.obj", "hand.off", "sphereval5.obj"}) {
        Level0Case c{file, std::unique_ptr<ModelBFT>(new ModelBFT())};
        if (!c.model->load((std::string("content/models/") + file).c_str()))
            c.model.reset();
        cases.push_back(std::move(c));
    }
    const std::vector<TestMesh> creased = TestMeshes::creasedSet();
    for (size_t k = 0; k < creased.size(); k += 5)
        cases.push_back({creased[k].name, loadBFT(creased[k])});
    return cases;
}

}  // namespace

class Level0SurfaceGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(requireGLContext());
        ASSERT_NE(BFTPool::instance(), nullptr);
        if (ModelBFT::activeRoute() != ModelBFT::routeEvaluated || !SurfaceResources::instance()->programs())
            GTEST_SKIP() << "no compute shaders: the instanced route sums level 0 as every level";
        ASSERT_TRUE(capture.init(ModelBFT::routeEvaluated));
    }

    Emitted emitted(ModelBFT& model, bool copied)
    {
        Level0Copies copies(copied);
        Emitted result;
        EXPECT_TRUE(capture.capture(model, 0, result.positions, result.normals));
        return result;
    }

    SurfaceCapture capture;
};

TEST_F(Level0SurfaceGLTest, CopyEqualsTheEvaluatedRows)
{
    for (Level0Case& c : level0Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.model);
        ModelBFT& model = *c.model;
        for (bool creases : {true, false}) {
            model.setCreasesEnabled(creases);
            for (bool withoutSuSh : {false, true}) {
                SCOPED_TRACE(testing::Message() << (creases ? "creases" : "no creases")
                                                << (withoutSuSh ? ", without SuSh" : ", SuSh"));
                model.updateControlPoints(false, withoutSuSh);
                const Emitted copied = emitted(model, true);
                const Emitted evaluated = emitted(model, false);
                ASSERT_EQ(copied.positions.size(), model.getPatches().size() * 3);
                EXPECT_EQ(firstDifference(copied, evaluated), -1);
            }
        }
    }
}

TEST_F(Level0SurfaceGLTest, LimitIsEvaluatedAfterTheCopy)
{
    for (Level0Case& c : level0Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.model);
        ModelBFT& model = *c.model;
        model.updateControlPoints(false, false);
        const Emitted copied = emitted(model, true);
        model.setLimit(true);
        const Emitted limitAfterCopy = emitted(model, true);
        model.setLimit(false);
        const Emitted copiedAgain = emitted(model, true);

        model.releaseEvaluation();
        model.setLimit(true);
        const Emitted limit = emitted(model, false);
        model.setLimit(false);

        EXPECT_NE(firstDifference(copied, limitAfterCopy), -1) << "the limit moves the surface";
        EXPECT_EQ(firstDifference(limitAfterCopy, limit), -1);
        EXPECT_EQ(firstDifference(copied, copiedAgain), -1);
    }
}
