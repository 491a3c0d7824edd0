#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/framework/Text.h"
#include "support/TextAreaPair.h"

// Moving about wrapped lines, by keys, by the mouse and by an input method, in the
// area and the plain area alike: the area's own display lines must break, and lead
// the cursor, where the plain area's do.
namespace {

using namespace TextAreaPair;

class TextAreaNavigation : public TwoAreas {
 public:
  // Where each display line starts, as document positions.
  std::vector<int> AreaLineStarts() const {
    std::vector<int> starts;
    for (int line = 0; line < area->DisplayLineCount(); ++line)
      starts.push_back(area->DisplayLineStart(line));
    return starts;
  }

  std::vector<int> PlainLineStarts() const {
    std::vector<int> starts;
    QTextDocument* document = plain->document();
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
      document->documentLayout()->blockBoundingRect(block);  // lays the block out
      const QTextLayout* layout = block.layout();
      if (layout->lineCount() == 0) starts.push_back(block.position());
      for (int line = 0; line < layout->lineCount(); ++line)
        starts.push_back(block.position() + layout->lineAt(line).textStart());
    }
    return starts;
  }

  // A point x pixels into the viewport, on the display line that starts at a
  // position; each area's own.
  template <class W>
  static QPoint PointAt(W& w, int lineStart, int x) {
    QTextCursor cursor(w.document());
    cursor.setPosition(lineStart);
    return {x, w.cursorRect(cursor).center().y()};
  }

  template <class W>
  static void Click(W& w, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(w.viewport(), Qt::LeftButton, modifiers, at);
  }

  template <class W>
  static void DoubleClick(W& w, QPoint at) {
    QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.viewport(), Qt::LeftButton, {}, at);
  }

  // Sends a composition under way: the preedit text, its own cursor inside it.
  template <class W>
  static void Compose(W& w, const QString& preedit, int cursor) {
    w.setFocus();
    QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, cursor, 1, QVariant()}});
    QApplication::sendEvent(&w, &event);
  }

  // What an input method asks the focused widget.
  template <class W>
  static QVariant Query(W& w, Qt::InputMethodQuery query) {
    QInputMethodQueryEvent event(query);
    QApplication::sendEvent(&w, &event);
    return event.value(query);
  }

  // The answer as text, to compare and to read.
  template <class W>
  static std::string Told(W& w, Qt::InputMethodQuery query) {
    const QVariant value = Query(w, query);
    return value.isValid() ? value.toString().toStdString() : "(no answer)";
  }

  // Both viewports so many pixels wide.
  void SetViewportWidths(int width) {
    Both([&](auto& w) { w.resize(w.width() + width - w.viewport()->width(), w.height()); });
    QApplication::processEvents();
  }

  // Where the cursors stand: area anchor-position / plain anchor-position.
  std::string Cursors() {
    const QTextCursor ours = area->textCursor();
    const QTextCursor theirs = plain->textCursor();
    return std::to_string(PlainPosition(ours.anchor())) + "-" +
           std::to_string(PlainPosition(ours.position())) + " / " +
           std::to_string(theirs.anchor()) + "-" + std::to_string(theirs.position());
  }

  bool AreaCursorOnGraphemeBoundary() const {
    return OnGraphemeBoundary(area->document()->toRawText(), area->textCursor().position());
  }
};

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600
const std::string kEAcute = "e\xCC\x81";       // e + U+0301

// Emoji between letters, with no blank: display lines end where they are full, on
// an emoji or a letter. (No skin tones: without a colour emoji font the toolkit's
// own hit test jumps about inside such a sequence.)
std::string EmojiAndLetters() {
  std::mt19937 random(2028);
  const std::string units[] = {kGrin, "a", "bc", "w", kGrin + kGrin};
  std::string text;
  for (int i = 0; i < 160; ++i) text += units[std::uniform_int_distribution<int>(0, 4)(random)];
  return text;
}

struct Sample {
  const char* name;
  std::string text;
};

