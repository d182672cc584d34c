/*
 * Checks the format-independent part of a mesh: its bounding box, user values, quad conversion,
 * normals and geometry copy. Apart from one load that must fail, the models are filled by hand,
 * with positions assigned directly and indices passed through setIndices, so no mesh file is
 * needed. Normals and the box do not follow from that by themselves; the tests call computeNormals
 * and extend where they need them.
 */
#include "MeshTestFiles.h"

#include "mesh/Model3D.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BoundingBox, AlwaysContainsTheOrigin)
{
    BoundingBox box;
    box.extend(Vec3(1, 2, 3));
    box.extend(Vec3(4, 0.5f, 6));
    expectVec(box.min, 0, 0, 0);
    // The maximum is taken per axis: y = 2 comes from the first point, x and z from the second.
    // The minimum stays at 0 although both points lie beyond it.
    expectVec(box.max, 4, 2, 6);

    box.extend(Vec3(-1, 7, -2));
    expectVec(box.min, -1, 0, -2);
    expectVec(box.max, 4, 7, 6);

    box.reset();
    expectVec(box.min, 0, 0, 0);
    expectVec(box.max, 0, 0, 0);
}

TEST(Model3D, StartsEmptyWithDefaultUserValues)
{
    Model3D model;
    EXPECT_EQ(model.polyType, PolyTypeTriangle);
    EXPECT_EQ(model.userValue(), 0);
    EXPECT_FLOAT_EQ(model.userFactor(), 0.4f);
    ASSERT_NE(model.boundingBox, nullptr);
    EXPECT_FALSE(model.load("anything.obj"));
}

TEST(Model3D, UserFactorZeroIsStoredAsOne)
{
    Model3D model;
    EXPECT_EQ(model.setUserFactor(0.0f), &model);
    EXPECT_FLOAT_EQ(model.userFactor(), 1.0f);
    model.setUserFactor(2.5f)->setUserValue(7);
    EXPECT_FLOAT_EQ(model.userFactor(), 2.5f);
    EXPECT_EQ(model.userValue(), 7);
}

TEST(Model3D, QuadIndicesComeFromTrianglePairs)
{
    Model3D model;
    // Each pair shares its first corner and the diagonal, so a quad is the first triangle plus the
    // last corner of the second: 4 5 6 and 4 6 7 give 4 5 6 7.
    model.setIndices({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    std::vector<uint32_t> quads;
    model.toQuadIndices(quads);
    EXPECT_EQ(quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Model3D, QuadIndicesLeaveOutputUntouchedForOddOrNoTriangles)
{
    Model3D model;
    std::vector<uint32_t> quads = {9, 9};
    EXPECT_EQ(printedBy([&] { model.toQuadIndices(quads); }), "");
    EXPECT_EQ(quads, (std::vector<uint32_t>{9, 9}));

    // Three triangles cannot be paired. This prints a message, whereas the empty model above stays
    // silent; both leave the output as it was.
    model.setIndices({0, 1, 2, 0, 2, 3, 1, 2, 3});
    EXPECT_EQ(printedBy([&] { model.toQuadIndices(quads); }), "Model Indices could not be converted!\n");
    EXPECT_EQ(quads, (std::vector<uint32_t>{9, 9}));
}

// Two triangles share vertex 0 and 1: the shared normal is weighted by area,
// so the big triangle in the z = 0 plane dominates the small one in y = 0.
TEST(Model3D, NormalsAreAreaWeightedAndUnusedVerticesStayZero)
{
    Model3D model;
    model.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, -1), Vec3(5, 5, 5)};
    model.setIndices({0, 1, 2, 0, 1, 3});
    model.computeNormals();
    ASSERT_EQ(model.normals.size(), 5u);
    // Triangle areas x2: (0, 0, 3) and (0, 1, 0).
    const float len = std::sqrt(10.0f);
    // The sum (0, 1, 3) has length sqrt(10). Had both triangles counted equally, y and z would be
    // the same.
    expectVec(model.normals[0], 0, 1 / len, 3 / len);
    expectVec(model.normals[1], 0, 1 / len, 3 / len);
    expectVec(model.normals[2], 0, 0, 1);
    expectVec(model.normals[3], 0, 1, 0);
    // No triangle uses this vertex, so its sum is zero and must not be divided by its length.
    expectVec(model.normals[4], 0, 0, 0);
}

// A mesh read once serves several owners through copies: every geometric
// field arrives, replacing what the target held, and the copy is its own.
TEST(Model3D, GeometryCopyIsCompleteAndIndependent)
{
    Model3D source;
    source.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, -2)};
    source.setIndices({0, 1, 2, 0, 2, 3});
    source.polyType = PolyTypeQuad;
    source.computeNormals();
    for (const Vec3& p : source.positions)
        source.boundingBox->extend(p);

    Model3D copy;
    // The target starts with other geometry, so a copy that appended or skipped a field would
    // show. The user value is not geometry and has to survive.
    copy.positions = {Vec3(9, 9, 9)};
    copy.setIndices({0, 0, 0});
    copy.setUserValue(3);
    source.copyGeometryTo(copy);

    EXPECT_EQ(copy.indices, source.indices);
    ASSERT_EQ(copy.positions.size(), source.positions.size());
    ASSERT_EQ(copy.normals.size(), source.normals.size());
    for (size_t v = 0; v < source.positions.size(); ++v) {
        EXPECT_EQ(copy.positions[v], source.positions[v]) << v;
        EXPECT_EQ(copy.normals[v], source.normals[v]) << v;
    }
    EXPECT_EQ(copy.polyType, PolyTypeQuad);
    // A shared box would let the extend below reach the source as well.
    EXPECT_NE(copy.boundingBox, source.boundingBox);
    expectVec(copy.boundingBox->min, 0, 0, -2);
    expectVec(copy.boundingBox->max, 1, 1, 0);
    EXPECT_EQ(copy.userValue(), 3);

    copy.positions[0] = Vec3(5, 5, 5);
    copy.boundingBox->extend(Vec3(5, 5, 5));
    expectVec(source.positions[0], 0, 0, 0);
    expectVec(source.boundingBox->max, 1, 1, 0);
}
