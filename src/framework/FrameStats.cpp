/*
 * Counts frames in tick and turns them into a rate once the window is longer than a second; reset
 * drops the results and opens a new window while the timer runs on.
 */
#include "framework/FrameStats.h"

#include <limits>

namespace {
const float kNoMinimum = std::numeric_limits<float>::max();
const float kNoMaximum = std::numeric_limits<float>::min();  // smallest positive normal
}

FrameStats::FrameStats(Timer::TickSource tickSource)
    : timer(new Timer(tickSource)), framesSinceUpdate(0), lastUpdateTime(0.0f),
      minFps(kNoMinimum), maxFps(kNoMaximum), currentFps(0.0f), measured(false)
{
    timer->start();
}

FrameStats::~FrameStats()
{
    delete timer;
}

void FrameStats::tick()
{
    ++framesSinceUpdate;
    const float t = timer->elapsedSeconds();
    const float d = t - lastUpdateTime;
    if (!(d > 1.0f))
        return;
    // Dividing by the true window length keeps a late tick from inflating the rate: 90 frames in
    // 1.5 seconds give 60.
    currentFps = static_cast<float>(framesSinceUpdate) / d;
    lastUpdateTime = t;
    framesSinceUpdate = 0;
    measured = true;
    // Both tests run, so the first rate after a reset becomes maximum and minimum at once.
    if (maxFps < currentFps)
        maxFps = currentFps;
    if (minFps > currentFps)
        minFps = currentFps;
}

void FrameStats::reset()
{
    currentFps = 0.0f;
    measured = false;
    maxFps = kNoMaximum;
    minFps = kNoMinimum;
    framesSinceUpdate = 0;
    lastUpdateTime = timer->elapsedSeconds();
}
