/*
 * Builds and prints the per-frame console line, with the frame counter advancing only while
 * reporting is on.
 */
#include "app/FrameReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool FrameReport::wantedByEnvironment()
{
    const char* report = std::getenv("VELTRIA_REPORT_FRAMES");
    // Only the exact text 1 counts; an unset variable gives null, which strcmp must not receive.
    return report && std::strcmp(report, "1") == 0;
}

std::string FrameReport::line(int frame, bool inputPending, const std::vector<std::string>& frameRateLines)
{
    std::string text = "frame " + std::to_string(frame) + " swapped";
    if (inputPending)
        text += ", input pending";
    for (const std::string& rate : frameRateLines)
        text += " | " + rate;
    return text;
}

void FrameReport::swapped(bool inputPending, const std::vector<std::string>& frameRateLines)
{
    if (!enabled)
        return;
    std::printf("%s\n", line(++swappedFrames, inputPending, frameRateLines).c_str());
    // Output to a pipe is buffered in blocks, so without the flush a reader would get the line
    // late.
    std::fflush(stdout);
}
