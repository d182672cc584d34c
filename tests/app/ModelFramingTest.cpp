// Framing: with the start-up camera, a model whose proportions do not suit
// its view (a long animal in half the window, a tall figure) must end inside
// the part of the view the settings band leaves; one that fits keeps the
// normalised scale, so its picture does not change.
#include "app/Camera.h"
#include "app/ModelFraming.h"
#include "mesh/BoundingBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const float kDiagonal = 28.0f;
const float kFloor = 2.3f;
const int kBand = 103;

// The start-up camera's view and a 45-degree perspective for the viewport,
// as the frame loads them.
ModelFraming::Window windowOf(int viewportWidth, int viewportHeight)
{
    Camera camera;
    camera.setOrbit(true);
    camera.setPosition(Vec3(0.0f, 12.0f, 34.0f));
    camera.setFrame(Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 0));
    camera.setAngles(0.0f, 0.0f, 0.0f);
    const float aspect = float(viewportWidth) / float(viewportHeight);
    const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    const float nearPlane = 0.1f, farPlane = 1e6f;
    Mat4 projection(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1, 0,
                    0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0);
    return {projection * camera.viewMatrix(), ModelFraming::visibleBottom(0, viewportHeight, kBand)};
}

BoundingBox boxOf(float x, float y, float z)
{
    BoundingBox box;
    box.min = Vec3(-x / 2, -y / 2, -z / 2);
    box.max = Vec3(x / 2, y / 2, z / 2);
    return box;
}

// The extreme normalised coordinates of the box's corners placed at scale s.
struct Extent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
Extent extentAt(const BoundingBox& box, const ModelFraming::Window& window, float s, float floor = kFloor)
{
    Extent e;
    const float lift = (box.max.y - box.min.y) * s * 0.5f + floor;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                     (corner & 4) ? box.max.z : box.min.z);
        const float w[4] = {-p.x * s, p.y * s + lift, -p.z * s, 1.0f};
        float clip[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                clip[r] += window.clipFromWorld.at(r, k) * w[k];
        e.left = std::min(e.left, clip[0] / clip[3]);
        e.right = std::max(e.right, clip[0] / clip[3]);
        e.bottom = std::min(e.bottom, clip[1] / clip[3]);
        e.top = std::max(e.top, clip[1] / clip[3]);
    }
    return e;
}

// Inside the window less the framing's margin of 0.02 on each side.
bool inside(const Extent& e, float bottom)
{
    const float m = 0.02f;
    return e.left >= -1.0f + m && e.right <= 1.0f - m && e.bottom >= bottom + m && e.top <= 1.0f - m;
}

TEST(ModelFramingTest, EveryBoxEndsInsideItsViewAtTheLargestScaleThatFits)
{
    struct Case {
        const char* what;
        float x, y, z;
        int width, height;
    } cases[] = {
        {"long animal, half window", 30.0f, 9.0f, 8.0f, 512, 768},
        {"long animal, whole window", 30.0f, 9.0f, 8.0f, 1024, 768},
        {"tall figure, half window", 4.0f, 30.0f, 3.0f, 512, 768},
        {"deep slab, half window", 4.0f, 2.0f, 30.0f, 512, 768},
        {"cube, half window", 10.0f, 10.0f, 10.0f, 512, 768},
        {"cube, short window", 10.0f, 10.0f, 10.0f, 512, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundingBox box = boxOf(c.x, c.y, c.z);
        const float preferred = kDiagonal / std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        const ModelFraming::Window window = windowOf(c.width, c.height);
        const ModelFraming::Placement placed = ModelFraming::framed(box, {preferred, kFloor}, window);
        const float s = placed.preferredScale;
        ASSERT_GT(s, 0.0f);
        ASSERT_LE(s, preferred);
        EXPECT_GE(placed.floorHeight, kFloor);
        EXPECT_TRUE(inside(extentAt(box, window, s, placed.floorHeight), window.bottom));
        // Not smaller than needed: a little larger already leaves the view.
        if (s < preferred) {
            EXPECT_FALSE(inside(extentAt(box, window, s * 1.05f, placed.floorHeight), window.bottom));
        }
    }
}

TEST(ModelFramingTest, ABoxThatFitsKeepsItsScaleAndALongOneShrinks)
{
    const ModelFraming::Window half = windowOf(512, 768);
    const BoundingBox small = boxOf(2.0f, 2.0f, 2.0f);
    const ModelFraming::Placement kept = ModelFraming::framed(small, {1.0f, kFloor}, half);
    EXPECT_EQ(kept.preferredScale, 1.0f);
    EXPECT_EQ(kept.floorHeight, kFloor);
    // The long animal at the normalised scale leaves the half view sideways.
    const BoundingBox animal = boxOf(30.0f, 9.0f, 8.0f);
    const float preferred = kDiagonal / std::sqrt(30.0f * 30.0f + 81.0f + 64.0f);
    EXPECT_FALSE(inside(extentAt(animal, half, preferred), half.bottom));
    const ModelFraming::Placement shrunk = ModelFraming::framed(animal, {preferred, kFloor}, half);
    EXPECT_LT(shrunk.preferredScale, preferred);
    EXPECT_GE(shrunk.floorHeight, kFloor);
}

TEST(ModelFramingTest, TheSettingsBandCoversTheBottomRowsOfTheViewsItOverlaps)
{
    struct Case {
        int y, height;
        float bottom;
    } cases[] = {
        {0, 768, -1.0f + 2.0f * 103.0f / 768.0f},
        {100, 400, -1.0f + 2.0f * 3.0f / 400.0f},
        {200, 400, -1.0f},
        {0, 50, 1.0f},   // wholly covered
        {0, 0, -1.0f},   // no rows at all
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ModelFraming::visibleBottom(c.y, c.height, kBand), c.bottom) << c.y << " " << c.height;
}

}  // namespace
