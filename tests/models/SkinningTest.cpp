#include "FakeModel.h"
#include "models/AnimationRegistry.h"
#include "models/Bone.h"
#include "models/Skeleton.h"
#include "models/SkinningData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Vec3 apply(const Mat4& m, const Vec3& p)
{
    return Vec3(m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
                m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
                m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3));
}

void expectNear(const Vec3& a, const Vec3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void expectMatrixNear(const Mat4& a, const Mat4& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// The box spans y from 0 to 4, so the segment length is 1 and a vertex's
// height equals its position along the bone chain in segment lengths.
struct BindingCase {
    float y;
    float weight;
    float bone;
    float boneCount;
};

const BindingCase bindingCases[] = {
    {0.0f, 1.0f, 0.0f, 1.0f},    // bottom of the box: first bone alone
    {0.25f, 1.0f, 0.0f, 1.0f},   // below the middle of the first bone
    {0.5f, 1.0f, 0.0f, 2.0f},    // middle of the first bone: all its weight
    {1.0f, 0.5f, 0.0f, 2.0f},    // halfway between the middles of bones 0 and 1
    {2.25f, 0.25f, 1.0f, 2.0f},  // a quarter of the way from bone 2's middle back to bone 1's
    {3.5f, 1.0f, 3.0f, 1.0f},    // middle of the last bone
    {4.0f, 1.0f, 3.0f, 1.0f},    // top of the box: last bone alone
};

}  // namespace

TEST(SkinningDataTest, BindsEachVertexToItsNeighbouringBones)
{
    std::vector<Vec3> points;
    for (const BindingCase& c : bindingCases)
        points.push_back(Vec3(0.5f, c.y, -0.5f));
    FakeModel model(points);
    SkinningData data;
    ASSERT_TRUE(data.build(&model));
    ASSERT_EQ(data.getVertexCount(), int(points.size()));
    ASSERT_EQ(data.getBoneCount(), 4);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "y = " << bindingCases[i].y);
        const float* w = data.getWeights() + 4 * i;
        const float* b = data.getBoneIndices() + 4 * i;
        EXPECT_FLOAT_EQ(w[0], bindingCases[i].weight);
        EXPECT_FLOAT_EQ(w[0] + w[1], 1.0f);
        EXPECT_EQ(w[2], 0.0f);
        EXPECT_EQ(w[3], 0.0f);
        EXPECT_EQ(b[0], bindingCases[i].bone);
        EXPECT_EQ(b[1], bindingCases[i].bone + 1.0f);
        EXPECT_EQ(data.getBoneCounts()[i], bindingCases[i].boneCount);
        EXPECT_EQ(data.getVertexIds()[i], float(i));
    }
}

TEST(SkinningDataTest, FlatModelFollowsTheFirstBone)
{
    FakeModel model({Vec3(-1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 2.0f), Vec3(0.0f, 0.0f, 1.0f)});
    SkinningData data;
    ASSERT_TRUE(data.build(&model));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.getWeights()[4 * i], 1.0f);
        EXPECT_EQ(data.getBoneIndices()[4 * i], 0.0f);
        EXPECT_EQ(data.getBoneCounts()[i], 1.0f);
    }
}

TEST(SkinningDataTest, SkeletonIsAChainAlongTheBoxHeight)
{
    FakeModel model({Vec3(-1.0f, -2.0f, 0.0f), Vec3(1.0f, 6.0f, 2.0f)});
    SkinningData data;
    ASSERT_TRUE(data.build(&model));
    const std::vector<Bone*>& bones = data.getSkeleton()->getBones();
    ASSERT_EQ(bones.size(), 4u);
    EXPECT_EQ(data.getSkeleton()->getRoot(), bones[0]);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(bones[k]->id, k + 1);
        EXPECT_FLOAT_EQ(bones[k]->length, 2.0f);
        EXPECT_EQ(bones[k]->parent, k == 0 ? nullptr : bones[k - 1]);
        EXPECT_EQ(bones[k]->firstChild, k == 3 ? nullptr : bones[k + 1]);
    }
    // The root stands on the centre of the bottom face of the box.
    EXPECT_EQ(apply(bones[0]->localMatrix, Vec3()), Vec3(0.0f, -2.0f, 1.0f));
}

TEST(SkinningDataTest, TimeZeroLeavesEverySkinMatrixIdentity)
{
    FakeModel model({Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 3.0f, 1.0f)});
    SkinningData data;
    ASSERT_TRUE(data.build(&model));
    data.update(0.0f);
    data.computeMatrices();
    for (const Mat4& m : data.getBoneMatrixList())
        expectMatrixNear(m, Mat4(), 1e-6f);
}

