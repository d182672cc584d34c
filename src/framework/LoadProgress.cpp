/*
 * Keeps one process-wide record of the mesh being loaded and turns progress reports into console
 * lines and listener calls. beginMesh resets the record, report feeds the two outputs, each with
 * its own throttle, and endMesh closes it. Reports outside such a pair are dropped, and nothing
 * locks the shared record.
 */
#include "framework/LoadProgress.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    LoadProgress::Listener listener;
    std::string mesh;
    Clock::time_point started;
    Clock::time_point lastRedraw;
    // Keeps the caller's pointer, not a copy, so the step text must stay valid while later reports
    // compare against it.
    const char* printedStep = nullptr;
    int printedTenth = -1;
    bool loading = false;
};

State& state()
{
    static State s;
    return s;
}

double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Prints when the step is new or a further tenth of it has passed.
void printIfNew(State& s, const char* step, int percent)
{
    const int tenth = percent / 10;
    const bool newStep = !s.printedStep || std::strcmp(s.printedStep, step) != 0;
    // After 42% was printed, 45% is still tenth 4 and stays silent, while 50% prints. A fraction
    // that falls back within the same step prints nothing.
    if (!newStep && tenth <= s.printedTenth)
        return;
    s.printedStep = step;
    s.printedTenth = tenth;
    std::printf("\n  %s: %s %d%%", s.mesh.c_str(), step, percent);
    std::fflush(stdout);
}

}  // namespace

void LoadProgress::setListener(Listener listener)
{
    state().listener = std::move(listener);
}

void LoadProgress::beginMesh(const std::string& mesh)
{
    State& s = state();
    s.mesh = mesh;
    s.started = Clock::now();
    // The clock's epoch lies far enough back that the first report normally reaches the listener
    // at once.
    s.lastRedraw = Clock::time_point();
    s.printedStep = nullptr;
    s.printedTenth = -1;
    s.loading = true;
}

void LoadProgress::report(const char* step, double fraction)
{
    State& s = state();
    if (!s.loading)
        return;
    const int percent = fraction <= 0.0 ? 0 : fraction >= 1.0 ? 100 : int(fraction * 100.0);
    const Clock::time_point now = Clock::now();
    if (secondsBetween(s.started, now) > quietSeconds)
        printIfNew(s, step, percent);
    if (s.listener && secondsBetween(s.lastRedraw, now) >= redrawSeconds) {
        s.lastRedraw = now;
        s.listener(s.mesh, step, percent);
    }
}

void LoadProgress::endMesh()
{
    State& s = state();
    // Only a load that printed progress gets a closing line, so quick loads stay silent.
    if (s.printedStep) {
        std::printf("\n  %s: finished after %.1f s\n", s.mesh.c_str(), secondsBetween(s.started, Clock::now()));
        std::fflush(stdout);
    }
    s.loading = false;
}
