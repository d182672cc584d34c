/*
 * Computes the panel rectangles from the window size and picks the view that the level keys act
 * on.
 */
#include "app/InputRules.h"

namespace {
const int kViewPanelWidth = 161;
const int kViewPanelHeight = 271;
const int kCoarseKind = 1;
}

InputRules::PanelAreas InputRules::panelAreas(int windowWidth, int windowHeight)
{
    const int top = windowHeight - kViewPanelHeight;
    const int half = windowWidth / 2;
    // In a 1000 x 800 window the right area covers x 501 to 660 and the settings band the lowest
    // 102 rows.
    return PanelAreas{Area{0, top, kViewPanelWidth, kViewPanelHeight},
                      Area{half + 1, top, kViewPanelWidth - 1, kViewPanelHeight},
                      Area{0, 0, windowWidth, settingsBandHeight - 1}};
}

InputRules::LevelTarget InputRules::levelTarget(int leftKind, int rightKind, bool singleViewport)
{
    // Tested first, so two coarse views give RightView.
    if (leftKind == kCoarseKind)
        return RightView;
    if (rightKind == kCoarseKind)
        return LeftView;
    return singleViewport ? LeftView : NoView;
}
