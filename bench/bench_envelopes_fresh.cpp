// The envelope routines on 1 MiB as the program meets them: each measurement runs in
// a fresh process of its own (this program started again with --fresh-child), which
// prepares its input and times one call (its CPU time, page faults included), so that the call pays
// for the heap growth and the page faults of its buffers. Beside each routine, its floor measured
// the same way (bench/EnvelopeWork.h). Goal: every routine within 1.3x of its floor. The figures
// are medians: "ratio" (of the medians), "median_ms" and "faults" (minor page faults of the call).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EnvelopeWork.h"
#include "Ratio.h"

namespace {

using EnvelopeWork::Scheme;

constexpr std::size_t kSize = 1 << 20;
constexpr int kRuns = 15;

enum Kind { kEncryptFloor, kEncrypt, kDecryptFloor, kDecrypt };
const char* const kKindNames[] = {"EncryptFloor", "Encrypt", "DecryptFloor", "Decrypt"};

// In the child: prepares the input, times one call, prints "<seconds> <faults>".
int Child(int kind, int schemeIndex) {
  const Scheme& scheme = EnvelopeWork::kSchemes[schemeIndex];
  const std::string key(scheme.keySize, 'k');
  const std::string text = EnvelopeWork::Data(kSize);
  std::string envelope;
  if (kind == kDecrypt) envelope = scheme.encrypt(text, key);
  if (kind == kDecryptFloor) envelope = EnvelopeWork::FloorEnvelope(scheme, text);
  // The library's one-time set-up (providers, algorithms, per-thread contexts) is
  // not the call's work: a small call of the same kind does it first.
  const std::string small = EnvelopeWork::Data(64);
  if (kind == kEncrypt || kind == kDecrypt) {
    benchmark::DoNotOptimize(scheme.decrypt(scheme.encrypt(small, key), key).data());
  } else {
    benchmark::DoNotOptimize(
        EnvelopeWork::DecryptFloor(scheme, EnvelopeWork::EncryptFloor(scheme, small, key), key)
            .data());
  }
  const long faults = BenchRatio::MinorFaults();
  const double start = BenchRatio::ThreadCpuSeconds();
  std::string result;
  switch (kind) {
    case kEncryptFloor:
      result = EnvelopeWork::EncryptFloor(scheme, text, key);
      break;
    case kEncrypt:
      result = scheme.encrypt(text, key);
      break;
    case kDecryptFloor:
      result = EnvelopeWork::DecryptFloor(scheme, envelope, key);
      break;
    default:
      result = scheme.decrypt(envelope, key);
      break;
  }
  benchmark::DoNotOptimize(result.data());
  const double seconds = BenchRatio::ThreadCpuSeconds() - start;
  std::printf("%.9f %ld\n", seconds, BenchRatio::MinorFaults() - faults);
  return 0;
}

struct Sample {
  double seconds;
  long faults;
};

// Starts this program afresh for one measurement and reads its figures.
Sample RunChild(int kind, int schemeIndex) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    const std::string kindText = std::to_string(kind), schemeText = std::to_string(schemeIndex);
    execl("/proc/self/exe", "bench_envelopes_fresh", "--fresh-child", kindText.c_str(),
          schemeText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[64] = {};
  std::size_t got = 0;
  for (ssize_t n;
       got + 1 < sizeof buffer && (n = read(fds[0], buffer + got, sizeof buffer - 1 - got)) > 0;) {
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = 0;
  long faults = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(buffer, "%lf %ld", &seconds, &faults) != 2) {
    std::fprintf(stderr, "a fresh-process measurement failed\n");
    std::abort();
  }
  return {seconds, faults};
}

template <typename T>
T Median(std::vector<T> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void BM_Fresh(benchmark::State& state, int kind, int schemeIndex) {
  const Scheme& scheme = EnvelopeWork::kSchemes[schemeIndex];
  std::vector<double> seconds;
  std::vector<long> faults;
  for (auto _ : state) {
    const Sample sample = RunChild(kind, schemeIndex);
    state.SetIterationTime(sample.seconds);
    seconds.push_back(sample.seconds);
    faults.push_back(sample.faults);
  }
  const double median = Median(seconds);
  const std::string name = std::string(kKindNames[kind]) + "/" + scheme.name;
  const std::string anchor = kind == kEncrypt   ? std::string("EncryptFloor/") + scheme.name
                             : kind == kDecrypt ? std::string("DecryptFloor/") + scheme.name
                                                : std::string();
  BenchRatio::Record(state, name, anchor, median);
  state.counters["median_ms"] = median * 1e3;
  state.counters["faults"] = static_cast<double>(Median(faults));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--fresh-child") == 0) {
    return Child(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  int index = 0;
  for (const Scheme& scheme : EnvelopeWork::kSchemes) {
    for (int kind : {kEncryptFloor, kEncrypt, kDecryptFloor, kDecrypt}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_Fresh_") + kKindNames[kind] + "/" + scheme.name).c_str(), BM_Fresh, kind,
          index)
          ->UseManualTime()
          ->Iterations(kRuns)
          ->Unit(benchmark::kMillisecond);
    }
    ++index;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
