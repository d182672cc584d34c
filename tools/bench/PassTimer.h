#pragma once
// Times the passes of a frame (FramePass: capture, GPU step, surface
// evaluation, surface draw) two ways at
// once: GL_TIME_ELAPSED queries where the driver offers GL_ARB_timer_query,
// and wall-clock time between glFinish calls around each pass (always). The
// sums over all frames since reset() are read as milliseconds per frame.

#include "models/surface/FramePass.h"

#include <GL/glew.h>

class PassTimer {
public:
    static const int passCount = int(FramePass::surface) + 1;
    using Pass = FramePass;

    PassTimer();
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

    bool hasQueries() const { return queries[0] != 0; }
    void reset();
    void begin(Pass pass);
    void end(Pass pass);
    // Reads the finished queries of the frame and counts it.
    void endFrame();

    double queryMs(Pass pass) const;
    double finishMs(Pass pass) const;
    // Process time between the same glFinish calls (all driver threads).
    double processMs(Pass pass) const;

private:
    GLuint queries[passCount] = {};
    bool used[passCount] = {};
    double queryTotal[passCount] = {};
    double finishTotal[passCount] = {};
    double processTotal[passCount] = {};
    double started = 0.0;
    double processStarted = 0.0;
    int frames = 0;
};

// Wall-clock milliseconds from a steady clock.
double nowMs();
// Processor time of the whole process (all driver threads) in milliseconds:
// on a shared machine it counts the work done rather than the waiting.
double processCpuMs();
