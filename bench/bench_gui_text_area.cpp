// A text area showing one long line, as a Base64 result is: putting the value in and
// painting the first screen, scrolling to its end, typing into it and reading it
// back, beside the toolkit's own text area holding the line as one block.
//
// Goals: a result of 4 MB shows in under 0.5 s. The toolkit's own area lays the whole
// line out again on every change: about 0.3 s per MB, for showing and for each
// keystroke alike. This area lays out only the display lines in view, and a typed
// character is handled in well under 5 ms whatever the line's length (the table of
// every key is bench_gui_text_area_keys). A line the user pastes takes the same way as
// one the program sets; "ratio" compares a paste with setting the same text, in the
// same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ShownArea.h"
#include "platform/framework/TextArea.h"
#include "support/SampleText.h"

namespace {

std::string Base64Line(std::size_t length) {
  return SampleText::Base64Line(length, 7);
}

// A value set and the first screen painted, in each iteration.
void ShowValue(benchmark::State& state, Framework::TextArea* area, const std::string& value) {
  for (auto _ : state) {
    area->SetText(value);
    benchmark::DoNotOptimize(area->viewport()->grab());
    state.PauseTiming();
    area->SetText("");
    state.ResumeTiming();
  }
}

void BM_TextAreaShowLongLine(benchmark::State& state) {
  const std::string value = Base64Line(static_cast<std::size_t>(state.range(0)));
  auto area = ShownArea<Framework::TextArea>();
  ShowValue(state, area.get(), value);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TextAreaShowLongLine)
    ->Arg(1 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_TextAreaScrollToEndOfLongLine(benchmark::State& state) {
  auto area = ShownArea<Framework::TextArea>();
  area->SetText(Base64Line(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    area->moveCursor(QTextCursor::End);
    benchmark::DoNotOptimize(area->viewport()->grab());
    area->moveCursor(QTextCursor::Start);
    benchmark::DoNotOptimize(area->viewport()->grab());
  }
}
BENCHMARK(BM_TextAreaScrollToEndOfLongLine)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_TextAreaReadLongLine(benchmark::State& state) {
  auto area = ShownArea<Framework::TextArea>();
  area->SetText(Base64Line(static_cast<std::size_t>(state.range(0))));
  if (state.range(1) != 0) {
    area->moveCursor(QTextCursor::End);
    area->insertPlainText("x");  // an edit: the text is read from the document
  }
  for (auto _ : state) benchmark::DoNotOptimize(area->Text());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TextAreaReadLongLine)
    ->ArgsProduct({{4 << 20}, {0, 1}})
    ->ArgNames({"bytes", "edited"})
    ->Unit(benchmark::kMillisecond);

// One character typed at the end of a shown long line, and the screen painted.
template <class Area>
void TypeIntoLongLine(benchmark::State& state, Area* area) {
  area->moveCursor(QTextCursor::End);
  for (auto _ : state) {
    area->insertPlainText("x");
    benchmark::DoNotOptimize(area->viewport()->grab());
  }
}

void BM_TextAreaTypeIntoLongLine(benchmark::State& state) {
  auto area = ShownArea<Framework::TextArea>();
  area->SetText(Base64Line(static_cast<std::size_t>(state.range(0))));
  TypeIntoLongLine(state, area.get());
}
BENCHMARK(BM_TextAreaTypeIntoLongLine)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditTypeIntoLongLine(benchmark::State& state) {
  auto area = ShownArea<QPlainTextEdit>();
  area->setPlainText(QString::fromStdString(Base64Line(static_cast<std::size_t>(state.range(0)))));
  TypeIntoLongLine(state, area.get());
}
BENCHMARK(BM_PlainTextEditTypeIntoLongLine)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole of a text area or the toolkit's own replaced by a paste, and painted.
template <class Area>
void PasteLongLine(benchmark::State& state, Area* area) {
  const QString value =
      QString::fromStdString(Base64Line(static_cast<std::size_t>(state.range(0))));
  QApplication::clipboard()->setText(value);
  for (auto _ : state) {
    area->selectAll();
    area->paste();
    benchmark::DoNotOptimize(area->viewport()->grab());
    state.PauseTiming();
    area->clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_TextAreaPasteLongLine(benchmark::State& state) {
  auto area = ShownArea<Framework::TextArea>();
  PasteLongLine(state, area.get());
  // The same text set by the program, for the ratio.
  const std::string value = Base64Line(static_cast<std::size_t>(state.range(0)));
  double setSeconds = 0;
  for (int i = 0; i < 3; ++i) {
    area->SetText("");
    setSeconds += SecondsOf([&] {
      area->SetText(value);
      benchmark::DoNotOptimize(area->viewport()->grab());
    });
  }
  state.counters["set_ms"] = 1000 * setSeconds / 3;
}
BENCHMARK(BM_TextAreaPasteLongLine)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_PlainTextEditPasteLongLine(benchmark::State& state) {
  auto area = ShownArea<QPlainTextEdit>();
  PasteLongLine(state, area.get());
}
BENCHMARK(BM_PlainTextEditPasteLongLine)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One key typed in the middle of a pasted long line, and the screen painted.
template <class Area>
void TypeIntoPastedLine(benchmark::State& state, Area* area) {
  QApplication::clipboard()->setText(
      QString::fromStdString(Base64Line(static_cast<std::size_t>(state.range(0)))));
  area->paste();
  area->moveCursor(QTextCursor::Start);
  QTextCursor middle = area->textCursor();
  middle.setPosition(area->document()->characterCount() / 2);
  area->setTextCursor(middle);
  area->ensureCursorVisible();
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(area, &key);
    benchmark::DoNotOptimize(area->viewport()->grab());
  }
}

void BM_TextAreaTypeIntoPastedLine(benchmark::State& state) {
  auto area = ShownArea<Framework::TextArea>();
  TypeIntoPastedLine(state, area.get());
}
BENCHMARK(BM_TextAreaTypeIntoPastedLine)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_PlainTextEditTypeIntoPastedLine(benchmark::State& state) {
  auto area = ShownArea<QPlainTextEdit>();
  TypeIntoPastedLine(state, area.get());
}
BENCHMARK(BM_PlainTextEditTypeIntoPastedLine)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A result in lines of 76 characters with CR LF breaks, as the encrypt routines
// write Base64, shown and painted; "ratio" compares it with the toolkit's own area
// given the same text, in the same run.
void BM_TextAreaShowLines(benchmark::State& state) {
  const std::string line = Base64Line(76);
  std::string value;
  while (value.size() < static_cast<std::size_t>(state.range(0))) value += line + "\r\n";
  auto area = ShownArea<Framework::TextArea>();
  ShowValue(state, area.get(), value);
  // The best of three runs of each.
  double areaSeconds = 1e9;
  double plainSeconds = 1e9;
  auto plain = ShownArea<QPlainTextEdit>();
  const QString shown = QString::fromStdString(value);
  for (int i = 0; i < 3; ++i) {
    area->SetText("");
    areaSeconds = std::min(areaSeconds, SecondsOf([&] {
                             area->SetText(value);
                             benchmark::DoNotOptimize(area->viewport()->grab());
                           }));
    plain->clear();
    plainSeconds = std::min(plainSeconds, SecondsOf([&] {
                              plain->setPlainText(shown);
                              benchmark::DoNotOptimize(plain->viewport()->grab());
                            }));
  }
  state.counters["plain_ms"] = 1000 * plainSeconds;
  state.counters["ratio"] = areaSeconds / plainSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TextAreaShowLines)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// The toolkit's own area with the line as one block, for comparison.
void BM_PlainTextEditShowLongLine(benchmark::State& state) {
  const QString value =
      QString::fromStdString(Base64Line(static_cast<std::size_t>(state.range(0))));
  auto area = ShownArea<QPlainTextEdit>();
  for (auto _ : state) {
    area->setPlainText(value);
    benchmark::DoNotOptimize(area->viewport()->grab());
    state.PauseTiming();
    area->clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainTextEditShowLongLine)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
