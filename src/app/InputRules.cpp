#include "app/InputRules.h"

namespace {
const int kBottomBandHeight = 103;
const int kViewPanelWidth = 161;
const int kViewPanelHeight = 271;
const int kCoarseKind = 1;
}

bool InputRules::inPanelZone(int x, int y, int windowWidth, int windowHeight, bool twoViews)
{
    if (y > windowHeight - kBottomBandHeight)
        return true;
    if (x < kViewPanelWidth && y < kViewPanelHeight)
        return true;
    const int half = windowWidth / 2;
    return twoViews && x > half && x < half + kViewPanelWidth && y < kViewPanelHeight;
}

InputRules::LevelTarget InputRules::levelTarget(int leftKind, int rightKind, bool singleViewport)
{
    if (leftKind == kCoarseKind)
        return RightView;
    if (rightKind == kCoarseKind)
        return LeftView;
    return singleViewport ? LeftView : NoView;
}
