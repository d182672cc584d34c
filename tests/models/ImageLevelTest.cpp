// The mipmap level a draw samples: GL's nearest level at the mesh's nearest
// point, from its texel density and the matrices of the draw, and the
// per-fragment choice where the level at its far side is more than one above.

#include "mesh/Model3D.h"
#include "models/ImageLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The square -1 .. 1 in z = 0, its texture coordinates the unit square: with
// a 256 x 256 image, 128 texels per unit; its bounding sphere has radius
// sqrt(2).
void fillSquare(Model3D& mesh, bool flatMap = false)
{
    mesh.positions = {Vec3(-1, -1, 0), Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(-1, 1, 0)};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    if (flatMap)
        mesh.texCoords = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    mesh.texCoordIndices = mesh.indices;
}

struct Case {
    const char* name;
    float nearest;    // eye distance of the sphere's near side (perspective), 0 for orthographic
    float halfHeight; // orthographic: half the height of the view volume
    int level;
    int imageSide = 256;
};

}  // namespace

TEST(ImageLevelTest, NearestLevelAtTheNearestPointOrPerFragment)
{
    Model3D mesh;
    fillSquare(mesh);
    // A viewport of 1024 pixels and a 90-degree field: 512 / z pixels per
    // unit at depth z, so lambda = log2(128 z / 512) at depth z (with a 4096
    // image, log2(4 z)); the far side lies 2 sqrt(2) behind the near side.
    const Case cases[] = {
        {"magnified", 4.0f, 0.0f, 0},
        {"lambda 1", 8.0f, 0.0f, 1},
        {"lambda 1.58 rounds up", 12.0f, 0.0f, 2},
        {"lambda 1.32 rounds down", 10.0f, 0.0f, 1},
        {"clamped to the last of 9 levels", 4.0f * 4096.0f, 0.0f, 8},
        {"far side over twice as far, both magnified", 2.0f, 0.0f, 0},
        {"level 1 at the near side, 4 at the far side", 0.5f, 0.0f, ImageLevel::perFragment, 4096},
        {"level 3 at the near side, 4 at the far side", 2.0f, 0.0f, 3, 4096},
        {"camera inside the sphere", -1.0f, 0.0f, ImageLevel::perFragment},
        // 1024 / (2 halfHeight) pixels per unit at any depth.
        {"orthographic, 128 pixels per unit", 0.0f, 4.0f, 0},
        {"orthographic, 32 pixels per unit", 0.0f, 16.0f, 2},
    };
    for (const Case& c : cases) {
        ImageLevel level;
        level.measure(mesh, c.imageSide, c.imageSide);
        float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};
        if (c.halfHeight > 0.0f) {
            projection[5] = 1.0f / c.halfHeight;
            projection[0] = projection[5];
            projection[11] = 0.0f;
            projection[15] = 1.0f;
            modelview[14] = -10.0f;
        } else {
            modelview[14] = -(c.nearest + std::sqrt(2.0f));
        }
        EXPECT_EQ(level.levelFor(modelview, projection, 1024.0f), c.level) << c.name;
    }
}

// A scale in the modelview matrix scales the mesh's lengths: at half the
// size the density per eye unit doubles, one level up, and the sphere's
// depth range halves.
TEST(ImageLevelTest, ModelviewScaleCounts)
{
    Model3D mesh;
    fillSquare(mesh);
    ImageLevel level;
    level.measure(mesh, 256, 256);
    float modelview[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, -(8.0f + std::sqrt(0.5f)), 1};
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};
    EXPECT_EQ(level.levelFor(modelview, projection, 1024.0f), 2);
}

// Nothing to measure: no area of texture coordinates, no measurement, no
// viewport.
TEST(ImageLevelTest, UnmeasuredMeshesLeaveTheChoiceToTheFragments)
{
    const float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1};
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};
    Model3D flat;
    fillSquare(flat, true);
    ImageLevel flatLevel;
    flatLevel.measure(flat, 256, 256);
    EXPECT_EQ(flatLevel.levelFor(modelview, projection, 1024.0f), ImageLevel::perFragment);
    const ImageLevel unmeasured;
    EXPECT_EQ(unmeasured.levelFor(modelview, projection, 1024.0f), ImageLevel::perFragment);
    Model3D mesh;
    fillSquare(mesh);
    ImageLevel level;
    level.measure(mesh, 256, 256);
    EXPECT_EQ(level.levelFor(modelview, projection, 0.0f), ImageLevel::perFragment);
}