// Lines that wrap, each showing where a line may break and where it must not.
const std::vector<Sample>& WrappedSamples() {
  static const std::vector<Sample> samples = {
      {"prose",
       "The quick brown fox jumps over the lazy dog, then it runs along the river bank until "
       "the evening comes and the light fades away behind the hills of the far country."},
      {"no-break spaces",  // U+00A0 binds the words it stands between
       Repeated("alpha\u00A0beta\u00A0gamma\u00A0delta epsilon\u00A0zeta\u00A0eta ", 6)},
      {"hyphens", Repeated("anti-inflammatory-over-the-counter-long-term-", 6)},
      {"slashes", "https://example.org/" + Repeated("path/to/some/deeply/nested/folder/", 6)},
      {"zero-width spaces", Repeated("Donau\u200Bdampf\u200Bschiff\u200Bfahrts\u200B", 10)},
      {"tabs", Repeated("name\tvalue\tunit\tremark\t", 8)},
      {"CJK",  // no blanks; a full stop or a comma never opens a line
       "私は" +
           Repeated("日本語の文章では、単語の間に空白を置きません。行は文字の間で折り返されます。",
                    3)},
      {"Hebrew", Repeated("שלום עולם זהו משפט בעברית עם מילים רבות ", 5)},
      {"Arabic", Repeated("مرحبا بالعالم هذه جملة باللغة العربية فيها كلمات كثيرة ", 5)},
      {"a long word", Repeated("Zm9vYmFyYmF6cXV4", 40)},
      {"emoji and letters", EmojiAndLetters()},
      {"combining marks", Repeated(kEAcute, 150)},
      {"line separators", Repeated("short\u2028", 4) + Repeated("longer line ", 12)},
  };
  return samples;
}

TEST_F(TextAreaNavigation, DisplayLinesBreakWhereThePlainAreaBreaksThem) {
  for (const Sample& sample : WrappedSamples()) {
    SCOPED_TRACE(sample.name);
    Load(sample.text);
    const std::vector<int> starts = PlainLineStarts();
    ASSERT_GT(starts.size(), 2u) << "the sample must wrap";
    const QString text = PlainQText();
    for (const int start : starts)
      ASSERT_TRUE(start == 0 || text[start - 1] != QChar::Nbsp)
          << "the plain area breaks at " << start;
    EXPECT_EQ(AreaLineStarts(), starts);
    // End, then Home, from the start of each display line.
    Mismatches wrong;
    for (std::size_t line = 0; line < starts.size(); ++line) {
      PlaceAt(starts[line]);
      for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
        KeyBoth(key);
        if (!Differences().empty())
          wrong.Add("line " + std::to_string(line) + (key == Qt::Key_End ? " End " : " Home ") +
                    Cursors());
      }
    }
    EXPECT_EQ(wrong.Report(), "") << "cursors after End and Home (area / plain)";
  }
}

