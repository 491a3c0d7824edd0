#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/SampleText.h"
#include "support/TextAreaPair.h"

// Every route of input, and random edits of long lines, in the area and the plain
// area alike.
namespace {

using namespace TextAreaPair;

// Characters that the toolkit's own text calls change or that live apart from
// their neighbours.
const std::vector<std::pair<const char*, std::string>> kAwkward = {
    {"LF", "\n"},
    {"CR", "\r"},
    {"CR LF", "\r\n"},
    {"U+2028", "\xE2\x80\xA8"},
    {"U+2029", "\xE2\x80\xA9"},
    {"NUL", std::string(1, '\0')},
    {"surrogate pairs", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},  // thumbs up, skin tone
    {"combining mark", "e\xCC\x81"},                          // e + U+0301
    {"U+FEFF", "\xEF\xBB\xBF"},
};

// A line of letters and digits: one word, many display lines.
std::string LongWord(std::size_t length) {
  std::string line = SampleText::Base64Line(length, 777);
  std::replace(line.begin(), line.end(), '+', 'k');
  std::replace(line.begin(), line.end(), '/', 'q');
  return line;
}

enum class Place {
  kEmpty,
  kInsideShortLine,
  kDisplayLineStart,
  kDisplayLineMiddle,
  kDisplayLineEnd,
  kEndOfLongLine,
  kStartOfNextLine,
};

const std::pair<const char*, Place> kPlaces[] = {
    {"empty area", Place::kEmpty},
    {"inside a short line", Place::kInsideShortLine},
    {"start of a display line", Place::kDisplayLineStart},
    {"middle of a display line", Place::kDisplayLineMiddle},
    {"end of a display line", Place::kDisplayLineEnd},
    {"end of a long line", Place::kEndOfLongLine},
    {"start of the line after it", Place::kStartOfNextLine},
};

const std::string kFirstLine = "first line\n";

// The text of a place. A character given stands before it and after every seventh
// character of the long line, so that display lines start and end right after one.
std::string PlaceText(Place place, const std::string& character) {
  switch (place) {
    case Place::kEmpty:
      return character;
    case Place::kInsideShortLine:
      return "alpha be" + character + "ta gamma\nsecond line";
    default: {
      const std::string letters = LongWord(5000);
      std::string line;
      for (std::size_t at = 0; at < letters.size(); at += 8)
        line += letters.substr(at, 7) + (character.empty() ? letters.substr(at + 7, 1) : character);
      return kFirstLine + line + "\nlast line";
    }
  }
}

// Where a place is: a position of the plain area's document, right after the
// character given (a line break, where the plain area makes one of it); a display
// line is one of the area's own, well past the first few thousand characters of the
// long line.
int OffsetOf(TwoAreas& t, Place place, const std::string& character) {
  const QString text = t.PlainQText();
  const QString before = ToText(Map(character)).replace(QChar::ParagraphSeparator, u'\n');
  const auto follows = [&](int offset) {
    return before.isEmpty() ||
           (offset >= before.size() && text.mid(offset - before.size(), before.size()) == before);
  };
  const int longLineEnd = static_cast<int>(text.indexOf(u"\nlast line"));
  switch (place) {
    case Place::kEmpty:
      return static_cast<int>(text.size());
    case Place::kInsideShortLine:
      return 8 + static_cast<int>(before.size());
    case Place::kEndOfLongLine:
      return longLineEnd;
    case Place::kStartOfNextLine:
      return longLineEnd + 1;
    default:
      break;
  }
  int near = static_cast<int>(kFirstLine.size()) + 2000;
  int offset = near;
  for (int line = 0; line < 40 && near < longLineEnd; ++line) {
    t.PlaceAt(near);
    t.area->moveCursor(QTextCursor::StartOfLine);
    const int start = t.PlainPosition(t.area->textCursor().position());
    t.PlaceAt(near);
    t.area->moveCursor(QTextCursor::EndOfLine);
    const int end = t.PlainPosition(t.area->textCursor().position());
    if (place == Place::kDisplayLineMiddle) {
      offset = (start + end) / 2;
      while (!follows(offset) && offset < end) ++offset;
    } else {
      offset = place == Place::kDisplayLineStart ? start : end;
    }
    if (follows(offset)) break;
    near = end + 1;
  }
  return offset;
}

enum class Whole { kNever, kWhenEmpty, kAlways };

// What is done at a place, to both areas alike.
struct Route {
  const char* name;
  // Whether the character stands in the text before; otherwise the route puts it in.
  bool characterInText;
  // When the route replaces the whole text by a paste or drop, which the area must
  // give back exactly, as if it had been set.
  Whole whole;
  std::function<void(TwoAreas&, const QString&)> run;
};

void Keys(TwoAreas& t, std::initializer_list<QKeySequence::StandardKey> keys) {
  for (const auto key : keys) t.KeyBoth(KeyOf(key));
}

void Keys(TwoAreas& t, Qt::Key key, int times) {
  for (int i = 0; i < times; ++i) t.KeyBoth(QKeyCombination(key));
}

const std::vector<Route>& Routes() {
  using K = QKeySequence;
  using T = TwoAreas;
  static const std::vector<Route> routes = {
      {"key text", false, Whole::kNever, [](T& t, const QString& c) { t.TypeBoth(c); }},
      {"input-method commit", false, Whole::kNever,
       [](T& t, const QString& c) { t.Both([&](auto& w) { T::Commit(w, c); }); }},
      {"input-method commit x_y", false, Whole::kNever,
       [](T& t, const QString& c) { t.Both([&](auto& w) { T::Commit(w, u'x' + c + u'y'); }); }},
      {"paste", false, Whole::kWhenEmpty, [](T& t, const QString& c) { t.PasteBoth(c); }},
      {"select all, paste _tail", false, Whole::kAlways,
       [](T& t, const QString& c) {
         t.Both([](auto& w) { w.selectAll(); });
         t.PasteBoth(c + QStringLiteral("tail"));
       }},
      {"drop", false, Whole::kWhenEmpty, [](T& t, const QString& c) { t.DropBoth(c); }},
      {"drop, undo", false, Whole::kNever,
       [](T& t, const QString& c) {
         t.DropBoth(c);
         Keys(t, {K::Undo});
       }},
      {"key text, undo", false, Whole::kNever,
       [](T& t, const QString& c) {
         t.TypeBoth(c);
         Keys(t, {K::Undo});
       }},
      {"key text, undo, redo", false, Whole::kNever,
       [](T& t, const QString& c) {
         t.TypeBoth(c);
         Keys(t, {K::Undo, K::Redo});
       }},
      {"double click", true, Whole::kNever, [](T& t, const QString&) { t.ClickBoth(2); }},
      {"triple click", true, Whole::kNever, [](T& t, const QString&) { t.ClickBoth(3); }},
      {"next word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::MoveToNextWord}); }},
      {"previous word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::MoveToPreviousWord}); }},
      {"select next word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::SelectNextWord}); }},
      {"select previous word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::SelectPreviousWord}); }},
      {"delete end of word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::DeleteEndOfWord}); }},
      {"delete start of word", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, {K::DeleteStartOfWord}); }},
      {"Backspace", true, Whole::kNever,
       [](T& t, const QString&) { Keys(t, Qt::Key_Backspace, 1); }},
      {"Backspace x3, undo", true, Whole::kNever,
       [](T& t, const QString&) {
         Keys(t, Qt::Key_Backspace, 3);
         Keys(t, {K::Undo});
       }},
      {"Delete", true, Whole::kNever, [](T& t, const QString&) { Keys(t, Qt::Key_Delete, 1); }},
  };
  return routes;
}

using TextAreaDifferential = TwoAreas;

TEST_F(TextAreaDifferential, EveryRouteOfInputEditsAsThePlainAreaDoesEverywhere) {
  for (const Route& route : Routes()) {
    for (const auto& [characterName, character] : kAwkward) {
      for (const auto& [placeName, place] : kPlaces) {
        const std::string where =
            std::string(route.name) + " / " + characterName + " / " + placeName;
        // A set value keeps U+2029 byte for byte, where the plain area makes a line
        // break of it; no text set here holds one. An empty area holds nothing.
        if (route.characterInText && character == "\xE2\x80\xA9") continue;
        const std::string inText =
            route.characterInText && place != Place::kEmpty ? character : std::string();
        Load(PlaceText(place, inText));
        PlaceAt(OffsetOf(*this, place, inText));
        route.run(*this, ToText(character));
        if (route.whole == Whole::kAlways ||
            (route.whole == Whole::kWhenEmpty && place == Place::kEmpty)) {
          const std::string pasted = character + (route.whole == Whole::kAlways ? "tail" : "");
          EXPECT_EQ(area->Text(), pasted) << where;
          EXPECT_EQ(area->textCursor().position(), area->document()->characterCount() - 1) << where;
        } else {
          EXPECT_EQ(Differences(), "") << where;
        }
      }
    }
  }
}

// Edits at random places of long lines, each followed by a comparison.
class RandomEdits {
 public:
  RandomEdits(TwoAreas& t, std::uint32_t seed) : t_(t), random_(seed) {}

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::string Prose(std::size_t length) {
    static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over",
                                         "a",   "lazy",  "dog,",  "and", "then",  "sleeps."};
    std::string text;
    while (text.size() < length) text += std::string(kWords[Pick(12)]) + " ";
    return text;
  }

  // A short text as typed, now and then with characters that live apart.
  QString Typed() {
    static const char* const kUnits[] = {"\xE2\x80\xA8",
                                         "\xE2\x80\xA9",
                                         "\xEF\xBB\xBF",
                                         "e\xCC\x81",
                                         "\xF0\x9F\x91\x8D",
                                         "\xC3\xA9",
                                         " "};
    std::string text;
    for (int i = 1 + Pick(4); i > 0; --i)
      text += Pick(4) == 0 ? kUnits[Pick(7)] : std::string(1, char('a' + Pick(26)));
    return ToText(text);
  }

  // A text to paste or drop: mostly short, with line ends of every kind, sometimes a
  // long line.
  QString Pasted() {
    // Word deletes take thousands of characters from a long line at a time; long
    // lines come back the same way.
    const bool small = t_.plain->document()->characterCount() < 8'000;
    if (Pick(small ? 3 : 20) == 0) {
      const std::size_t length = 1000 + static_cast<std::size_t>(Pick(3000));
      return ToText(Pick(2) == 0 ? LongWord(length) : Prose(length));
    }
    static const std::string kUnits[] = {
        "\n",        "\r", "\r\n", "\xE2\x80\xA8", std::string(1, '\0'), "\xF0\x9F\x91\x8D",
        "e\xCC\x81", " "};
    std::string text;
    for (int i = 1 + Pick(40); i > 0; --i)
      text += Pick(5) == 0 ? kUnits[Pick(8)] : std::string(1, char('a' + Pick(26)));
    return ToText(text);
  }

  // A place in the plain area's text: anywhere, where a run of 1,536 characters
  // ends, or at a line's end; never inside a surrogate pair.
  int PlainPlace() {
    const QString text = t_.plain->document()->toRawText();
    const int length = static_cast<int>(text.size());
    int at = Pick(length + 1);
    if (Pick(6) == 0) at = 1536 * Pick(length / 1536 + 1);
    if (Pick(6) == 0) {
      const int end = static_cast<int>(text.indexOf(QChar::ParagraphSeparator, at));
      at = end < 0 ? length : end;
    }
    if (at > 0 && at < length && text[at - 1].isHighSurrogate()) --at;
    return at;
  }

  // Whether the plain area's cursor stands where a pixel tells one place: no
  // character beside it takes no width of its own.
  bool Pointable() const {
    const QString text = t_.plain->document()->toRawText();
    const int at = t_.plain->textCursor().position();
    const auto widthless = [&](int i) {
      if (i < 0 || i >= text.size()) return false;
      const QChar::Category category = text[i].category();
      return category == QChar::Other_Format || category == QChar::Mark_NonSpacing ||
             category == QChar::Mark_Enclosing;
    };
    return !widthless(at - 1) && !widthless(at);
  }

  // Places both cursors, with a selection of up to a few hundred characters (never
  // the whole text) when asked.
  std::string Place(bool selection) {
    const int length = static_cast<int>(t_.plain->document()->toRawText().size());
    const int position = PlainPlace();
    int anchor = position;
    if (selection) {
      anchor = std::clamp(position + Pick(601) - 300, 0, length);
      if (length > 4000 * 6 && Pick(2) == 0) anchor = std::clamp(position - 4000, 0, length);
      if (std::min(anchor, position) == 0 && std::max(anchor, position) == length)
        anchor = position == 0 ? length - 1 : 1;
      const QString plainText = t_.plain->document()->toRawText();
      if (anchor > 0 && anchor < length && plainText[anchor - 1].isHighSurrogate()) --anchor;
    }
    t_.PlaceAt(position, anchor);
    return "at " + std::to_string(anchor) + "-" + std::to_string(position);
  }

  // Does one random edit and says what it was.
  std::string Step() {
    using K = QKeySequence;
    static const std::vector<int> kWeights = {20, 5, 5, 12, 8, 6, 10, 8, 5, 5, 6, 4};
    const bool large = t_.plain->document()->characterCount() > 24'000;
    const int op =
        large ? 5 : std::discrete_distribution<int>(kWeights.begin(), kWeights.end())(random_);
    const auto quoted = [](const QString& s) { return testing::PrintToString(ToBytes(s)); };
    switch (op) {
      case 0: {
        const std::string where = Place(false);
        const QString text = Typed();
        t_.TypeBoth(text);
        return "type " + quoted(text) + " " + where;
      }
      case 1: {
        const std::string where = Place(false);
        t_.KeyBoth(QKeyCombination(Qt::Key_Return));
        return "Return " + where;
      }
      case 2: {
        const std::string where = Place(false);
        const QString text = Pick(2) == 0 ? Typed() : Pasted();
        t_.Both([&](auto& w) { TwoAreas::Commit(w, text); });
        return "commit " + quoted(text) + " " + where;
      }
      case 3: {
        const std::string where = Place(Pick(2) == 0);
        const QString text = Pasted();
        t_.PasteBoth(text);
        return "paste " + quoted(text) + " " + where;
      }
      case 4: {
        // A drop falls on a pixel: not where a character that takes no width makes
        // two places one pixel.
        std::string where = Place(false);
        for (int tries = 0; tries < 20 && !Pointable(); ++tries) where = Place(false);
        const QString text = Pasted();
        t_.DropBoth(text);
        return "drop " + quoted(text) + " " + where;
      }
      case 5: {
        const std::string where = Place(true);
        t_.Both([](auto& w) { w.cut(); });
        return "cut " + where;
      }
      case 6:
      case 7: {
        const std::string where = Place(false);
        const int times = 1 + Pick(3);
        for (int i = 0; i < times; ++i)
          t_.KeyBoth(QKeyCombination(op == 6 ? Qt::Key_Backspace : Qt::Key_Delete));
        return (op == 6 ? "Backspace x" : "Delete x") + std::to_string(times) + " " + where;
      }
      case 8:
      case 9: {
        const std::string where = Place(false);
        t_.KeyBoth(KeyOf(op == 8 ? K::DeleteStartOfWord : K::DeleteEndOfWord));
        return (op == 8 ? "delete start of word " : "delete end of word ") + where;
      }
      case 10:
        t_.KeyBoth(KeyOf(K::Undo));
        return "undo";
      default:
        t_.KeyBoth(KeyOf(K::Redo));
        return "redo";
    }
  }

 private:
  TwoAreas& t_;
  std::mt19937 random_;
};

// Typing runs in a long line, whose undo steps the area groups without the toolkit's
// cursor looking over the whole line: each sequence, then undone step by step and
// redone, leaves both areas alike after every step.
TEST_F(TextAreaDifferential, TypingRunsUndoInTheSameStepsAsThePlainArea) {
  using T = TwoAreas;
  using K = QKeySequence;
  struct Sequence {
    const char* name;
    std::function<void(T&)> run;
  };
  const auto typeAt = [](T& t, int position, const char* text) {
    t.PlaceAt(position);
    t.TypeBoth(QString::fromUtf8(text));
  };
  const Sequence sequences[] = {
      {"one run", [&](T& t) { typeAt(t, 3000, "abc"); }},
      {"two runs apart",
       [&](T& t) {
         typeAt(t, 3000, "ab");
         typeAt(t, 100, "cd");
       }},
      {"a run, back to where it ended",
       [&](T& t) {
         typeAt(t, 3000, "ab");
         t.PlaceAt(10);
         typeAt(t, 3002, "cd");
       }},
      {"typing after a paste",
       [](T& t) {
         t.PlaceAt(2000);
         t.PasteBoth(QStringLiteral("xy"));
         t.TypeBoth(QStringLiteral("zw"));
       }},
      {"typing after an input method",
       [](T& t) {
         t.PlaceAt(2000);
         t.Both([](auto& w) { T::Commit(w, QStringLiteral("mn")); });
         t.TypeBoth(QStringLiteral("op"));
       }},
      {"Backspace between runs",
       [&](T& t) {
         typeAt(t, 3000, "ab");
         t.KeyBoth(Qt::Key_Backspace);
         t.TypeBoth(QStringLiteral("cd"));
       }},
      {"Return between runs",
       [&](T& t) {
         typeAt(t, 3000, "ab");
         t.KeyBoth(Qt::Key_Return);
         t.TypeBoth(QStringLiteral("cd"));
       }},
      {"over a selection, then on",
       [](T& t) {
         t.PlaceAt(3010, 3000);
         t.TypeBoth(QStringLiteral("abc"));
       }},
      {"after an undo",
       [&](T& t) {
         typeAt(t, 3000, "ab");
         t.KeyBoth(KeyOf(K::Undo));
         t.TypeBoth(QStringLiteral("cd"));
       }},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    Load(SampleText::Base64Line(6000, 3) + "\n" + SampleText::Base64Line(300, 4));
    sequence.run(*this);
    ASSERT_EQ(Differences(), "");
    for (int undo = 0; undo < 6; ++undo) {
      KeyBoth(KeyOf(K::Undo));
      ASSERT_EQ(Differences(), "") << "undo " << undo + 1;
    }
    for (int redo = 0; redo < 6; ++redo) {
      KeyBoth(KeyOf(K::Redo));
      ASSERT_EQ(Differences(), "") << "redo " << redo + 1;
    }
  }
}

TEST_F(TextAreaDifferential, RandomEditsOfLongLinesEditAsThePlainAreaDoes) {
  constexpr std::uint32_t kSeed = 1536;
  constexpr int kSteps = 2500;
  RandomEdits edits(*this, kSeed);
  const std::string lines[] = {SampleText::Base64Line(4000, 1), edits.Prose(3000),
                               SampleText::Base64Line(2600, 2), "short", edits.Prose(1600)};
  std::string start;
  for (const std::string& line : lines) start += line + "\n";
  Both([](auto& w) { w.selectAll(); });
  PasteBoth(ToText(start));
  ASSERT_EQ(Differences(), "") << "the starting text, pasted";
  // Undo goes no further back than the starting text.
  Both([](auto& w) { w.document()->clearUndoRedoStacks(); });

  std::deque<std::string> recent;
  for (int step = 0; step < kSteps; ++step) {
    recent.push_back(std::to_string(step) + ": " + edits.Step());
    if (recent.size() > 6) recent.pop_front();
    const std::string found = Differences();
    if (!found.empty()) {
      std::string last;
      for (const std::string& op : recent) last += "\n  " + op;
      FAIL() << "seed " << kSeed << ", step " << step << ": " << found
             << "\nlast operations:" << last;
    }
  }
}

}  // namespace
