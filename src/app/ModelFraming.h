#pragma once
// The scale a view draws its model at. The frame normalises every model to
// one diagonal and stands it on the floor; a model whose proportions do not
// suit the view (a long animal in half the window, a tall figure whose feet
// reach the settings band) would then leave the part of the view the user
// sees. framed lowers the scale and raises the floor just enough to keep the
// model's box inside that part, as the box stands at start and after a view
// reset.

#include "framework/Mat4.h"

class BoundingBox;

class ModelFraming {
public:
    // Where the frame puts the model: model space -> world is a half turn
    // about y, the box's centre moved to the origin, the scale, and the
    // lowest point lifted to floorHeight.
    struct Placement {
        float preferredScale;  // the scale that normalises the diagonal (framed: the scale drawn at)
        float floorHeight;
    };
    // The part of the view the user sees, in normalised device coordinates
    // of the view's viewport: x in [-1, 1], y in [bottom, 1].
    struct Window {
        Mat4 clipFromWorld;  // projection * camera view
        float bottom;
    };

    // The largest scale up to preferredScale at which every corner of box
    // lies in front of the eye and inside the window, with a margin of
    // `margin` (in normalised units) on each side, and the floor it stands
    // on: the given one, raised just enough where the band would hide the
    // box's bottom. The placement as given when it fits, or when nothing
    // would (a window with no rows shown).
    static Placement framed(const BoundingBox& box, const Placement& placement, const Window& window,
                            float margin = 0.02f);
    // The lowest visible row of a viewport whose bottom rows are covered by
    // a band of bandHeight window rows, in normalised device coordinates.
    static float visibleBottom(int viewportY, int viewportHeight, int bandHeight);
};