// A click at every x of the first display lines of emoji, or of letters with marks,
// then Down and Up from there, and a drag from the start to every x of the second
// line: each lands where the plain area's does, never inside a character; typed
// text after a click right of a line's end leaves every character whole.
TEST_F(TextAreaNavigation, TheMouseAtEveryXPutsTheCursorWhereThePlainAreaDoes) {
  const Sample samples[] = {
      {"emoji and letters", EmojiAndLetters()},
      {"combining marks", Repeated(kEAcute, 150)},
  };
  constexpr int kStep = 2;
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    Load(sample.text);
    const std::vector<int> starts = PlainLineStarts();
    ASSERT_EQ(AreaLineStarts(), starts) << "both break the line alike";
    const int width = area->viewport()->width();
    Mismatches wrong;
    const auto check = [&](const std::string& what) {
      ASSERT_TRUE(OnGraphemeBoundary(PlainQText(), plain->textCursor().position()))
          << "the plain area, " << what;
      if (!Differences().empty() || !AreaCursorOnGraphemeBoundary())
        wrong.Add(what + " " + Cursors());
    };
    for (int line = 0; line < 3; ++line) {
      for (int x = 0; x < width; x += kStep) {
        const std::string at = "line " + std::to_string(line) + " x " + std::to_string(x);
        Both([&](auto& w) { Click(w, PointAt(w, starts[line], x)); });
        check("click " + at);
        KeyBoth(Qt::Key_Down);
        check("Down after click " + at);
        KeyBoth(Qt::Key_Up);
        check("Up after Down after click " + at);
      }
    }
    for (int x = 0; x < width; x += kStep) {
      Both([&](auto& w) {
        QTest::mousePress(w.viewport(), Qt::LeftButton, {}, PointAt(w, starts[0], 0));
        QTest::mouseMove(w.viewport(), PointAt(w, starts[1], x));
        QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, PointAt(w, starts[1], x));
      });
      check("drag to line 1 x " + std::to_string(x));
    }
    EXPECT_EQ(wrong.Report(), "") << "cursors (area / plain)";

    // Typed right of the end of the first display line.
    Both([&](auto& w) { Click(w, PointAt(w, starts[0], width - 1)); });
    TypeBoth(QStringLiteral("x"));
    const std::string text = area->Text();
    EXPECT_TRUE(Framework::IsValidUtf8(text));
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
    EXPECT_EQ(Differences(), "");
  }
}

struct KeyRun {
  const char* name;
  std::vector<QKeyCombination> keys;
};

// Home and End, Up and Down, Page Up and Page Down, from places at the start, in
// the middle and at the end of wrapped lines and of many short lines.
TEST_F(TextAreaNavigation, KeysMoveOverWrappedLinesAsInThePlainArea) {
  std::string shortLines;
  for (int i = 0; i < 120; ++i)
    shortLines += "line " + std::to_string(i) + (i % 3 ? "\n" : " and more\n");
  const Sample samples[] = {
      {"wrapped prose", Repeated("lorem ipsum dolor sit amet consectetur adipiscing elit ", 70)},
      {"many short lines", shortLines},
      {"short and wrapped lines",
       "short\n" + Repeated("wrapped words go on and on ", 12) + "\nend"},
  };
  const Qt::KeyboardModifier shift = Qt::ShiftModifier;
  const KeyRun runs[] = {
      {"Up", {Qt::Key_Up}},
      {"Down", {Qt::Key_Down}},
      {"Down x3, Up x3",
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}},
      {"End, Down, Home, Up", {Qt::Key_End, Qt::Key_Down, Qt::Key_Home, Qt::Key_Up}},
      {"PageDown", {Qt::Key_PageDown}},
      {"PageDown x2, PageUp", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}},
      {"PageUp", {Qt::Key_PageUp}},
      {"Shift+Down x2", {shift | Qt::Key_Down, shift | Qt::Key_Down}},
      {"Shift+PageDown", {shift | Qt::Key_PageDown}},
      {"Shift+PageUp", {shift | Qt::Key_PageUp}},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    Load(sample.text);
    const std::vector<int> starts = PlainLineStarts();
    ASSERT_EQ(AreaLineStarts(), starts) << "both break the lines alike";
    const int length = static_cast<int>(PlainQText().size());
    const std::size_t middle = starts.size() / 2;
    const std::pair<const char*, int> places[] = {
        {"start", 0},
        {"inside the first display line", std::min(length, 3)},
        {"inside a middle display line", starts[middle] + 3},
        {"inside the last display line", std::min(length, starts.back() + 2)},
        {"end", length},
    };
    Mismatches wrong;
    for (const auto& [placeName, place] : places) {
      for (const KeyRun& run : runs) {
        PlaceAt(place);
        for (std::size_t key = 0; key < run.keys.size(); ++key) {
          KeyBoth(run.keys[key]);
          if (!Differences().empty())
            wrong.Add(std::string(placeName) + ", " + run.name + ", key " +
                      std::to_string(key + 1) + ": " + Cursors());
        }
      }
    }
    EXPECT_EQ(wrong.Report(), "") << "cursors (area / plain)";
  }
}

