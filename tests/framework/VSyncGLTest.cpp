/*
 * Checks how a swap-control extension is picked from a GLX extension string, then drives a VSync
 * object on the live display. The first test passes literal strings to the static chooser and
 * needs no GL context. The second asks the same chooser about the display's own list and lets the
 * answer decide which behaviour to expect, so it can run on drivers with and without swap control.
 */
#include "framework/VSync.h"

#include "GLTestContext.h"

// gtest before GLX: Xlib defines macros (None, Bool) that clash with gtest's names.
#include <gtest/gtest.h>
#include <GL/glx.h>

namespace {

TEST(VSyncTest, ChoosesTheFirstListedExtensionByWholeName)
{
    using S = VSync::SwapControl;
    struct Case {
        const char* extensions;
        S expected;
    };
    // Rows naming several extensions show that rank decides, EXT before MESA before SGI, not the
    // position in the string: SGI followed by MESA still gives Mesa.
    const Case cases[] = {
        {nullptr, S::Unsupported},
        {"", S::Unsupported},
        {"GLX_ARB_multisample GLX_EXT_visual_info", S::Unsupported},
        {"GLX_EXT_swap_control_tear", S::Unsupported},  // a longer name is not the extension
        {"GLX_XEXT_swap_control GLX_EXT_swap_controlX", S::Unsupported},
        {"GLX_SGI_swap_control", S::Sgi},
        {"GLX_SGI_swap_control GLX_MESA_swap_control", S::Mesa},
        {"GLX_MESA_swap_control GLX_EXT_swap_control_tear GLX_EXT_swap_control", S::Ext},
        {"GLX_EXT_swap_control GLX_SGI_swap_control", S::Ext},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VSync::chooseSwapControl(c.extensions), c.expected)
            << (c.extensions ? c.extensions : "(null)");
}

TEST(VSyncGLTest, FollowsTheDisplaysExtensionList)
{
    // Must come first: without a current context glXGetCurrentDisplay returns null.
    ASSERT_TRUE(requireGLContext());
    Display* display = glXGetCurrentDisplay();
    const VSync::SwapControl listed =
        VSync::chooseSwapControl(glXQueryExtensionsString(display, DefaultScreen(display)));
    VSync vsync;
    if (listed == VSync::SwapControl::Unsupported) {
        // Nothing changes and enabled stays true.
        EXPECT_FALSE(vsync.isSupported());
        EXPECT_TRUE(vsync.isEnabled());
        vsync.set(false);
        EXPECT_TRUE(vsync.isEnabled());
        vsync.toggle();
        EXPECT_TRUE(vsync.isEnabled());
        return;
    }
    ASSERT_TRUE(vsync.isSupported());
    vsync.set(true);
    EXPECT_TRUE(vsync.isEnabled());
    vsync.toggle();
    EXPECT_FALSE(vsync.isEnabled());
    if (listed != VSync::SwapControl::Sgi) {  // SGI cannot switch to interval 0
        vsync.set(false);
        EXPECT_FALSE(vsync.isEnabled());
    }
}

}  // namespace
