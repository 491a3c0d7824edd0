#pragma once

// Figures against an anchor measured in the same run: a benchmark records its time
// per iteration under a name, and one that names an anchor recorded before it
// reports the ratio of the two as the counter "ratio". Anchors are registered first.
// The time is the thread's CPU time (user and system, page faults included), which
// other work on a busy machine disturbs far less than the wall clock.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <map>
#include <string>

namespace BenchRatio {

inline std::map<std::string, double>& Times() {
  static std::map<std::string, double> times;
  return times;
}

// Records seconds per iteration under name and, where the anchor has run, the ratio.
inline void Record(benchmark::State& state, const std::string& name, const std::string& anchor,
                   double secondsPerIteration) {
  Times()[name] = secondsPerIteration;
  const auto found = Times().find(anchor);
  if (!anchor.empty() && found != Times().end() && found->second > 0) {
    state.counters["ratio"] = secondsPerIteration / found->second;
  }
}

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Runs body once an iteration, then records as above; the counter "faults" gives the
// minor page faults of one iteration, which the heap's growth and trimming cost.
template <typename Body>
void Run(benchmark::State& state, const std::string& name, const std::string& anchor, Body body) {
  const long faults = MinorFaults();
  const double start = ThreadCpuSeconds();
  for (auto _ : state) body();
  const double elapsed = ThreadCpuSeconds() - start;
  if (state.iterations() > 0) {
    const auto iterations = static_cast<double>(state.iterations());
    Record(state, name, anchor, elapsed / iterations);
    state.counters["faults"] = static_cast<double>(MinorFaults() - faults) / iterations;
  }
}

}  // namespace BenchRatio
