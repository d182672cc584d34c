#pragma once
#include <cstdint>

// Millisecond clock that reports elapsed real time in seconds. Animation and
// auto-rotation run on it, so it follows the wall clock, not processor time.
// The tick source can be replaced (tests drive it by hand); by default it
// reads a monotonic clock.
class Timer {
public:
    // Returns the current tick count in milliseconds.
    using TickSource = int32_t (*)();

    explicit Timer(TickSource tickSource = systemTicks);

    // Starts a stopped timer; a running timer keeps its first start tick.
    void start();
    // Seconds since start, times the speed factor. A stopped timer returns its
    // last computed value times the speed factor.
    float elapsedSeconds();

    bool isStopped() const { return stopped; }
    float getSpeed() const { return speed; }
    void setSpeed(float factor) { speed = factor; }

    // Milliseconds of wall-clock time since the process started (steady clock).
    static int32_t systemTicks();

private:
    float elapsed;
    bool stopped;
    float speed;
    int32_t startTicks;
    float tickSeconds;
    TickSource tickSource;
};
