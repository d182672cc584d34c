#include "framework/Timer.h"

#include <chrono>

namespace {
std::chrono::steady_clock::time_point processStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
// Fixes the start during static initialisation, before main, so ticks count
// from process start; a timer used by another static object still finds it set.
const std::chrono::steady_clock::time_point startAtLoad = processStart();
}

Timer::Timer(TickSource tickSource)
    : elapsed(0.0f), stopped(true), speed(1.0f), startTicks(0), tickSeconds(0.001f),
      tickSource(tickSource)
{
}

void Timer::start()
{
    if (!stopped)
        return;
    startTicks = tickSource();
    stopped = false;
}

float Timer::elapsedSeconds()
{
    if (!stopped)
        elapsed = static_cast<float>(tickSource() - startTicks) * tickSeconds;
    return elapsed * speed;
}

int32_t Timer::systemTicks()
{
    const auto since = std::chrono::steady_clock::now() - processStart();
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
