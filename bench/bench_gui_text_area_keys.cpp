// What one thing the user does in a text area costs, in a long text against a short
// one: a key (typing, Backspace, Delete, the word-wise keys, the arrows, Home, End,
// Return, Page Up, Page Down), a click, a step of a drag and a paint of the area.
//
// Goals: in a text of 4 MB and of 10 MB, whatever it is made of, each of them, and the
// first click or Ctrl+End in a large text the program has just put there, takes at most
// 30 ms or at most 5 times what it takes in a text of 10 KB, and no more memory than two
// copies of the line it works in (two bytes a character); a typed character takes under
// 5 ms. Putting a whole text in (a paste, the program setting a result) and Select All
// + Copy cost no more than they did before, and a paste of 4 MB is shown within 0.5 s;
// beside them stands converting the text once, the least any of them can cost.
//
// The table: every shape of text below, every operation, at 10 KB, 4 MB and 10 MB
// (bytes of UTF-8, the benchmark's argument), named "Key/<operation>/<shape>/<bytes>",
// "Bulk/<operation>/<shape>/<bytes>" and "Raw/FromUtf8/<shape>/<bytes>";
// bench/text_area_table.py turns the JSON output into a table. Each iteration is what
// the user waits for: the events of the operation handled, the area painted and the
// events that follow handled. Between iterations, untimed, the area goes back to the
// same state: an edit undone, the view as it was, and a character just typed in the
// middle of the text (of its one long line, for a one-line shape), the cursor after it.
// Typing, Backspace, Delete and a drag go on from where the last step left off, as when
// a key is held down.
//
// Counters: "ratio", the time against the same operation in the 10 KB text (for a
// bulk operation, against converting the text once, "Raw/FromUtf8"); "max_ms", the
// slowest iteration; "peak_KB", the most memory the process held over the last
// iteration beyond what it held before it (the resident size's peak, see
// PeakMemory.h); "copies", that peak in copies of the line the cursor stands in (of
// the whole text, for a bulk operation).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "PeakMemory.h"
#include "Ratio.h"
#include "ShownArea.h"
#include "platform/framework/TextArea.h"
#include "support/SampleText.h"

namespace {

using Framework::TextArea;

constexpr int kSizes[] = {10 << 10, 4 << 20, 10 << 20};
constexpr int kSmall = kSizes[0];
constexpr int kLargeRun = 200'000;  // blanks in a row, in the shape "spaces"

// The same text for the same size.
class Random {
 public:
  int Below(int n) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_ = 11;
};

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Pieces appended until the text has its size.
template <class Piece>
std::string Filled(std::size_t bytes, Piece&& piece) {
  std::string text;
  text.reserve(bytes + 64);
  Random random;
  while (text.size() < bytes) piece(text, random);
  return text;
}

// A word of 2 to 9 letters from a run of code points, and a blank after it.
void AppendWord(std::string& text, Random& random, char32_t first, int letters, char blank = ' ') {
  const int length = 2 + random.Below(8);
  for (int i = 0; i < length; ++i)
    AppendUtf8(text, first + static_cast<char32_t>(random.Below(letters)));
  text += blank;
}

// Base64 letters with a separator after every so many.
std::string Separated(std::size_t bytes, std::size_t every, std::string_view separator) {
  const std::string letters = SampleText::Base64Line(bytes, 7);
  std::string text;
  text.reserve(bytes + separator.size());
  for (std::size_t at = 0; text.size() < bytes; at += every) {
    text.append(letters, at, every);
    text.append(separator);
  }
  return text;
}

struct Shape {
  const char* name;
  const char* typed;  // what the user types into it
  std::string (*make)(std::size_t bytes);
};

const Shape kShapes[] = {
    {"base64", "x", [](std::size_t bytes) { return SampleText::Base64Line(bytes, 7); }},
    {"words", "x",
     [](std::size_t bytes) {
       return Filled(bytes,
                     [](std::string& text, Random& random) { AppendWord(text, random, U'a', 26); });
     }},
    // Han characters, with no blank anywhere.
    {"cjk", "\u5b57",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         AppendUtf8(text, 0x4E00 + static_cast<char32_t>(random.Below(0x5000)));
       });
     }},
    {"digits", "7",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         text += static_cast<char>('0' + random.Below(10));
       });
     }},
    // Faces, and hands with a skin tone: surrogate pairs, some joined two by two.
    {"emoji", "\U0001F600",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         if (random.Below(4) == 0) {
           AppendUtf8(text, 0x1F44A + static_cast<char32_t>(random.Below(6)));
           AppendUtf8(text, 0x1F3FB + static_cast<char32_t>(random.Below(5)));
         } else {
           AppendUtf8(text, 0x1F600 + static_cast<char32_t>(random.Below(0x50)));
         }
       });
     }},
    {"arabic", "\u0628",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         AppendWord(text, random, 0x0628, 0x23);
       });
     }},
    {"tabs", "x",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         AppendWord(text, random, U'a', 26, random.Below(3) == 0 ? '\t' : ' ');
       });
     }},
    // Words of letters that each carry one or two combining marks.
    {"marks", "x",
     [](std::size_t bytes) {
       return Filled(bytes, [](std::string& text, Random& random) {
         const int length = 2 + random.Below(8);
         for (int i = 0; i < length; ++i) {
           AppendUtf8(text, U'a' + static_cast<char32_t>(random.Below(26)));
           AppendUtf8(text, 0x0300 + static_cast<char32_t>(random.Below(0x70)));
           if (random.Below(4) == 0)
             AppendUtf8(text, 0x0300 + static_cast<char32_t>(random.Below(0x70)));
         }
         text += ' ';
       });
     }},
    // One paragraph of short lines, each ended by a line separator.
    {"u2028", "x", [](std::size_t bytes) { return Separated(bytes, 40, "\u2028"); }},
    // Lines of 76 characters, as a Base64 result is written.
    {"lines76", "x", [](std::size_t bytes) { return Separated(bytes, 76, "\n"); }},
    // Letters around a long run of blanks.
    {"spaces", " ",
     [](std::size_t bytes) {
       const std::size_t run = std::min<std::size_t>(kLargeRun, bytes / 2);
       const std::string letters = SampleText::Base64Line(bytes - run, 7);
       const std::size_t half = letters.size() / 2;
       return letters.substr(0, half) + std::string(run, ' ') + letters.substr(half);
     }},
};

