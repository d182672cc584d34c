#pragma once
// FrameReport: one console line after every swapped frame, for tests that
// read the window and must know which frame they look at:
//   frame <N> swapped[, input pending][ | <frame-rate line>]...
// N counts the swapped frames from 1; "input pending" says the widget panels
// still hold mouse events to replay; the frame-rate lines are those the frame
// showed. Off unless asked for.

#include <string>
#include <vector>

class FrameReport {
public:
    // Whether the environment asks for the lines (VELTRIA_REPORT_FRAMES=1).
    static bool wantedByEnvironment();
    // The line of frame number frame.
    static std::string line(int frame, bool inputPending, const std::vector<std::string>& frameRateLines);

    explicit FrameReport(bool on = false) : enabled(on) {}
    bool isOn() const { return enabled; }
    // Counts a swapped frame and prints its line.
    void swapped(bool inputPending, const std::vector<std::string>& frameRateLines);

private:
    bool enabled;
    int swappedFrames = 0;
};
