#include "framework/Mat4.h"
#include "framework/Vec3.h"
#include "framework/Vec4.h"

#include <gtest/gtest.h>

namespace {

void expectMatrix(const Mat4& actual, const float (&expected)[16], float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

TEST(Vec3Test, NormalizeScalesToUnitLengthAndLeavesZeroAlone)
{
    Vec3 v(3.0f, 0.0f, 4.0f);
    v.normalize();
    EXPECT_EQ(v, Vec3(0.6f, 0.0f, 0.8f));

    Vec3 zero;
    zero.normalize();
    EXPECT_EQ(zero, Vec3(0.0f, 0.0f, 0.0f));
}

TEST(Vec3Test, TransformPointDividesByW)
{
    Mat4 m = Mat4::translation(2.0f, 4.0f, 6.0f);
    m.m[15] = 2.0f;
    m.m[3] = 1.0f;  // w' = x + 2
    EXPECT_EQ(Vec3(2.0f, 0.0f, 0.0f).transformPoint(m), Vec3(1.0f, 1.0f, 1.5f));
}

TEST(Mat4Test, ProductAppliesRightOperandFirst)
{
    const Mat4 t = Mat4::translation(1.0f, 2.0f, 3.0f);
    const Mat4 r = Vec4::quaternionFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 90.0f).toRotationMatrix();
    // Rotating (1, 0, 0) gives (0, 1, 0); moving it then gives (1, 3, 3).
    // The other order would give (-2, 2, 3).
    const Vec3 p = Vec3(1.0f, 0.0f, 0.0f).transformPoint(t * r);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 3.0f, 1e-6f);
    EXPECT_NEAR(p.z, 3.0f, 1e-6f);
}

TEST(Mat4Test, InverseOfTranslationIsOppositeTranslation)
{
    Mat4 m = Mat4::translation(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(m.invert());
    const Mat4 expected = Mat4::translation(-1.0f, -2.0f, -3.0f);
    expectMatrix(m, expected.m, 0.0f);
}

TEST(Mat4Test, InverseNeedingRowSwapsTimesMatrixIsIdentity)
{
    // Zero in the first diagonal slot forces a row exchange at once.
    const Mat4 a(0, 2, 1, 0, 3, 1, 0, 1, 1, 0, 4, 2, 2, 1, 1, 5);
    Mat4 inverse = a;
    ASSERT_TRUE(inverse.invert());
    expectMatrix(a * inverse, Mat4::identityMatrix().m, 1e-5f);
    expectMatrix(inverse * a, Mat4::identityMatrix().m, 1e-5f);
}

TEST(Mat4Test, SingularMatrixWithZeroFirstColumnLeavesIdentity)
{
    // Stored elements 0, 4, 8 and 12 are zero: no pivot in the first step.
    Mat4 m(0, 1, 2, 3, 0, 5, 6, 7, 0, 9, 1, 2, 0, 4, 5, 6);
    EXPECT_FALSE(m.invert());
    expectMatrix(m, Mat4::identityMatrix().m, 0.0f);
}

TEST(Mat4Test, PivotIsLastRowLargerThanDiagonal)
{
    // First entries of the stored rows: 1, 5, 3, 0. Rows 1 and 2 both exceed
    // the diagonal; the last of them (3) becomes the pivot, not the largest (5).
    // The matrix is singular in the second step, so the stopped result shows
    // which row was taken.
    Mat4 m(1, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_FALSE(m.invert());
    const float third = 1.0f / 3.0f;
    const float expected[16] = {0, 0, third, 0, 0, 1, -5.0f * third, 0,
                                1, 0, -third, 0, 0, 0, 0, 1};
    expectMatrix(m, expected, 1e-6f);
}

TEST(QuaternionTest, AxisLengthEntersBeforeNormalising)
{
    const Vec4 q = Vec4::quaternionFromAxisAngle(Vec3(0.0f, 0.0f, 2.0f), 90.0f);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 0.0f);
    EXPECT_NEAR(q.z, 0.894427f, 1e-6f);
    EXPECT_NEAR(q.w, 0.447214f, 1e-6f);
}

TEST(QuaternionTest, ZeroQuaternionNormalisesToIdentity)
{
    Vec4 q(0.0f, 0.0f, 0.0f, 0.0f);
    q.normalizeQuaternion();
    EXPECT_EQ(q, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

}  // namespace
