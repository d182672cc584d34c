#pragma once
// The three lines of the frame-rate overlay: current, minimum and maximum
// rate with two decimals. Until a rate has been measured (the first second
// after start-up or a reset) each figure is a dash, so the overlay never shows
// the placeholders the statistics hold meanwhile.
#include <string>
#include <vector>

class FrameStats;

class FrameRateText {
public:
    static std::vector<std::string> lines(const FrameStats& stats);
};