// Up and Down through lines of characters of other widths keep the column as the
// plain area keeps it, to the fraction of a pixel.
TEST_F(TextAreaNavigation, UpAndDownKeepTheColumnAsThePlainAreaDoes) {
  constexpr std::uint32_t kSeed = 7;
  std::mt19937 random(kSeed);
  const auto pick = [&](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const char kCharacters[] = "iIl.,:WMmw0123 ";
  std::string text;
  for (int line = 0; line < 30; ++line) {
    for (int i = 5 + pick(40); i > 0; --i) text += kCharacters[pick(sizeof kCharacters - 1)];
    text += "\n";
  }
  Load(text);
  // Walks of a few steps from the lines in between, never past the first or last.
  const int from = plain->document()->findBlockByNumber(6).position();
  const int to = plain->document()->findBlockByNumber(24).position();
  Mismatches wrong;
  for (int walk = 0; walk < 80; ++walk) {
    const int start = from + pick(to - from);
    PlaceAt(start);
    std::string keys;
    for (int step = 0; step < 5; ++step) {
      const bool down = pick(2) == 0;
      keys += down ? " Down" : " Up";
      KeyBoth(down ? Qt::Key_Down : Qt::Key_Up);
      if (!Differences().empty()) {
        wrong.Add("from " + std::to_string(start) + keys + ": " + Cursors());
        break;
      }
    }
  }
  EXPECT_EQ(wrong.Report(), "") << "seed " << kSeed << ", cursors (area / plain)";
}

// After a double click, a drag or a Shift+click takes words: to the edge of the word
// under the mouse that is nearer to it.
TEST_F(TextAreaNavigation, AfterADoubleClickTheSelectionGrowsByWordsAsInThePlainArea) {
  const std::string text =
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi";
  Load(text);
  const int doubleClicked = static_cast<int>(text.find("zeta")) + 2;
  struct Target {
    const char* word;
    double at;  // where in the word, from its start (0) to its end (1)
  };
  const Target targets[] = {{"alpha", 0.25}, {"alpha", 0.75}, {"gamma", 0.2},   {"gamma", 0.8},
                            {"kappa", 0.2},  {"kappa", 0.8},  {"omicron", 0.3}, {"omicron", 0.7}};
  const auto pointOf = [](auto& w, int position) {
    QTextCursor cursor(w.document());
    cursor.setPosition(position);
    return w.cursorRect(cursor).center();
  };
  // A third click comes within this time of a double click.
  constexpr int kDoubleClickInterval = 40;
  QStyleHints* hints = QGuiApplication::styleHints();
  const int interval = hints->mouseDoubleClickInterval();
  hints->setMouseDoubleClickInterval(kDoubleClickInterval);
  const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
  for (const bool drag : {true, false}) {
    for (const Target& target : targets) {
      SCOPED_TRACE(std::string(drag ? "drag to " : "Shift+click on ") + target.word + " at " +
                   std::to_string(target.at));
      const int start = static_cast<int>(text.find(target.word));
      const int end = start + static_cast<int>(std::string(target.word).size());
      // No third click: the last double click is too long ago.
      QTest::qWait(kDoubleClickInterval + 20);
      Both([&](auto& w) {
        const QPoint word = pointOf(w, doubleClicked);
        const QPoint from = pointOf(w, start);
        const QPoint to = pointOf(w, end);
        const QPoint at(from.x() + static_cast<int>((to.x() - from.x()) * target.at), from.y());
        DoubleClick(w, word);
        if (drag) {
          QTest::mouseMove(w.viewport(), at);
          QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, at);
        } else {
          QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, word);
          Click(w, at, Qt::ShiftModifier);
        }
      });
      ASSERT_EQ(plain->textCursor().position(), target.at < 0.5 ? start : end)
          << "the plain area takes the nearer edge";
      EXPECT_EQ(Differences(), "");
    }
  }
}

