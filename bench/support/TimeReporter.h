#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace dmg::test {

// Keeps the real time of every benchmark by function name, to compare them after all have run:
// the median where repetitions ran (aggregates come after the single runs), else the one run.
class TimeReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTime;
};

// Runs the program's benchmarks as medians of that many repetitions, unless the command line asks
// otherwise (0: as the command line and the benchmarks say), and gives the real time of each by
// function name.
inline std::map<std::string, double> medianTimes(int argc, char** argv, int repetitions) {
    std::vector<char*> args(argv, argv + argc);
    std::string repeated = "--benchmark_repetitions=" + std::to_string(repetitions);
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (repetitions > 0) {
        args.insert(args.begin() + 1, {repeated.data(), aggregatesOnly});
    }
    int benchArgc = static_cast<int>(args.size());
    benchmark::Initialize(&benchArgc, args.data());
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.realTime;
}

}  // namespace dmg::test
