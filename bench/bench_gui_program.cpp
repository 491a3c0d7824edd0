// The real program with a large text: a long line pasted into the left area, an
// AES-256 press, the result shown in the right area. Beside the time, the peak
// memory over the idle program, counted in copies of the two texts (the input and
// its result), and the ratio to the library's own AES-256 call on the same text.
//
// Goals: 10 MB pasted, pressed and shown within 1.5 s; a peak of at most 4 copies
// of the texts, and the memory of a replaced text given back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "PeakMemory.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "platform/framework/Handlers.h"
#include "platform/framework/Lifecycle.h"
#include "string_encryption/StringEncryption.h"
#include "support/SampleText.h"
#include "windows/winEncryption.h"

namespace {

constexpr int kAes256Row = 1;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One or two presses in a row, as the user makes them.
void BM_ProgramPasteAes256AndShow(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const int presses = static_cast<int>(state.range(1));
  const std::string text = SampleText::Base64Line(size, 3);
  class winEncryption* window = winEncryption();
  window->popEncryption()->SetSelectedRowIndex(kAes256Row);
  Framework::TextArea* left = window->txaDecrypted();
  Framework::TextArea* right = window->txaEncrypted();

  double resultBytes = 0;
  double peakCopies = 0;
  double restCopies = 0;  // what the program holds once the press is done
  double libraryMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    left->SetText("");
    right->SetText("");
    QApplication::clipboard()->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
    const double idle = PeakMemory::StartPeak();
    state.ResumeTiming();

    left->setFocus();
    left->selectAll();
    left->paste();
    for (int i = 0; i < presses; ++i) {
      window->btnEncrypt()->click();
      benchmark::DoNotOptimize(right->viewport()->grab());
    }

    state.PauseTiming();
    const double peak = PeakMemory::StatusBytes("VmHWM");
    const double rest = PeakMemory::StatusBytes("VmRSS");
    resultBytes = static_cast<double>(right->Text().size());
    const double texts = static_cast<double>(size) + resultBytes;
    peakCopies = (peak - idle) / texts;
    restCopies = (rest - idle) / texts;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        StringEncryption::EncryptAES256(text, Settings::SymmetricKey32().View()));
    libraryMs = 1000 * Seconds(start) * presses;
    state.ResumeTiming();
  }
  state.counters["peak_copies"] = peakCopies;
  state.counters["rest_copies"] = restCopies;
  state.counters["result_MB"] = resultBytes / (1 << 20);
  state.counters["library_ms"] = libraryMs;
  left->SetText("");
  right->SetText("");
}
BENCHMARK(BM_ProgramPasteAes256AndShow)
    ->ArgsProduct({{1 << 10, 1 << 20, 10 << 20}, {1, 2}})
    ->ArgNames({"bytes", "presses"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  // A settings folder of the run's own, never the user's.
  QTemporaryDir settingsFolder;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
  Framework::InitialiseRuntime(argc, argv);
  Framework::InstallExceptionHook();
  EarlyStartup();
  Framework::Initialise(&LateStartup);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Framework::FinaliseRuntime();
  return 0;
}