// Blanks and tabs typed at the end of a full display line hang past its end, and the
// cursor stays at the area's edge, in view.
TEST_F(TextAreaNavigation, BlanksTypedAtTheEndOfAFullLineLeaveTheCursorInView) {
  Load(std::string(200, 'n'));
  const int perLine = PlainLineStarts().at(1);
  const std::string full(2 * static_cast<size_t>(perLine), 'n');
  const std::string cutAfterBlank = std::string(perLine - 2, 'n') + " word";
  struct Case {
    const char* name;
    std::string text;
    int at;
    QString typed;
  };
  const Case cases[] = {
      {"blanks at the end of the text", full, 2 * perLine, QStringLiteral("        ")},
      {"tabs at the end of the text", full, 2 * perLine, QStringLiteral("\t\t")},
      {"blanks before a cut after a blank", cutAfterBlank, perLine - 2, QStringLiteral("        ")},
      {"tabs before a cut after a blank", cutAfterBlank, perLine - 2, QStringLiteral("\t\t")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    ASSERT_EQ(AreaLineStarts(), PlainLineStarts());
    PlaceAt(c.at);
    Mismatches wrong;
    for (qsizetype typed = 0; typed < c.typed.size(); ++typed) {
      TypeBoth(c.typed[typed]);
      const QRect ours = area->cursorRect();
      const QRect theirs = plain->cursorRect();
      ASSERT_LE(theirs.right(), plain->viewport()->width());
      // The plain area rounds where the area truncates: a pixel apart at most.
      if (ours.right() > area->viewport()->width() || std::abs(ours.x() - theirs.x()) > 1 ||
          ours.y() != theirs.y()) {
        wrong.Add("after " + std::to_string(typed + 1) + ": area at " + std::to_string(ours.x()) +
                  "," + std::to_string(ours.y()) + ", plain at " + std::to_string(theirs.x()) +
                  "," + std::to_string(theirs.y()));
      }
    }
    EXPECT_EQ(wrong.Report(), "") << "viewport " << area->viewport()->width() << " px wide";
    EXPECT_EQ(Differences(), "");
  }
}

// An area a few pixels wide still shows every line: a line to each character, as
// the plain area shows them, and Down walks each.
TEST_F(TextAreaNavigation, ANarrowAreaShowsEveryLine) {
  const std::string texts[] = {"a\nb", "ab\u2028cd", "abc mno"};
  for (const int width : {20, 8, 5, 1}) {
    SetViewportWidths(width);
    ASSERT_EQ(area->viewport()->width(), width);
    ASSERT_EQ(plain->viewport()->width(), width);
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(width) + " px, " + testing::PrintToString(text));
      Load(text);
      const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                        static_cast<int>(PlainQText().count(QChar::LineSeparator));
      ASSERT_GE(PlainLineStarts().size(), static_cast<std::size_t>(lines));
      EXPECT_GE(area->DisplayLineCount(), lines);
      EXPECT_EQ(AreaLineStarts(), PlainLineStarts());
      // Down to the last line, not from it.
      PlaceAt(0);
      std::string walk;
      for (std::size_t step = 0; step + 1 < PlainLineStarts().size(); ++step) {
        KeyBoth(Qt::Key_Down);
        walk += " " + Cursors();
        if (!Differences().empty()) {
          ADD_FAILURE() << "Down x" << step + 1 << ":" << walk;
          break;
        }
      }
    }
  }
}