// A shown area with the focus, as the user has it while typing.
std::unique_ptr<TextArea> FocusedArea() {
  auto area = ShownArea<TextArea>();
  area->activateWindow();
  area->setFocus();
  QApplication::processEvents();
  return area;
}

// What the user waits for after an event: the area painted, and what the event left
// for the event loop done.
void Shown(TextArea* area) {
  area->viewport()->repaint();
  QApplication::processEvents();
}

void Press(TextArea* area, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(area, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(area, &release);
}

void Mouse(TextArea* area, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QWidget* viewport = area->viewport();
  QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

QPoint ViewCentre(TextArea* area) {
  return area->viewport()->rect().center();
}

void Click(TextArea* area, QPoint at) {
  Mouse(area, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Puts the cursor at a position inside an edit block, where the toolkit's cursor works
// nothing out about the line, so that placing it leaves nothing behind that the next
// operation could use.
void PlaceCursor(TextArea* area, int position) {
  QTextCursor cursor = area->textCursor();
  cursor.beginEditBlock();
  cursor.setPosition(position);
  cursor.endEditBlock();
  area->setTextCursor(cursor);
}

// The place nearest the middle of the document where a character, as the eye sees
// one, begins.
int Middle(QTextDocument* document) {
  const int half = (document->characterCount() - 1) / 2;
  const int from = std::max(0, half - 32);
  QTextCursor around(document);
  around.beginEditBlock();
  around.setPosition(from);
  around.setPosition(std::min(document->characterCount() - 1, half + 32), QTextCursor::KeepAnchor);
  around.endEditBlock();
  const QString text = around.selectedText();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(half - from);
  if (!finder.isAtBoundary()) finder.toNextBoundary();
  return from + static_cast<int>(std::max<qsizetype>(0, finder.position()));
}

// A shown area holding one shape of text at one size. It serves one operation after
// another, since building it for a text of megabytes takes about a second.
struct Fixture {
  const Shape* shape = nullptr;
  int bytes = 0;
  std::string text;
  std::string result;  // a copy of the text, for the program to move in
  std::unique_ptr<TextArea> area;
  double textCharacters = 0;
  double lineCharacters = 0;  // of the line in the middle of the text
  bool placed = false;        // whether the area holds the text with the cursor placed
  int middle = 0;
  int top = 0;  // the view with the cursor in the middle

  void Make(const Shape& made, int size) {
    area.reset();
    std::string().swap(text);
    shape = &made;
    bytes = size;
    text = made.make(static_cast<std::size_t>(size));
    const QString characters = QString::fromUtf8(text);
    textCharacters = static_cast<double>(characters.size());
    const qsizetype half = characters.size() / 2;
    const qsizetype start = characters.lastIndexOf(u'\n', half) + 1;
    const qsizetype end = characters.indexOf(u'\n', half);
    lineCharacters =
        static_cast<double>(std::max<qsizetype>(1, (end < 0 ? characters.size() : end) - start));
    area = FocusedArea();
    placed = false;
  }

  // The text set by the program.
  void Place() {
    area->SetText(text);
    Shown(area.get());
    placed = true;
  }

  // The cursor in the middle of the text as it now is, and the view that shows it.
  void Centre() {
    middle = Middle(area->document());
    PlaceCursor(area.get(), middle);
    area->verticalScrollBar()->setValue(0);
    area->ensureCursorVisible();
    top = area->verticalScrollBar()->value();
    Shown(area.get());
  }

  // The cursor and the view put back as they were placed.
  void PutBack() {
    PlaceCursor(area.get(), middle);
    area->verticalScrollBar()->setValue(top);
    Shown(area.get());
  }

  void Type() {
    Press(area.get(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(shape->typed));
  }

  // Where each operation starts: a character just typed in the middle of the text, as
  // the user leaves the area most of the time. The toolkit's cursor has nothing worked
  // out about the line then, so every iteration finds the same.
  void JustTyped() {
    PlaceCursor(area.get(), middle);
    area->verticalScrollBar()->setValue(top);
    Type();
    Shown(area.get());
  }
};

// One at a time; it goes before the application does.
Fixture fixture;

// The fixture for a shape and size, placed where the operation needs the text.
Fixture& FixtureFor(const Shape& shape, int bytes, bool place) {
  if (fixture.shape != &shape || fixture.bytes != bytes) fixture.Make(shape, bytes);
  if (place) {
    if (!fixture.placed) fixture.Place();
    fixture.Centre();
  }
  return fixture;
}

// How each iteration finds the same state.
enum class Reset {
  kCursor,   // back to a character just typed in the middle (Fixture::JustTyped)
  kUndo,     // the edit undone, then as kCursor
  kNone,     // the operation goes on from where the last one left off
  kSetText,  // the text set again by the program
};

struct Operation {
  const char* name;
  Reset reset;
  int key = 0;  // a key pressed, or else act
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  void (*act)(Fixture&) = nullptr;
  void (*begin)(Fixture&) = nullptr;  // before the iterations
  void (*end)(Fixture&) = nullptr;    // after them
};

// A drag goes back and forth between two places a few lines apart.
int dragSteps = 0;

QPoint DragPoint(TextArea* area, int step) {
  const int lines = 3 * area->fontMetrics().lineSpacing();
  return ViewCentre(area) + (step % 2 == 0 ? QPoint(40, lines) : QPoint(-40, -lines));
}

const Operation kOperations[] = {
    {"Type", Reset::kNone, 0, Qt::NoModifier, [](Fixture& f) { f.Type(); }},
    {"Backspace", Reset::kNone, Qt::Key_Backspace},
    {"Delete", Reset::kNone, Qt::Key_Delete},
    {"CtrlBackspace", Reset::kUndo, Qt::Key_Backspace, Qt::ControlModifier},
    {"CtrlDelete", Reset::kUndo, Qt::Key_Delete, Qt::ControlModifier},
    {"Left", Reset::kCursor, Qt::Key_Left},
    {"Right", Reset::kCursor, Qt::Key_Right},
    {"CtrlLeft", Reset::kCursor, Qt::Key_Left, Qt::ControlModifier},
    {"CtrlRight", Reset::kCursor, Qt::Key_Right, Qt::ControlModifier},
    {"Up", Reset::kCursor, Qt::Key_Up},
    {"Down", Reset::kCursor, Qt::Key_Down},
    {"Home", Reset::kCursor, Qt::Key_Home},
    {"End", Reset::kCursor, Qt::Key_End},
    {"Return", Reset::kUndo, Qt::Key_Return},
    {"PageUp", Reset::kCursor, Qt::Key_PageUp},
    {"PageDown", Reset::kCursor, Qt::Key_PageDown},
    {"Click", Reset::kCursor, 0, Qt::NoModifier,
     [](Fixture& f) { Click(f.area.get(), ViewCentre(f.area.get())); }},
    {"DragStep", Reset::kNone, 0, Qt::NoModifier,
     [](Fixture& f) {
       Mouse(f.area.get(), QEvent::MouseMove, DragPoint(f.area.get(), ++dragSteps), Qt::NoButton,
             Qt::LeftButton);
     },
     [](Fixture& f) {
       Mouse(f.area.get(), QEvent::MouseButtonPress, ViewCentre(f.area.get()), Qt::LeftButton,
             Qt::LeftButton);
     },
     [](Fixture& f) {
       Mouse(f.area.get(), QEvent::MouseButtonRelease, DragPoint(f.area.get(), dragSteps),
             Qt::LeftButton, Qt::NoButton);
     }},
    {"Paint", Reset::kCursor, 0, Qt::NoModifier, [](Fixture&) {}},
    // The first use of a large text the program has just set, which it holds packed.
    {"FirstClickAfterSet", Reset::kSetText, 0, Qt::NoModifier,
     [](Fixture& f) { Click(f.area.get(), ViewCentre(f.area.get())); }},
    {"CtrlEndAfterSet", Reset::kSetText, Qt::Key_End, Qt::ControlModifier},
};

void Act(const Operation& operation, Fixture& f) {
  if (operation.act != nullptr) {
    operation.act(f);
  } else {
    Press(f.area.get(), operation.key, operation.modifiers);
  }
  Shown(f.area.get());
}

void Before(const Operation& operation, Fixture& f) {
  if (operation.reset != Reset::kSetText) return;
  f.area->SetText(f.text);
  Shown(f.area.get());
}

// After the last iteration the text is put back, and the next operation finds its
// own start.
void After(const Operation& operation, Fixture& f, bool last) {
  if (operation.reset == Reset::kUndo) f.area->undo();
  if (last) return;
  if (operation.reset == Reset::kUndo || operation.reset == Reset::kCursor) f.JustTyped();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string Name(const char* kind, const char* operation, const Shape& shape, int bytes) {
  return std::string(kind) + "/" + operation + "/" + shape.name + "/" + std::to_string(bytes);
}

// Times each iteration of work between untimed steps before and after it; the last
// iteration also gives the memory. Reports the counters named at the top.
template <class BeforeWork, class Work, class AfterWork>
void Measure(benchmark::State& state, const std::string& name, const std::string& anchor,
             double characters, BeforeWork&& before, Work&& work, AfterWork&& after) {
  double total = 0;
  double slowest = 0;
  double peak = 0;
  benchmark::IterationCount left = state.max_iterations;
  for (auto _ : state) {
    state.PauseTiming();
    before();
    const bool last = --left == 0;
    const double memory = last ? PeakMemory::StartPeak() : 0;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = Seconds(start);
    state.PauseTiming();
    if (last) peak = PeakMemory::PeakGrowthSince(memory);
    total += seconds;
    slowest = std::max(slowest, seconds);
    after(last);
    state.ResumeTiming();
  }
  BenchRatio::Record(state, name, anchor, total / static_cast<double>(state.iterations()));
  state.counters["max_ms"] = 1000 * slowest;
  state.counters["peak_KB"] = peak / 1024;
  state.counters["copies"] = peak / (2 * characters);
}

void RunKey(benchmark::State& state, const Shape& shape, const Operation& operation) {
  const int bytes = static_cast<int>(state.range(0));
  Fixture& f = FixtureFor(shape, bytes, operation.reset != Reset::kSetText);
  if (operation.reset != Reset::kSetText) f.JustTyped();
  if (operation.begin != nullptr) operation.begin(f);
  Measure(
      state, Name("Key", operation.name, shape, bytes), Name("Key", operation.name, shape, kSmall),
      f.lineCharacters, [&] { Before(operation, f); }, [&] { Act(operation, f); },
      [&](bool last) { After(operation, f, last); });
  if (operation.end != nullptr) operation.end(f);
  if (operation.reset == Reset::kSetText) f.placed = false;
}

// Putting a whole text in and taking it out, against converting it once.
struct BulkOperation {
  const char* kind;
  const char* name;
  enum { kAnyText, kPlacedText, kReplacesText } text;  // what it needs or leaves
  void (*before)(Fixture&);
  void (*act)(Fixture&);
};

bool IsRaw(const BulkOperation& operation) {
  return std::string_view(operation.kind) == "Raw";
}

void Empty(Fixture& f) {
  f.area->SetText("");
  Shown(f.area.get());
}

const BulkOperation kRaw = {
    "Raw", "FromUtf8", BulkOperation::kAnyText, [](Fixture&) {},
    [](Fixture& f) { benchmark::DoNotOptimize(QString::fromUtf8(f.text)); }};

const BulkOperation kBulkOperations[] = {
    kRaw,
    {"Bulk", "SelectAllCopy", BulkOperation::kPlacedText,
     [](Fixture& f) {
       QApplication::clipboard()->clear();
       f.PutBack();
     },
     [](Fixture& f) {
       Press(f.area.get(), Qt::Key_A, Qt::ControlModifier);
       Press(f.area.get(), Qt::Key_C, Qt::ControlModifier);
       Shown(f.area.get());
     }},
    {"Bulk", "Paste", BulkOperation::kReplacesText,
     [](Fixture& f) {
       Empty(f);
       QApplication::clipboard()->setText(QString::fromUtf8(f.text));
     },
     [](Fixture& f) {
       Press(f.area.get(), Qt::Key_V, Qt::ControlModifier);
       Shown(f.area.get());
     }},
    // As the program puts a result in: moved, not copied.
    {"Bulk", "SetText", BulkOperation::kReplacesText,
     [](Fixture& f) {
       Empty(f);
       f.result = f.text;
     },
     [](Fixture& f) {
       f.area->SetText(std::move(f.result));
       Shown(f.area.get());
     }},
};

void RunBulk(benchmark::State& state, const Shape& shape, const BulkOperation& operation) {
  const int bytes = static_cast<int>(state.range(0));
  Fixture& f = FixtureFor(shape, bytes, operation.text == BulkOperation::kPlacedText);
  const bool raw = IsRaw(operation);
  Measure(
      state, Name(operation.kind, operation.name, shape, bytes),
      raw ? std::string() : Name(kRaw.kind, kRaw.name, shape, bytes), f.textCharacters,
      [&] { operation.before(f); }, [&] { operation.act(f); }, [](bool) {});
  QApplication::clipboard()->clear();
  if (operation.text == BulkOperation::kReplacesText) f.placed = false;
}

// One iteration in a large text, where an operation takes up to seconds today, so
// that the whole table runs in about ten minutes; --benchmark_repetitions gives more
// where a figure is close to its goal.
int Iterations(int bytes, int small) {
  return bytes == kSmall ? small : 1;
}

void RegisterKeys(const Shape& shape, int bytes, bool afterSet) {
  for (const Operation& operation : kOperations) {
    if ((operation.reset == Reset::kSetText) != afterSet) continue;
    benchmark::RegisterBenchmark(
        ("Key/" + std::string(operation.name) + "/" + shape.name).c_str(),
        [&shape, &operation](benchmark::State& state) { RunKey(state, shape, operation); })
        ->Arg(bytes)
        ->Iterations(Iterations(bytes, operation.reset == Reset::kSetText ? 3 : 10))
        ->Unit(benchmark::kMillisecond);
  }
}

// Registered shape by shape and size by size, so that one fixture serves a run of
// operations; those that leave another text in the area come last.
void RegisterAll() {
  for (const Shape& shape : kShapes) {
    for (const int bytes : kSizes) {
      RegisterKeys(shape, bytes, false);
      for (const BulkOperation& operation : kBulkOperations) {
        if (bytes == kSmall) break;
        benchmark::RegisterBenchmark(
            (std::string(operation.kind) + "/" + operation.name + "/" + shape.name).c_str(),
            [&shape, &operation](benchmark::State& state) { RunBulk(state, shape, operation); })
            ->Arg(bytes)
            ->Iterations(IsRaw(operation) ? 5 : 1)
            ->Unit(benchmark::kMillisecond);
      }
      RegisterKeys(shape, bytes, true);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.area.reset();
  return 0;
}
