/*
 * Sets a view's defaults and keeps its level within what its kind of geometry can show, on storing
 * and again on reading, because the kind may change in between.
 */
#include "models/ViewSettings.h"

#include "prep/GpuLayout.h"

#include <algorithm>

// Kind 2 is neither of the header's two kinds, so a new record shows nothing until one is set.
ViewSettings::ViewSettings()
    : showNormals(false), firstStepWithoutSuSh(true), geometryKind(2), level(0), creases(true), limit(false),
      culling(true), adaptive(false), pixelsPerEdge(2.0f), texture(true), uvInterpolation(UvInterpolation::linear), view(nullptr)
{
}

int ViewSettings::maxLevel() const
{
    return geometryKind == GeometryBFT ? GpuLayout::levelCount - 1 : 0;
}

int ViewSettings::getLevel() const
{
    return std::min<int>(level, maxLevel());
}

void ViewSettings::setLevel(int a)
{
    level = std::min(a, maxLevel());
}

void ViewSettings::clampLevel()
{
    if (level > maxLevel())
        level = maxLevel();
}
