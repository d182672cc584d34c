#pragma once
#include "framework/Timer.h"

#include <cstdint>

// Frame-rate statistics. tick() is called once per displayed frame; the rate
// is recomputed when more than one second has passed since the last update,
// as the frames counted in that window divided by its exact length. Minimum
// and maximum cover the updates since construction or the last reset; until
// the first update they hold the largest finite and the smallest positive
// normal float; isMeasured() says whether an update has happened since.
class FrameStats {
public:
    explicit FrameStats(Timer::TickSource tickSource = Timer::systemTicks);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    void tick();
    void reset();

    float getCurrentFps() const { return currentFps; }
    float getMinFps() const { return minFps; }
    float getMaxFps() const { return maxFps; }
    // True once a rate has been measured since construction or the last reset.
    bool isMeasured() const { return measured; }

private:
    Timer* timer;
    uint32_t framesSinceUpdate;
    float lastUpdateTime;
    float minFps;
    float maxFps;
    float currentFps;
    bool measured;
};
