// A console reporter that also keeps each benchmark's time and counters, for the ratios a
// benchmark program prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kz::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Times by the wall clock, or (by default) in CPU time.
    explicit RatioReporter(bool wallClock = false) : wallClock_(wallClock) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            times[r.benchmark_name()] =
                wallClock_ ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            for (const auto& [name, counter] : r.counters)
                counters[r.benchmark_name() + "." + name] = counter.value;
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;

  private:
    bool wallClock_;
};

}  // namespace kz::bench
