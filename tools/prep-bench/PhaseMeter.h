#pragma once
// Wall and processor time and peak resident memory of named steps, printed
// as one table. Before each step the kernel's peak resident size of the
// process is reset to the current size (writing 5 to /proc/self/clear_refs),
// so each step's peak is its own; where the reset is refused the peak is
// that of the whole run so far (the table says so).

#include <functional>
#include <string>
#include <vector>

class PhaseMeter {
public:
    PhaseMeter();
    // Runs step and records it under name; false when step returns false.
    bool run(const std::string& name, const std::function<bool()>& step);
    // A line that sums the recorded steps from index first to last
    // (inclusive), leaving out the step at index skip when one is given.
    void addSum(const std::string& name, size_t first, size_t last, size_t skip = size_t(-1));
    size_t stepCount() const { return rows_.size(); }
    void print() const;

    static double residentMegabytes();
    static double peakMegabytes();

private:
    struct Row {
        std::string name;
        double wallMs, cpuMs, peakMb, afterMb;
    };
    std::vector<Row> rows_;
    bool peakResets_;
};
