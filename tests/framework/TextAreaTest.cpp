#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"
#include "support/SampleText.h"
#include "support/ShownTextArea.h"

namespace {

using Framework::TextArea;

// Values whose exact bytes the toolkit's own text calls would change.
const std::string kAwkwardValues[] = {
    "carriage\rreturn",
    "windows\r\nline\r\nends\r\n",
    "line\xE2\x80\xA8separator",       // U+2028
    "paragraph\xE2\x80\xA9separator",  // U+2029
    "no\xC2\xA0"
    "break\xC2\xA0space",  // U+00A0
    std::string("nul\0inside\0", 11),
    "\xFF\xFE\x80 not UTF-8 \xC3",
    "\xEF\xBB\xBF"
    "byte order mark",
    "frame\xEF\xB7\x90marks\xEF\xB7\x91",  // U+FDD0, U+FDD1
    "tab\there",
    "\xF0\x9F\x93\x84 emoji",
    "",
    "\n\n",
};

std::string Base64Line(std::size_t length) {
  return SampleText::Base64Line(length, 12345);
}

std::string ToBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

TEST_F(ShownTextArea, GivesBackExactlyWhatWasSetUntilEdited) {
  for (const std::string& value : kAwkwardValues) {
    area->SetText(value);
    EXPECT_EQ(area->Text(), value) << testing::PrintToString(value);
    EXPECT_FALSE(area->Edited());
    // Neither a new font nor a new width is an edit.
    area->setFont(Framework::SystemFont(14, true));
    area->resize(300, 400);
    EXPECT_EQ(area->Text(), value) << testing::PrintToString(value);
    area->setFont(Framework::SystemFont(12));
    area->resize(385, 532);
  }
}

TEST_F(ShownTextArea, ShowsBytesThatAreNotUtf8OneCharacterEach) {
  area->SetText("\xFF\x41\xC3");
  const QString shown = area->document()->toRawText();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0].unicode(), 0xFF);
  EXPECT_EQ(shown[2].unicode(), 0xC3);
  area->SetText("\xC3\xA9");
  EXPECT_EQ(area->document()->toRawText(), QString::fromUtf8("\xC3\xA9"));
}

TEST_F(ShownTextArea, AfterAnEditGivesTheShownTextWithLineFeeds) {
  struct Case {
    std::string set;
    std::string afterTypingX;
  };
  const Case cases[] = {
      {"a\r\nb", "a\nbX"},
      {"a\rb", "a\nbX"},
      {"a\xE2\x80\xA9"
       "b",
       "a\nbX"},
      {"keeps\xC2\xA0nbsp", "keeps\xC2\xA0nbspX"},  // not the space toPlainText makes of it
      {"keeps\xE2\x80\xA8"
       "u2028",
       "keeps\xE2\x80\xA8u2028X"},
      {"", "X"},
  };
  for (const Case& c : cases) {
    area->SetText(c.set);
    TypeAtEnd("X");
    EXPECT_TRUE(area->Edited());
    EXPECT_EQ(area->Text(), c.afterTypingX) << testing::PrintToString(c.set);
  }
  // Setting a value ends the edited state.
  area->SetText("new\r\n");
  EXPECT_FALSE(area->Edited());
  EXPECT_EQ(area->Text(), "new\r\n");
}

// Pasted text takes the same way as a set value: long lines as display lines.
class PastedTextArea : public ShownTextArea {
 protected:
  void Paste(const std::string& text) {
    QApplication::clipboard()->setText(Framework::ToQString(text));
    area->paste();
  }
};

