// The frame report lines the end-to-end tests read: the frame number counted
// from 1, the pending-input mark and the frame-rate lines in order, nothing
// at all when the report is off.
#include "app/FrameReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    int frame;
    bool pending;
    std::vector<std::string> rates;
    const char* expected;
};

TEST(FrameReport, LineNamesTheFrameThePendingInputAndTheRates)
{
    const LineCase cases[] = {
        {1, false, {}, "frame 1 swapped"},
        {12, true, {}, "frame 12 swapped, input pending"},
        {3, false, {"FPS: -", "Min FPS: -", "Max FPS: -"}, "frame 3 swapped | FPS: - | Min FPS: - | Max FPS: -"},
        {40, true, {"FPS: 9.50"}, "frame 40 swapped, input pending | FPS: 9.50"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(FrameReport::line(c.frame, c.pending, c.rates), c.expected);
}

TEST(FrameReport, CountsSwappedFramesAndPrintsOnlyWhenOn)
{
    FrameReport on(true);
    testing::internal::CaptureStdout();
    on.swapped(false, {"FPS: -"});
    on.swapped(true, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "frame 1 swapped | FPS: -\nframe 2 swapped, input pending\n");

    FrameReport off;
    EXPECT_FALSE(off.isOn());
    testing::internal::CaptureStdout();
    off.swapped(false, {"FPS: -"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