// A composition under way: the input method learns where the composition's own
// cursor stands, and a text set during one ends it, as in the plain area.
TEST_F(TextAreaNavigation, CompositionsGoAsInThePlainArea) {
  const QString preedit = QStringLiteral("compose");
  Load("first line\n" + Repeated("lorem ipsum dolor sit amet ", 6));
  Mismatches wrong;
  for (const int place : {5, 30, 100}) {  // in a short line, in wrapped lines
    PlaceAt(place);
    const QRect areaBefore = Query(*area, Qt::ImCursorRectangle).toRect();
    const QRect plainBefore = Query(*plain, Qt::ImCursorRectangle).toRect();
    for (int at = 0; at <= preedit.size(); ++at) {
      Both([&](auto& w) { Compose(w, preedit, at); });
      // From where the cursor stood: the two measure from other origins.
      const QPoint ours =
          Query(*area, Qt::ImCursorRectangle).toRect().topLeft() - areaBefore.topLeft();
      const QPoint theirs =
          Query(*plain, Qt::ImCursorRectangle).toRect().topLeft() - plainBefore.topLeft();
      if (std::abs(ours.x() - theirs.x()) > 1 || ours.y() != theirs.y())
        wrong.Add("at " + std::to_string(place) + ", composition cursor " + std::to_string(at) +
                  ": area moved " + std::to_string(ours.x()) + "," + std::to_string(ours.y()) +
                  ", plain " + std::to_string(theirs.x()) + "," + std::to_string(theirs.y()));
    }
    Both([&](auto& w) { Compose(w, QString(), 0); });
  }
  EXPECT_EQ(wrong.Report(), "") << "the input method's cursor rectangle";

  // A text set during a composition, then a click.
  PlaceAt(5);
  Both([&](auto& w) { Compose(w, preedit, 3); });
  Load("new text\nsecond line");
  Both([&](auto& w) { Click(w, PointAt(w, 0, 30)); });
  EXPECT_EQ(Differences(), "");
  EXPECT_EQ(Told(*area, Qt::ImSurroundingText), Told(*plain, Qt::ImSurroundingText));
}

// What an input method asks is answered as the plain area answers it, and a
// selection it makes is taken in the terms of the answers.
TEST_F(TextAreaNavigation, InputMethodQueriesAreAnsweredAsByThePlainArea) {
  const std::pair<const char*, Qt::InputMethodQuery> queries[] = {
      {"surrounding text", Qt::ImSurroundingText},
      {"cursor position", Qt::ImCursorPosition},
      {"anchor position", Qt::ImAnchorPosition},
      {"current selection", Qt::ImCurrentSelection},
      {"text before the cursor", Qt::ImTextBeforeCursor},
      {"text after the cursor", Qt::ImTextAfterCursor},
      {"read-only", Qt::ImReadOnly},
  };
  Load("first line\nsecond line here\nthird line");
  for (const bool readOnly : {false, true}) {
    Both([&](auto& w) { w.setReadOnly(readOnly); });
    for (const auto& [anchor, position] : {std::pair(20, 20), std::pair(14, 20)}) {
      PlaceAt(position, anchor);
      for (const auto& [name, query] : queries) {
        EXPECT_EQ(Told(*area, query), Told(*plain, query))
            << name << (readOnly ? ", read-only" : "") << ", at " << anchor << "-" << position;
      }
    }
  }
  Both([&](auto& w) { w.setReadOnly(false); });

  // Deep in a long line: the input method selects the five characters before the
  // cursor, by the cursor position it was told.
  Load("first line\n" + Repeated("lorem ipsum dolor sit amet ", 120));
  PlaceAt(2500);
  Both([&](auto& w) {
    const int at = Query(w, Qt::ImCursorPosition).toInt();
    QInputMethodEvent select(QString(), {{QInputMethodEvent::Selection, at - 5, 5, QVariant()}});
    QApplication::sendEvent(&w, &select);
  });
  EXPECT_EQ(Differences(), "");
  // An anchor far back in the line, or in the line before: the position told is one
  // of the surrounding text, never below its start.
  for (const int anchor : {100, 3}) {
    PlaceAt(2500, anchor);
    EXPECT_GE(Query(*area, Qt::ImAnchorPosition).toInt(), 0)
        << "anchor at " << anchor << " (the plain area tells "
        << Query(*plain, Qt::ImAnchorPosition).toInt() << ")";
  }
}

