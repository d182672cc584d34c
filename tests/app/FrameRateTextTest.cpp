// The frame-rate overlay's lines: a dash for every figure until the
// statistics have measured a rate, the figures with two decimals after that,
// and dashes again after a reset.
#include "app/FrameRateText.h"
#include "framework/FrameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int32_t fakeNow = 0;
int32_t fakeTicks()
{
    return fakeNow;
}

using Lines = std::vector<std::string>;

const Lines kUnmeasured = {"FPS: -", "Min FPS: -", "Max FPS: -"};

// Advances the clock by ms and counts one frame, frames times.
void tickFrames(FrameStats& stats, int frames, int ms)
{
    for (int i = 0; i < frames; ++i) {
        fakeNow += ms;
        stats.tick();
    }
}

struct TextCase {
    const char* name;
    int frames;  // frames after the start, each ms apart
    int ms;
    bool reset;  // a reset after them
    Lines expected;
};

TEST(FrameRateText, ShowsOnlyMeasuredFigures)
{
    const TextCase cases[] = {
        {"nothing drawn", 0, 0, false, kUnmeasured},
        // Three frames of a screenshot run: far less than the one second a rate needs.
        {"three quick frames", 3, 20, false, kUnmeasured},
        {"exactly one second", 10, 100, false, kUnmeasured},
        {"eleven frames in 1.1 s", 11, 100, false, {"FPS: 10.00", "Min FPS: 10.00", "Max FPS: 10.00"}},
        {"measured, then reset", 11, 100, true, kUnmeasured},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakeNow = 1000;
        FrameStats stats(fakeTicks);
        tickFrames(stats, c.frames, c.ms);
        if (c.reset)
            stats.reset();
        EXPECT_EQ(FrameRateText::lines(stats), c.expected);
    }
}

TEST(FrameRateText, MinimumAndMaximumFollowTheMeasuredRates)
{
    fakeNow = 1000;
    FrameStats stats(fakeTicks);
    tickFrames(stats, 11, 100);  // 10 per second
    tickFrames(stats, 1, 2000);  // 0.5 per second
    EXPECT_EQ(FrameRateText::lines(stats), (Lines{"FPS: 0.50", "Min FPS: 0.50", "Max FPS: 10.00"}));
    stats.reset();
    tickFrames(stats, 3, 500);  // 3 frames in 1.5 s after the reset
    EXPECT_EQ(FrameRateText::lines(stats), (Lines{"FPS: 2.00", "Min FPS: 2.00", "Max FPS: 2.00"}));
}

}  // namespace
