/*
 * Formats the figures of a FrameStats as labelled text lines, with a dash for each while nothing
 * has been measured.
 */
#include "app/FrameRateText.h"

#include "framework/FrameStats.h"

#include <cstdio>

namespace {

std::string line(const char* label, float value, bool measured)
{
    if (!measured)
        return std::string(label) + ": -";
    char text[64];
    std::snprintf(text, sizeof(text), "%s: %.2f", label, value);
    return text;
}

}  // namespace

std::vector<std::string> FrameRateText::lines(const FrameStats& stats)
{
    // Read once, so the three lines switch from dashes to numbers together.
    const bool measured = stats.isMeasured();
    return {line("FPS", stats.getCurrentFps(), measured), line("Min FPS", stats.getMinFps(), measured),
            line("Max FPS", stats.getMaxFps(), measured)};
}