// What assistive technology hears of an area.
struct Heard {
  QObject* object;
  QAccessible::Event type;
  QString removed;
  QString inserted;
  int selectionStart = -1;
  int selectionEnd = -1;
};

std::vector<Heard> heard;

void Hear(QAccessibleEvent* event) {
  Heard one{event->object(), event->type(), {}, {}};
  switch (event->type()) {
    case QAccessible::TextRemoved:
      one.removed = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
      break;
    case QAccessible::TextInserted:
      one.inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
      break;
    case QAccessible::TextUpdated:
      one.removed = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved();
      one.inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
      break;
    case QAccessible::TextSelectionChanged: {
      const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
      one.selectionStart = selection->selectionStart();
      one.selectionEnd = selection->selectionEnd();
      break;
    }
    default:
      break;
  }
  heard.push_back(one);
}

// Assistive technology listening, while it lives.
class Listening {
 public:
  Listening() : previous_(QAccessible::installUpdateHandler(&Hear)) {
    QAccessible::setActive(true);
  }
  ~Listening() {
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(previous_);
    heard.clear();
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  QAccessible::UpdateHandler previous_;
};

// Assistive technology hears of every change to an area's text and selection, with
// the text, as it hears from the plain area.
TEST_F(TextAreaNavigation, AssistiveTechnologyHearsWhatThePlainAreaTells) {
  using T = TextAreaNavigation;
  struct Change {
    const char* name;
    std::function<void(T&)> make;
    std::function<bool(const Heard&)> told;
  };
  const Change changes[] = {
      {"a removal, with its length",
       [](T& t) {
         t.Load("alpha beta gamma");
         t.PlaceAt(10, 6);
         t.KeyBoth(Qt::Key_Backspace);
       },
       [](const Heard& h) {
         return (h.type == QAccessible::TextRemoved || h.type == QAccessible::TextUpdated) &&
                h.removed.size() == 4;
       }},
      {"a long insertion, with its text",
       [](T& t) {
         t.Load("ab");
         t.PlaceAt(1);
         t.PasteBoth(QString(5000, u'x'));
       },
       [](const Heard& h) {
         return (h.type == QAccessible::TextInserted || h.type == QAccessible::TextUpdated) &&
                h.inserted == QString(5000, u'x');
       }},
      {"a selection",
       [](T& t) {
         t.Load("alpha beta");
         t.PlaceAt(2);
         t.KeyBoth(Qt::ShiftModifier | Qt::Key_Right);
       },
       [](const Heard& h) {
         return h.type == QAccessible::TextSelectionChanged && h.selectionStart == 2 &&
                h.selectionEnd == 3;
       }},
  };
  const Listening listening;
  // Both tell only while a platform's assistive technology is on, which no public
  // call turns on where there is none (as on the offscreen platform).
  if (!QAccessible::isActive()) GTEST_SKIP() << "no assistive technology on this platform";
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    heard.clear();
    change.make(*this);
    const auto toldBy = [&](QObject* object) {
      return std::any_of(heard.begin(), heard.end(),
                         [&](const Heard& h) { return h.object == object && change.told(h); });
    };
    ASSERT_TRUE(toldBy(plain)) << "the plain area tells it";
    EXPECT_TRUE(toldBy(area));
  }
}

// Assistive technology asks for a text to be scrolled into view: the cursor stays
// where it was. (The plain area does not even scroll.)
TEST_F(TextAreaNavigation, AssistiveTechnologyScrollsWithoutMovingTheCursor) {
  Load(Repeated("lorem ipsum dolor sit amet ", 300));
  PlaceAt(10);
  Both([](auto& w) {
    QAccessible::queryAccessibleInterface(&w)->textInterface()->scrollToSubstring(6000, 6010);
  });
  EXPECT_EQ(Differences(), "");
}

}  // namespace
