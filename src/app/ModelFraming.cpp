#include "app/ModelFraming.h"

#include "mesh/BoundingBox.h"

#include <algorithm>

namespace {

// Where the box's corners land in the window: their extreme normalised
// coordinates, and whether all lie in front of the eye.
struct Extent {
    bool inFront = true;
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
};

Extent extentOf(const BoundingBox& box, const ModelFraming::Window& window, float s, float floorHeight)
{
    const float cx = (box.min.x + box.max.x) * 0.5f;
    const float cy = (box.min.y + box.max.y) * 0.5f;
    const float cz = (box.min.z + box.max.z) * 0.5f;
    const float lift = (box.max.y - box.min.y) * s * 0.5f + floorHeight;
    const float* m = window.clipFromWorld.m;
    Extent e;
    for (int corner = 0; corner < 8; ++corner) {
        const float x = (corner & 1) ? box.max.x : box.min.x;
        const float y = (corner & 2) ? box.max.y : box.min.y;
        const float z = (corner & 4) ? box.max.z : box.min.z;
        // Half turn about y, then the centre to the origin, scale and lift.
        const float wx = (-x - cx) * s;
        const float wy = (y - cy) * s + lift;
        const float wz = (-z - cz) * s;
        const float clipX = m[0] * wx + m[4] * wy + m[8] * wz + m[12];
        const float clipY = m[1] * wx + m[5] * wy + m[9] * wz + m[13];
        const float clipW = m[3] * wx + m[7] * wy + m[11] * wz + m[15];
        if (!(clipW > 0.0f)) {
            e.inFront = false;
            return e;
        }
        e.left = std::min(e.left, clipX / clipW);
        e.right = std::max(e.right, clipX / clipW);
        e.bottom = std::min(e.bottom, clipY / clipW);
        e.top = std::max(e.top, clipY / clipW);
    }
    return e;
}

class Fitting {
public:
    Fitting(const BoundingBox& box, const ModelFraming::Window& window, float floorHeight, float margin)
        : box(box), window(window), floorHeight(floorHeight), margin(margin)
    {
    }

    bool fits(float s, float floor) const
    {
        const Extent e = extentOf(box, window, s, floor);
        return e.inFront && e.left >= -1.0f + margin && e.right <= 1.0f - margin && e.bottom >= lowest()
            && e.top <= 1.0f - margin;
    }

    // The floor the box stands on at scale s: the given one, or the lowest
    // above it that shows the box's bottom (raising the box lifts it on
    // screen).
    float floorFor(float s) const
    {
        if (bottomShows(s, floorHeight))
            return floorHeight;
        const float diagonal = (box.max - box.min).length() * s;
        float hidden = floorHeight, shown = floorHeight + std::max(diagonal, 1.0f);
        for (int tries = 0; !bottomShows(s, shown); ++tries) {
            if (tries == 30)
                return floorHeight;
            hidden = shown;
            shown = floorHeight + 2.0f * (shown - floorHeight);
        }
        for (int step = 0; step < 24; ++step) {
            const float middle = 0.5f * (hidden + shown);
            (bottomShows(s, middle) ? shown : hidden) = middle;
        }
        return shown;
    }

private:
    float lowest() const { return window.bottom + margin; }
    bool bottomShows(float s, float floor) const
    {
        const Extent e = extentOf(box, window, s, floor);
        return e.inFront && e.bottom >= lowest();
    }

    const BoundingBox& box;
    const ModelFraming::Window& window;
    float floorHeight;
    float margin;
};

}  // namespace

ModelFraming::Placement ModelFraming::framed(const BoundingBox& box, const Placement& placement,
                                             const Window& window, float margin)
{
    const Fitting fitting(box, window, placement.floorHeight, margin);
    const float preferred = placement.preferredScale;
    if (fitting.fits(preferred, placement.floorHeight))
        return placement;
    auto fitsAt = [&](float s) { return fitting.fits(s, fitting.floorFor(s)); };
    // Smaller scales shrink the box towards its point on the floor; the
    // largest that fits lies between one that does and one that does not.
    float inside = preferred * 1e-3f;
    if (!fitsAt(inside))
        return placement;
    float outside = preferred;
    for (int step = 0; step < 24; ++step) {
        const float middle = 0.5f * (inside + outside);
        (fitsAt(middle) ? inside : outside) = middle;
    }
    return Placement{inside, fitting.floorFor(inside)};
}

float ModelFraming::visibleBottom(int viewportY, int viewportHeight, int bandHeight)
{
    if (viewportHeight <= 0)
        return -1.0f;
    const int covered = std::max(0, bandHeight - viewportY);
    return -1.0f + 2.0f * float(std::min(covered, viewportHeight)) / float(viewportHeight);
}
