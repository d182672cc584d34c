#include "framework/FrameStats.h"
#include "framework/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Hand-driven clock in milliseconds.
int32_t fakeNow = 0;
int32_t fakeTicks()
{
    return fakeNow;
}

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { fakeNow = 5000; }
};

std::string formatted(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

void expectStartValues(const FrameStats& stats)
{
    EXPECT_EQ(stats.getCurrentFps(), 0.0f);
    EXPECT_EQ(formatted(stats.getMinFps()), "340282346638528859811704183484516925440.00");
    EXPECT_EQ(formatted(stats.getMaxFps()), "0.00");
    EXPECT_FALSE(stats.isMeasured());
}

TEST_F(TimingTest, TimerCountsFromFirstStartAndAppliesSpeed)
{
    Timer timer(fakeTicks);
    fakeNow += 300;
    EXPECT_EQ(timer.elapsedSeconds(), 0.0f);  // not started yet
    timer.start();
    fakeNow += 1500;
    timer.start();  // running: keeps its first start tick
    fakeNow += 500;
    EXPECT_FLOAT_EQ(timer.elapsedSeconds(), 2.0f);
    timer.setSpeed(0.5f);
    EXPECT_FLOAT_EQ(timer.elapsedSeconds(), 1.0f);
}

TEST_F(TimingTest, SystemTicksAdvanceWhileTheProcessSleeps)
{
    // A processor-time clock would stand still here.
    const int32_t before = Timer::systemTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_GE(Timer::systemTicks() - before, 50);
}

TEST_F(TimingTest, FrameStatsStartWithSentinels)
{
    FrameStats stats(fakeTicks);
    expectStartValues(stats);
}

TEST_F(TimingTest, RateUpdatesOnlyAfterMoreThanOneSecond)
{
    FrameStats stats(fakeTicks);
    for (int i = 0; i < 9; ++i) {
        fakeNow += 100;
        stats.tick();
    }
    fakeNow += 100;  // exactly 1.0 s after start
    stats.tick();
    expectStartValues(stats);

    fakeNow += 1;  // 11 frames in 1.001 s
    stats.tick();
    EXPECT_FLOAT_EQ(stats.getCurrentFps(), 11.0f / 1.001f);
    EXPECT_EQ(stats.getMinFps(), stats.getCurrentFps());
    EXPECT_EQ(stats.getMaxFps(), stats.getCurrentFps());
    EXPECT_TRUE(stats.isMeasured());

    fakeNow += 2000;  // one frame in 2 s: new minimum, maximum kept
    stats.tick();
    EXPECT_FLOAT_EQ(stats.getCurrentFps(), 0.5f);
    EXPECT_FLOAT_EQ(stats.getMinFps(), 0.5f);
    EXPECT_FLOAT_EQ(stats.getMaxFps(), 11.0f / 1.001f);
}

TEST_F(TimingTest, ResetRestoresSentinelsAndRestartsTheWindowNow)
{
    FrameStats stats(fakeTicks);
    fakeNow += 1500;
    stats.tick();
    ASSERT_GT(stats.getCurrentFps(), 0.0f);

    fakeNow += 700;
    stats.tick();  // counted before the reset, must not carry over
    stats.reset();
    expectStartValues(stats);

    fakeNow += 999;  // the window restarts at the reset, not at the last update
    stats.tick();
    EXPECT_EQ(stats.getCurrentFps(), 0.0f);
    fakeNow += 2;
    stats.tick();
    EXPECT_NEAR(stats.getCurrentFps(), 2.0f / 1.001f, 1e-3f);
}

}  // namespace
