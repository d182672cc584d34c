/*
 * Measures passes with a GL timer query, wall time and process time, adds them to sums per pass
 * and divides by the frame count when read. begin() and end() must pair up without nesting, as the
 * start times are single fields; endFrame() then collects the queries.
 */
#include "PassTimer.h"

#include <chrono>
#include <ctime>

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double processCpuMs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

PassTimer::PassTimer()
{
    // glewInit() sets this flag, so it must run first; otherwise the names stay 0 and hasQueries()
    // is false.
    if (GLEW_ARB_timer_query)
        glGenQueries(passCount, queries);
}

PassTimer::~PassTimer()
{
    if (queries[0] != 0)
        glDeleteQueries(passCount, queries);
}

void PassTimer::reset()
{
    for (int p = 0; p < passCount; ++p) {
        queryTotal[p] = 0.0;
        finishTotal[p] = 0.0;
        processTotal[p] = 0.0;
    }
    frames = 0;
}

void PassTimer::begin(Pass pass)
{
    // Drains earlier commands so that their cost is not charged to this pass.
    glFinish();
    started = nowMs();
    processStarted = processCpuMs();
    if (hasQueries())
        glBeginQuery(GL_TIME_ELAPSED, queries[int(pass)]);
}

void PassTimer::end(Pass pass)
{
    if (hasQueries()) {
        glEndQuery(GL_TIME_ELAPSED);
        used[int(pass)] = true;
    }
    glFinish();
    finishTotal[int(pass)] += nowMs() - started;
    processTotal[int(pass)] += processCpuMs() - processStarted;
}

void PassTimer::endFrame()
{
    for (int p = 0; p < passCount; ++p) {
        if (!used[p])
            continue;
        GLuint64 nanoseconds = 0;
        // Waits until the result is ready; passes that did not run this frame were skipped above.
        glGetQueryObjectui64v(queries[p], GL_QUERY_RESULT, &nanoseconds);
        queryTotal[p] += double(nanoseconds) * 1e-6;
        used[p] = false;
    }
    ++frames;
}

double PassTimer::queryMs(Pass pass) const
{
    return frames > 0 && hasQueries() ? queryTotal[int(pass)] / frames : -1.0;
}

double PassTimer::finishMs(Pass pass) const
{
    return frames > 0 ? finishTotal[int(pass)] / frames : -1.0;
}

double PassTimer::processMs(Pass pass) const
{
    return frames > 0 ? processTotal[int(pass)] / frames : -1.0;
}
