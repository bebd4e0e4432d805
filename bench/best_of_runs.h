// bench/best_of_runs.h — what the benchmarks that hold ours against a peer's best run
// share: a benchmark repeated with its fastest repetition kept as the "best" aggregate
// (the machine's other load can only slow a run down), and the console reporter that
// keeps each benchmark's time for the ratios printed after the runs.
//   BENCHMARK(remap)->Arg(0)->Apply(best_of_three);
//   Keeper keeper;  benchmark::RunSpecifiedBenchmarks(&keeper);  keeper.ms["remap/0"]
#pragma once
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Three repetitions, reported as their aggregates only, one of them "best": the fastest.
inline void best_of_three(benchmark::internal::Benchmark *b)
{
    b->Repetitions(3)->ReportAggregatesOnly(true)->ComputeStatistics(
        "best", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

// The console reporter keeping, by "function/args", each benchmark's real time in its
// unit: the "best" aggregate of a repeated one, the single run of one that is not.
class Keeper : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.aggregate_name == "best" || r.aggregate_name.empty())
                ms[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