// The pose at time t: bones 1 and 3 turn by 10 sin(3.0001 t) degrees about
// their own joints, bones 2 and 4 are carried rigidly by their parents.
TEST(SkinningDataTest, PoseRotatesAboutTheJoints)
{
    FakeModel model({Vec3(-1.0f, 0.0f, -1.0f), Vec3(1.0f, 8.0f, 1.0f)});
    SkinningData data;
    ASSERT_TRUE(data.build(&model));
    const float t = 0.4f;
    data.update(t);
    data.computeMatrices();
    const std::vector<Mat4>& m = data.getBoneMatrixList();

    const Vec3 joints[4] = {Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(0, 4, 0), Vec3(0, 6, 0)};
    expectNear(apply(m[0], joints[0]), joints[0], 1e-5f);  // the root turns about its base
    expectMatrixNear(m[1], m[0], 1e-5f);                   // bone 2 does not turn itself
    expectNear(apply(m[2], joints[2]), apply(m[1], joints[2]), 1e-5f);  // joint 3 carried by bone 2
    expectMatrixNear(m[3], m[2], 1e-5f);

    // The turn angle of bone 1, read from the trace of its rotation. The axis
    // (sin t/2, -sin t/2, cos t/2) is longer than 1 and enters the quaternion
    // unnormalised, so the half angle h becomes atan(|axis| tan h).
    const float halfAngle = 10.0f * std::sin(3.0001f * t) * float(M_PI) / 360.0f;
    const float axisLength = std::sqrt(1.0f + std::pow(std::sin(t / 2.0f), 2.0f));
    const float expected = 2.0f * std::fabs(std::atan(axisLength * std::tan(halfAngle)));
    const float trace = m[0].at(0, 0) + m[0].at(1, 1) + m[0].at(2, 2);
    EXPECT_NEAR(std::acos((trace - 1.0f) / 2.0f), expected, 1e-4f);
    // Bone 3 turns by the same angle again on top of its parent's rotation.
    const Mat4 relative = [&] {
        Mat4 inverse = m[1];
        inverse.invert();
        return inverse * m[2];
    }();
    const float relativeTrace = relative.at(0, 0) + relative.at(1, 1) + relative.at(2, 2);
    EXPECT_NEAR(std::acos((relativeTrace - 1.0f) / 2.0f), expected, 1e-4f);
}

// One entry per geometry: the models of one mesh share it, a mesh of the
// same vertex count with other positions never does.
struct RegistryCase {
    const char* name;
    std::vector<Vec3> points;
    bool sharesWithFirst;
};

TEST(AnimationRegistryTest, SharesOneEntryPerGeometry)
{
    AnimationRegistry* registry = AnimationRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    const std::vector<Vec3> first = {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 5, 0), Vec3(2, 1, 1)};
    FakeModel firstModel(first);
    SkinningData* data = registry->lookup(&firstModel);
    ASSERT_NE(data, nullptr);
    const RegistryCase cases[] = {
        {"the same mesh again", first, true},
        {"same vertex count, other positions", {Vec3(0, 0, 0), Vec3(0, 9, 0), Vec3(1, 1, 0), Vec3(1, 2, 0), Vec3(3, 1, 1)},
         false},
        {"same vertex count, one position moved",
         {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(1, 5, 0), Vec3(2, 1, 2)}, false},
        {"other vertex count", {Vec3(0, 0, 0), Vec3(0, 9, 0)}, false},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModel model(c.points);
        SkinningData* found = registry->lookup(&model);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found == data, c.sharesWithFirst);
        EXPECT_EQ(registry->lookup(&model), found) << "asked again";
    }
    EXPECT_EQ(registry->lookup(nullptr), nullptr);
}

// Two meshes of five vertices, 4 and 8 high: each skeleton splits its own
// height, so each mesh bends at its own joints (a quarter of its height apart).
TEST(AnimationRegistryTest, MeshesOfEqualVertexCountBendAtTheirOwnJoints)
{
    AnimationRegistry* registry = AnimationRegistry::getInstance();
    const float heights[2] = {4.0f, 8.0f};
    for (float height : heights) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        FakeModel model({Vec3(-1, 10, -1), Vec3(1, 10 + height, 1), Vec3(0, 10 + height / 2, 0), Vec3(0, 11, 0),
                         Vec3(0.5f, 10 + height / 4, 0)});
        SkinningData* data = registry->lookup(&model);
        ASSERT_NE(data, nullptr);
        data->update(0.4f);
        data->computeMatrices();
        const std::vector<Mat4>& m = data->getBoneMatrixList();
        const Vec3 root(0, 10, 0), joint3(0, 10 + height / 2, 0);
        expectNear(apply(m[0], root), root, 1e-5f);  // the root turns about the mesh's bottom
        expectNear(apply(m[2], joint3), apply(m[1], joint3), 1e-5f);  // bone 3 turns about half the height
        // The vertex at a quarter of the height lies between the middles of
        // bones 1 and 2, with equal weights.
        EXPECT_FLOAT_EQ(data->getWeights()[4 * 4], 0.5f);
        EXPECT_EQ(data->getBoneIndices()[4 * 4], 0.0f);
    }
}
