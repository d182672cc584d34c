/*
 * Measures steps by sampling clocks and the kernel's memory figures around a callback, and keeps
 * one row per step for a table. The constructor finds out once whether the peak can be reset; run
 * and print both follow that answer. Sums go into the same list as steps, so they count in
 * stepCount and take up an index.
 */
#include "PhaseMeter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the processor time of all threads of the process, so a step that keeps two threads busy
// can show more than its wall time.
double cpuMs()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// A "Key:   123 kB" line of /proc/self/status, in megabytes; 0 when absent.
double statusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    // The key includes its colon and must start the line; atof skips the blanks and stops at the
    // unit, so 2048 kB gives 2.0.
    while (std::getline(status, line))
        if (line.compare(0, keyLength, key) == 0)
            return std::atof(line.c_str() + keyLength) / 1024.0;
    return 0.0;
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Closing flushes the buffered write, so a refusal by the kernel shows in the stream state
    // tested next.
    clear.close();
    return bool(clear);
}

}  // namespace

PhaseMeter::PhaseMeter() : peakResets_(resetPeak()) {}

double PhaseMeter::residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

double PhaseMeter::peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

bool PhaseMeter::run(const std::string& name, const std::function<bool()>& step)
{
    if (peakResets_)
        resetPeak();
    const double wall = wallMs(), cpu = cpuMs();
    const bool ok = step();
    // Braces evaluate left to right, so both clocks are read before the /proc lookups, whose cost
    // stays out of the step. A failed step is recorded too.
    rows_.push_back(Row{name, wallMs() - wall, cpuMs() - cpu, peakMegabytes(), residentMegabytes()});
    if (!ok)
        std::printf("step %s failed\n", name.c_str());
    return ok;
}

void PhaseMeter::addSum(const std::string& name, size_t first, size_t last, size_t skip)
{
    Row sum{name, 0.0, 0.0, 0.0, 0.0};
    for (size_t i = first; i <= last && i < rows_.size(); ++i) {
        // The default skip, the largest size_t, matches no row.
        if (i == skip)
            continue;
        sum.wallMs += rows_[i].wallMs;
        sum.cpuMs += rows_[i].cpuMs;
        // Times add up, but the peak is the highest of the rows: 100, 250 and 180 give 250. The
        // after figure is that of the last row included.
        sum.peakMb = std::max(sum.peakMb, rows_[i].peakMb);
        sum.afterMb = rows_[i].afterMb;
    }
    rows_.push_back(sum);
}

void PhaseMeter::print() const
{
    std::printf("  %-34s %10s %10s %12s %12s\n", "step", "wall ms", "cpu ms",
                peakResets_ ? "peak MB" : "peak MB (run)", "after MB");
    for (const Row& r : rows_)
        std::printf("  %-34s %10.1f %10.1f %12.1f %12.1f\n", r.name.c_str(), r.wallMs, r.cpuMs, r.peakMb,
                    r.afterMb);
}