TEST_F(PastedTextArea, UndoAfterPasteRestoresTheArea) {
  const std::string line = Base64Line(20'000);
  area->SetText("left right");
  QTextCursor cursor(area->document());
  cursor.setPosition(4);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  area->setTextCursor(cursor);
  Paste(line);
  EXPECT_EQ(area->Text(), "left" + line + "right");
  area->undo();
  EXPECT_EQ(area->Text(), "left right");
  EXPECT_EQ(area->document()->blockCount(), 1);
  area->redo();
  EXPECT_EQ(area->Text(), "left" + line + "right");

  // An edit where a display line starts, undone, leaves the text as it was.
  area->SetText(line);
  QTextCursor third(area->document());
  third.setPosition(DisplayLineStarts().at(3));
  area->setTextCursor(third);
  QTest::keyClick(area, Qt::Key_Backspace);
  QTest::keyClick(area, Qt::Key_Return);
  area->undo();
  area->undo();
  EXPECT_EQ(area->Text(), line);
}

TEST_F(PastedTextArea, PasteIntoAnEmptyAreaOrOverEverythingKeepsTheTextExactly) {
  const std::string longLine = Base64Line(5000) + "\r" + Base64Line(3000) + "\r\n";
  for (const std::string& value : kAwkwardValues) {
    if (value.empty() || !Framework::IsValidUtf8(value)) continue;  // nothing a clipboard holds
    SCOPED_TRACE(testing::PrintToString(value));
    area->SetText("");
    Paste(value);
    EXPECT_EQ(area->Text(), value);

    area->SetText("something else\r\n");
    area->selectAll();
    Paste(value);
    EXPECT_EQ(area->Text(), value);
    // And a copy of it all is the text itself.
    area->selectAll();
    area->copy();
    EXPECT_EQ(ToBytes(QApplication::clipboard()->text()), value);
  }
  area->SetText("");
  Paste(longLine);
  EXPECT_EQ(area->Text(), longLine);
  EXPECT_GT(area->DisplayLineCount(), 4);

  // Pasted into the middle of a text, it is an edit like typing: LF line breaks.
  area->SetText("ab");
  area->moveCursor(QTextCursor::Right);
  Paste("1\r2\r\n3");
  EXPECT_EQ(area->Text(), "a1\n2\n3b");
}

// A line too long to be laid out whole is cut a display line at a time, with widths
// added up rather than shaped: its display lines fit and break where the toolkit's
// own layout of the whole line breaks, but for a rare one that rounding moves by a
// character.
TEST_F(ShownTextArea, LongLineIsShownAsDisplayLinesThatEachFitTheWidth) {
  struct Case {
    const char* name;
    std::string value;
  };
  std::string prose;
  for (int i = 0; prose.size() < 200'000; ++i)
    prose +=
        std::string(i % 7 == 0 ? "Then, " : "the quick brown fox jumps over ") + "a lazy dog. ";
  const Case cases[] = {{"Base64", Base64Line(200'000)}, {"prose", prose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    area->SetText(c.value);
    const QStringList lines = DisplayLines();
    const QFontMetricsF metrics(area->font());
    const qreal available = AvailableWidth();
    for (int i = 0; i < lines.size() - 1; i += 97)
      EXPECT_LE(metrics.horizontalAdvance(lines[i].trimmed()), available) << "line " << i;

    // From where each display line starts, the toolkit's layout ends its first line
    // at the same place, but for the odd line that ends within a pixel of the edge,
    // where the toolkit also counts how far a glyph reaches past its advance.
    const QString text = Framework::ToQString(c.value);
    const std::vector<int> starts = DisplayLineStarts();
    int same = 0;
    int sampled = 0;
    for (std::size_t i = 0; i + 1 < starts.size(); i += 7, ++sampled) {
      QTextLayout layout(text.mid(starts[i], 400), area->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine first = layout.createLine();
      first.setLineWidth(available);
      layout.endLayout();
      const int toolkitEnd = starts[i] + first.textLength();
      same += starts[i + 1] == toolkitEnd;
    }
    EXPECT_GE(same * 100, sampled * 95) << same << " of " << sampled;
    EXPECT_EQ(area->document()->blockCount(), 1);  // the document holds the line as it is
    EXPECT_EQ(area->Text(), c.value);
  }
}

TEST_F(ShownTextArea, DisplayLinesFollowBlanksAndNeverSplitACharacter) {
  struct Case {
    const char* name;
    std::string unit;
  };
  const Case cases[] = {
      {"prose", "lorem ipsum dolor sit amet consectetur "},
      {"combining marks", "e\xCC\x81"},                              // e + U+0301
      {"emoji with skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},  // U+1F44D U+1F3FD
      {"flags", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},                 // two regional indicators
      {"right to left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "},        // Hebrew, with a blank
  };
  const QFontMetricsF metrics(area->font());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value;
    while (value.size() < 6000) value += c.unit;
    area->SetText(value);
    const QStringList lines = DisplayLines();
    ASSERT_GT(lines.size(), 4);
    const QString text = area->document()->toRawText();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (const int start : DisplayLineStarts()) {
      clusters.setPosition(start);
      EXPECT_TRUE(clusters.isAtBoundary()) << "a display line starts at " << start;
    }
    for (int i = 0; i + 1 < lines.size(); ++i) {
      // Wide enough to be worth a line: marks and modifiers take no width of their own.
      EXPECT_GT(metrics.horizontalAdvance(lines[i]), 0.7 * AvailableWidth()) << "line " << i;
      if (c.unit.back() == ' ') {
        EXPECT_TRUE(lines[i].endsWith(u' ')) << "line " << i;
      }
    }
  }
}

TEST_F(ShownTextArea, ShortLinesAreDisplayLinesOfTheirOwn) {
  area->SetText("one\r\ntwo\n\nfour");
  EXPECT_EQ(area->DisplayLineCount(), 4);
  area->SetText(Base64Line(30));
  EXPECT_EQ(area->DisplayLineCount(), 1);
}

// After any edit the display lines are where a fresh cut of the same text puts them,
// though only the lines around the edit are cut again.
TEST_F(ShownTextArea, EditsCutTheDisplayAsAFreshCutWould) {
  TextArea fresh(host_.get());
  ShowAlike(fresh);
  std::string value = Base64Line(9000);
  for (int i = 0; i < 60; ++i) value += " lorem ipsum dolor sit amet";
  value += "\n" + Base64Line(4000);
  area->SetText(value);
  std::mt19937 random(20261217);
  for (int step = 0; step < 60; ++step) {
    const int length = area->document()->characterCount() - 1;
    QTextCursor cursor(area->document());
    cursor.setPosition(std::uniform_int_distribution<int>(0, length)(random));
    area->setTextCursor(cursor);
    switch (step % 5) {
      case 0:
        QTest::keyClicks(area, "xy z");
        break;
      case 1:
        QTest::keyClick(area, Qt::Key_Backspace);
        break;
      case 2:
        QTest::keyClick(area, Qt::Key_Return);
        break;
      case 3:
        area->insertPlainText(QString::fromStdString(Base64Line(300)));
        break;
      default:
        area->undo();
        break;
    }
    fresh.SetText(area->Text());
    ASSERT_EQ(DisplayLineStarts(), StartsOf(&fresh)) << "step " << step;
  }
}

// Ctrl+End in a line of hundreds of kilobytes cuts its last display lines first, from
// a little before the end; the lines above are cut as they are shown, from below
// (Page Up) or from above. Whichever way, the display lines cover the text in order
// and each fits.
TEST_F(ShownTextArea, ALongLineCutFromItsEndAndItsStartShowsEveryCharacterInOrder) {
  TextArea fresh(host_.get());
  ShowAlike(fresh);
  std::string prose;
  while (prose.size() < 400'000) prose += "the quick brown fox jumps over a lazy dog ";
  area->SetText(prose);
  area->setFocus();
  QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(area->textCursor().position(), static_cast<int>(prose.size()));
  for (int i = 0; i < 60; ++i) QTest::keyClick(area, Qt::Key_PageUp);
  QTest::keyClicks(area, "x");
  const std::string text = area->Text();
  EXPECT_EQ(text.size(), prose.size() + 1);

  const std::vector<int> starts = DisplayLineStarts();
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.front(), 0);
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end(), std::less_equal<>()))
      << "display lines in the order of the text";
  const QFontMetricsF metrics(area->font());
  for (const QString& line : DisplayLines())
    EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), AvailableWidth()) << line.toStdString();
  // Where the ways met, a display line may be short: a few more lines than a fresh cut
  // makes, and none that starts inside a word.
  fresh.SetText(text);
  EXPECT_NEAR(static_cast<double>(starts.size()), static_cast<double>(StartsOf(&fresh).size()), 8);
  for (const int start : starts)
    EXPECT_TRUE(start == 0 || text[static_cast<std::size_t>(start - 1)] == ' ') << start;
}

TEST_F(ShownTextArea, WiderAreaGetsFewerDisplayLines) {
  area->SetText(Base64Line(20'000));
  const int narrowCount = area->DisplayLineCount();
  area->resize(700, 532);
  QApplication::processEvents();
  EXPECT_LT(area->DisplayLineCount(), narrowCount * 2 / 3);
  EXPECT_EQ(area->Text(), Base64Line(20'000));
}

TEST_F(ShownTextArea, ScrollBarSpansEveryDisplayLine) {
  area->SetText(Base64Line(50'000));
  QApplication::processEvents();
  const QScrollBar* bar = area->verticalScrollBar();
  EXPECT_EQ(bar->maximum() + bar->pageStep(), area->DisplayLineCount());
  area->moveCursor(QTextCursor::End);
  EXPECT_EQ(bar->value(), bar->maximum());  // the cursor is in view
}

TEST_F(ShownTextArea, ClicksAndArrowKeysFollowTheDisplayLines) {
  area->SetText(Base64Line(5000));
  area->setFocus();
  const std::vector<int> starts = DisplayLineStarts();
  ASSERT_GT(starts.size(), 4u);
  // A click at the start of the third display line puts the cursor there.
  QTextCursor third(area->document());
  third.setPosition(starts[2]);
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, area->cursorRect(third).center());
  EXPECT_EQ(area->textCursor().position(), starts[2]);
  // Down keeps the column; Home and End stay within the display line.
  QTest::keyClick(area, Qt::Key_Down);
  EXPECT_EQ(area->textCursor().position(), starts[3]);
  QTest::keyClick(area, Qt::Key_End);
  EXPECT_EQ(area->textCursor().position(), starts[4]);  // the end of a cut line is the next start
  QTest::keyClick(area, Qt::Key_Up);                    // from the start of the fifth display line
  QTest::keyClick(area, Qt::Key_Home);
  EXPECT_EQ(area->textCursor().position(), starts[3]);
}

TEST_F(ShownTextArea, StashedTextComesBackWithItsUndoHistory) {
  area->SetText("abc");
  area->moveCursor(QTextCursor::End);
  QTest::keyClicks(area, "def");
  area->Stash();
  EXPECT_EQ(area->Text(), "");
  area->SetText("something else");
  area->RestoreStashed();
  EXPECT_EQ(area->Text(), "abcdef");
  area->undo();
  EXPECT_EQ(area->Text(), "abc");

  // Set, never edited: the exact value comes back.
  area->SetText("kept\r\nexactly");
  area->Stash();
  area->RestoreStashed();
  EXPECT_EQ(area->Text(), "kept\r\nexactly");
  area->Stash();
  area->DropStashed();
  EXPECT_EQ(area->Text(), "");
}

TEST_F(ShownTextArea, ADropOverEverythingIsKeptExactlyUntilUndone) {
  area->SetText("");
  QMimeData data;
  data.setText(QString::fromUtf8("a\r\nb\rc"));
  const QPoint at = area->cursorRect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area->viewport(), &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area->viewport(), &drop);
  EXPECT_EQ(area->Text(), "a\r\nb\rc");
  area->undo();
  EXPECT_EQ(area->Text(), "");
  area->redo();
  EXPECT_EQ(area->Text(), "a\r\nb\rc");
}

TEST_F(ShownTextArea, LargeValueIsKeptWhereverItsPiecesMeet) {
  // A CR LF across the first megabyte's end, a three-byte character across the second.
  const std::size_t megabyte = 1 << 20;
  std::string value = Base64Line(megabyte - 1) + "\r\n";
  value += Base64Line(2 * megabyte - 1 - value.size()) + "\xE2\x82\xAC" + Base64Line(5000) + "\r";
  area->SetText(value);
  EXPECT_EQ(area->Text(), value);
  EXPECT_EQ(area->document()->blockCount(), 3);
  area->moveCursor(QTextCursor::End);
  QTest::keyClicks(area, "X");
  std::string edited = value;
  edited.replace(megabyte - 1, 2, "\n");
  edited.back() = '\n';
  EXPECT_EQ(area->Text(), edited + "X");
}

// Right-to-left lines stand where the toolkit's plain text area puts them, a long
// line's display lines included: the cursor at a line's start is at the same place,
// give or take what a display line's own cut changes.
TEST_F(ShownTextArea, RightToLeftLinesStandWhereThePlainAreaPutsThem) {
  QPlainTextEdit plain(host_.get());
  ShowAlike(plain);
  std::string paragraph;
  while (paragraph.size() < 3000) paragraph += "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ";  // Hebrew
  for (const std::string& value : {std::string("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), paragraph}) {
    area->SetText(value);
    plain.setPlainText(QString::fromStdString(value));
    QApplication::processEvents();
    const QRect ours = area->cursorRect(QTextCursor(area->document()));
    const QRect theirs = plain.cursorRect(QTextCursor(plain.document()));
    EXPECT_NEAR(ours.x(), theirs.x(), 8) << value.size() << " bytes";
  }
}

// A large text of many lines that the program sets is shown, copied and given back
// as any other; the first edit finds it as the toolkit's own area would hold it.
TEST_F(ShownTextArea, ALargeTextOfManyLinesEditsAsAnyOther) {
  for (const char* lineBreak : {"\n", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(lineBreak)));
    std::string value;
    std::string lines;  // the same with LF line breaks
    for (int i = 0; value.size() < 600'000; ++i) {
      const std::string line = Base64Line(70 + i % 13);
      value += line + lineBreak;
      lines += line + "\n";
    }
    area->SetText(value);
    EXPECT_EQ(area->Text(), value);
    const std::vector<int> shown = DisplayLineStarts();
    area->selectAll();
    area->copy();
    EXPECT_EQ(ToBytes(QApplication::clipboard()->text()), value);

    // As the toolkit's area holds it: a block for each line, shown as before.
    EXPECT_EQ(area->document()->blockCount(),
              static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1);
    EXPECT_EQ(DisplayLineStarts(), shown);
    EXPECT_EQ(area->textCursor().selectionEnd(), area->document()->characterCount() - 1);
    QTextCursor at(area->document());
    at.setPosition(100);
    area->setTextCursor(at);
    QTest::keyClick(area, Qt::Key_Backspace);
    EXPECT_EQ(area->Text(), lines.substr(0, 99) + lines.substr(100));
    area->undo();
    EXPECT_EQ(area->Text(), value);
  }
}

// Assistive technology reads and changes the area as it does the toolkit's plain text
// area: the same role, text, cursor and selection, and edits through it are edits.
TEST_F(ShownTextArea, AssistiveTechnologySeesWhatThePlainAreaShows) {
  QPlainTextEdit plain(host_.get());
  plain.setGeometry(area->geometry());
  plain.show();
  const std::string value = "first line\n" + Base64Line(3000) + "\nl\xC3\xA4st \xE2\x80\xA8 line";
  area->SetText(value);
  plain.setPlainText(QString::fromStdString(value));
  for (QAbstractScrollArea* each :
       {static_cast<QAbstractScrollArea*>(area), static_cast<QAbstractScrollArea*>(&plain)}) {
    QTextCursor cursor = each == area ? area->textCursor() : plain.textCursor();
    cursor.setPosition(2000);
    cursor.setPosition(2050, QTextCursor::KeepAnchor);
    if (each == area) {
      area->setTextCursor(cursor);
    } else {
      plain.setTextCursor(cursor);
    }
  }
  QAccessibleInterface* ours = QAccessible::queryAccessibleInterface(area);
  QAccessibleInterface* theirs = QAccessible::queryAccessibleInterface(&plain);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(ours->textInterface(), nullptr);
  ASSERT_NE(ours->editableTextInterface(), nullptr);
  EXPECT_EQ(ours->role(), theirs->role());
  QAccessibleTextInterface* text = ours->textInterface();
  QAccessibleTextInterface* plainText = theirs->textInterface();
  EXPECT_EQ(text->characterCount(), plainText->characterCount());
  EXPECT_EQ(text->text(0, text->characterCount()), plainText->text(0, plainText->characterCount()));
  EXPECT_EQ(text->text(5, 40), plainText->text(5, 40));
  EXPECT_EQ(text->cursorPosition(), plainText->cursorPosition());
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 2000);
  EXPECT_EQ(end, 2050);
  EXPECT_EQ(text->offsetAtPoint(text->characterRect(2100).center()), 2100);

  ours->editableTextInterface()->insertText(5, QStringLiteral("X"));
  EXPECT_EQ(area->Text(), "firstX" + value.substr(5));
  EXPECT_TRUE(area->Edited());
}

}  // namespace
