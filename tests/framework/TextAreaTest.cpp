#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"
#include "support/SampleText.h"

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

// A shown area of the main window's size, 12 pt.
class ShownTextArea : public testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    area = new TextArea(host_.get());
    area->setGeometry(10, 10, 385, 532);
    area->setFont(Framework::SystemFont(12));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    host_->resize(420, 560);
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  }

  void TypeAtEnd(const QString& keys) {
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, keys);
  }

  // The area's lines as laid out for the screen, block by block.
  int LaidOutLines(const QTextBlock& block) const {
    area->document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount();
  }

  // Where each display line of the document starts: after a line break, a
  // display break or a line separator of the text.
  std::vector<int> DisplayLineStarts() const {
    std::vector<int> starts;
    for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
      starts.push_back(block.position());
      const QString text = block.text();
      for (int at = 0; at < text.size(); ++at) {
        if (text[at] == QChar::LineSeparator) starts.push_back(block.position() + at + 1);
      }
    }
    return starts;
  }

  int DisplayLineCount() const { return static_cast<int>(DisplayLineStarts().size()); }

  // A cursor at the start of a display line.
  QTextCursor DisplayLine(int number) const {
    QTextCursor cursor(area->document());
    cursor.setPosition(DisplayLineStarts().at(static_cast<std::size_t>(number)));
    return cursor;
  }

  // The display lines of a block as the toolkit lays them out: its text between
  // the block's line separators, each separator left out.
  static QStringList DisplayLinesOf(const QTextBlock& block) {
    return block.text().split(QChar::LineSeparator);
  }

  qreal AvailableWidth() const {
    return area->viewport()->width() - 2 * area->document()->documentMargin() - area->cursorWidth();
  }

  std::unique_ptr<QWidget> host_;
  TextArea* area = nullptr;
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

TEST_F(ShownTextArea, LongLineIsShownAsFullDisplayLinesThatEachFitTheWidth) {
  const std::string value = Base64Line(200'000);
  area->SetText(value);
  QTextDocument* document = area->document();
  const int displayLines = DisplayLineCount();
  ASSERT_GT(displayLines, 200'000 / 100);
  EXPECT_LT(document->blockCount(), displayLines / 10);  // many display lines share a block

  const qreal available = AvailableWidth();
  int checked = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block.blockNumber() > 2 && block.next().isValid())
      continue;  // the first blocks and the last
    // The toolkit wraps none of the display lines further.
    const int lines = LaidOutLines(block);
    EXPECT_EQ(lines, DisplayLinesOf(block).size()) << "block " << block.blockNumber();
    for (int i = 0; i < lines; ++i) {
      if (!block.next().isValid() && i == lines - 1) break;  // the last line may be short
      EXPECT_GT(block.layout()->lineAt(i).naturalTextWidth(), 0.8 * available)
          << "block " << block.blockNumber() << ", line " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 60);
  EXPECT_EQ(area->Text(), value);
}

TEST_F(ShownTextArea, ScrollBarSpansEveryDisplayLineFromTheStart) {
  area->SetText(Base64Line(50'000));
  QApplication::processEvents();
  const QScrollBar* bar = area->verticalScrollBar();
  const int maximum = bar->maximum();
  EXPECT_GE(maximum + bar->pageStep(), DisplayLineCount());
  area->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  EXPECT_EQ(bar->maximum(), maximum);

  // The same for a paste in the middle of a text.
  area->SetText("ab");
  area->moveCursor(QTextCursor::Right);
  QApplication::clipboard()->setText(Framework::ToQString(Base64Line(50'000)));
  area->paste();
  QApplication::processEvents();
  EXPECT_GE(bar->maximum() + bar->pageStep(), DisplayLineCount());
}

TEST_F(ShownTextArea, OnlyLinesLongerThanTheLimitAreCut) {
  area->SetText(Base64Line(TextArea::kLongLine));
  EXPECT_EQ(DisplayLineCount(), 1);
  area->SetText(Base64Line(TextArea::kLongLine + 1));
  EXPECT_GT(DisplayLineCount(), 1);
}

TEST_F(ShownTextArea, ProseIsCutAfterSpaces) {
  std::string prose;
  while (prose.size() < 5000) prose += "lorem ipsum dolor sit amet consectetur ";
  area->SetText(prose);
  ASSERT_GT(DisplayLineCount(), 1);
  for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
    const QStringList lines = DisplayLinesOf(block);
    for (int i = 0; i < lines.size(); ++i) {
      if (!block.next().isValid() && i == lines.size() - 1) break;
      ASSERT_TRUE(lines[i].endsWith(u' ')) << lines[i].toStdString();
    }
    EXPECT_EQ(LaidOutLines(block), lines.size());
  }
}

TEST_F(ShownTextArea, SurrogatePairsAreNeverSplitBetweenDisplayLines) {
  std::string emoji;
  for (int i = 0; i < 3000; ++i) emoji += "\xF0\x9F\x93\x84";
  area->SetText(emoji);
  ASSERT_GT(DisplayLineCount(), 1);
  for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
    for (const QString& text : DisplayLinesOf(block)) {
      ASSERT_FALSE(text.isEmpty());
      EXPECT_TRUE(text.front().isHighSurrogate());
      EXPECT_TRUE(text.back().isLowSurrogate());
    }
  }
  EXPECT_EQ(area->Text(), emoji);
}

TEST_F(ShownTextArea, DisplayBreaksStayOutOfEditsAndCopies) {
  const std::string line = Base64Line(20'000);
  const std::string value = "first\r\n" + line + "\nlast";
  area->SetText(value);
  ASSERT_GT(DisplayLineCount(), 4);

  // A copy across several display lines, from the fifth character of the long line.
  QTextCursor cursor(area->document());
  cursor.setPosition(DisplayLine(1).position() + 4);
  cursor.setPosition(cursor.position() + 2000, QTextCursor::KeepAnchor);
  area->setTextCursor(cursor);
  area->copy();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_GT(copied.size(), 1900u);
  EXPECT_EQ(copied, line.substr(4, copied.size()));

  // A copy of everything, unedited, is the value itself.
  area->selectAll();
  area->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), value);

  // Typing at the end, then a line break in the middle of the second display line.
  TypeAtEnd("X");
  EXPECT_EQ(area->Text(), "first\n" + line + "\nlastX");
  const QTextCursor second = DisplayLine(2);
  // The first display line's characters, then five of the second.
  const std::size_t at =
      static_cast<std::size_t>(second.position() - DisplayLine(1).position() - 1 + 5);
  QTextCursor middle(second);
  middle.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
  area->setTextCursor(middle);
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->Text(), "first\n" + line.substr(0, at) + "\n" + line.substr(at) + "\nlastX");
}

TEST_F(ShownTextArea, BackspaceAndDeleteAtADisplayBreakTakeTheCharacterBeyondIt) {
  const std::string line = Base64Line(5000);
  area->SetText(line);
  const QTextCursor second = DisplayLine(1);
  const std::size_t firstLength = static_cast<std::size_t>(second.position() - 1);

  area->setTextCursor(second);
  QTest::keyClick(area, Qt::Key_Backspace);
  EXPECT_EQ(area->Text(), line.substr(0, firstLength - 1) + line.substr(firstLength));

  area->SetText(line);
  QTextCursor endOfFirst(area->document());
  endOfFirst.setPosition(static_cast<int>(firstLength));
  area->setTextCursor(endOfFirst);
  QTest::keyClick(area, Qt::Key_Delete);
  EXPECT_EQ(area->Text(), line.substr(0, firstLength) + line.substr(firstLength + 1));
}

TEST_F(ShownTextArea, LargeValueIsShownAlikeWhereverItsPiecesMeet) {
  // A CR LF, a three-byte character and a long line across the first megabytes.
  const std::size_t megabyte = 1 << 20;
  std::string value = Base64Line(megabyte - 1) + "\r\n";
  value += Base64Line(2 * megabyte - 1 - value.size()) + "\xE2\x82\xAC" + Base64Line(5000) + "\r";
  area->SetText(value);
  EXPECT_EQ(area->Text(), value);
  const QString shown = area->document()->toRawText();

  // Pasted, the same text is shown the same way.
  area->SetText("");
  QApplication::clipboard()->setText(Framework::ToQString(value));
  area->paste();
  EXPECT_EQ(area->document()->toRawText(), shown);

  TypeAtEnd("X");
  std::string edited = value;
  edited.replace(megabyte - 1, 2, "\n");
  edited.back() = '\n';
  EXPECT_EQ(area->Text(), edited + "X");
}

TEST_F(ShownTextArea, ShortLinesShareBlocksAndStayLines) {
  std::string value;
  std::string lines;  // the same with LF line breaks
  for (int i = 0; i < 3000; ++i) {
    value += "line " + std::to_string(i) + "\r\n";
    lines += "line " + std::to_string(i) + "\n";
  }
  area->SetText(value);
  EXPECT_EQ(area->Text(), value);
  EXPECT_LT(area->document()->blockCount(), 3000 / 10);
  ASSERT_EQ(DisplayLineCount(), 3001);  // the last one empty
  const QTextBlock first = area->document()->begin();
  EXPECT_EQ(LaidOutLines(first), DisplayLinesOf(first).size());

  // A copy across lines has their line breaks.
  QTextCursor cursor = DisplayLine(10);
  cursor.setPosition(DisplayLine(12).position(), QTextCursor::KeepAnchor);
  area->setTextCursor(cursor);
  area->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line 10\nline 11\n");

  // The cursor passes a line break as one character; Backspace joins two lines.
  area->setTextCursor(DisplayLine(2));
  QTest::keyClick(area, Qt::Key_Left);
  QTest::keyClicks(area, "X");
  std::string edited = lines;
  edited.insert(lines.find("\nline 1\n") + 7, "X");
  EXPECT_EQ(area->Text(), edited);
  area->setTextCursor(DisplayLine(5));
  QTest::keyClick(area, Qt::Key_Backspace);
  edited.erase(edited.find("line 4\n") + 6, 1);
  EXPECT_EQ(area->Text(), edited);

  // The empty line after the last line break takes typing.
  TypeAtEnd("Y");
  EXPECT_EQ(area->Text(), edited + "Y");
  area->undo();
  area->undo();
  area->undo();
  EXPECT_EQ(area->Text(), value);  // as set, once every edit is undone
}

TEST_F(ShownTextArea, LineSeparatorsOfTheTextAreNeverTakenForDisplayBreaks) {
  const std::string separator = "\xE2\x80\xA8";
  const std::string line = Base64Line(3000) + separator + Base64Line(3000) + separator;
  area->SetText(line);
  TypeAtEnd("X");
  EXPECT_EQ(area->Text(), line + "X");

  // Typed (Shift+Return) at a display break, and next to one that Backspace removes.
  area->SetText(line);
  const int breakAt = DisplayLine(1).position() - 1;
  const std::string before = line.substr(0, static_cast<std::size_t>(breakAt));
  area->setTextCursor(DisplayLine(1));
  QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(area->Text(), before + separator + line.substr(before.size()));
  QTest::keyClick(area, Qt::Key_Backspace);  // the separator just typed
  QTest::keyClick(area, Qt::Key_Backspace);  // the display break and the character before it
  EXPECT_EQ(area->Text(), before.substr(0, before.size() - 1) + line.substr(before.size()));
  area->undo();
  area->undo();
  EXPECT_EQ(area->Text(), before + separator + line.substr(before.size()));

  // Committed by an input method.
  area->SetText(line);
  area->setTextCursor(DisplayLine(2));
  const std::size_t at = static_cast<std::size_t>(DisplayLine(2).position() - 2);
  QInputMethodEvent commit;
  commit.setCommitString(Framework::ToQString("a" + separator + "b"));
  QApplication::sendEvent(area, &commit);
  EXPECT_EQ(area->Text(), line.substr(0, at) + "a" + separator + "b" + line.substr(at));

  // A copy holds them, and no display break.
  area->selectAll();
  area->copy();
  EXPECT_EQ(ToBytes(QApplication::clipboard()->text()),
            line.substr(0, at) + "a" + separator + "b" + line.substr(at));
}

// Pasted text takes the same way as a set value: long lines as display lines.
class PastedTextArea : public ShownTextArea {
 protected:
  void Paste(const std::string& text) {
    QApplication::clipboard()->setText(Framework::ToQString(text));
    area->paste();
  }

  // Puts the cursor at a character of a text without line breaks.
  void PlaceCursorAtCharacter(int at) {
    const std::vector<int> starts = DisplayLineStarts();
    std::size_t line = 0;
    // Each display line but the last ends in a break, which holds no character.
    while (line + 1 < starts.size() && at > starts[line + 1] - starts[line] - 1) {
      at -= starts[line + 1] - starts[line] - 1;
      ++line;
    }
    QTextCursor cursor(area->document());
    cursor.setPosition(starts[line] + at);
    area->setTextCursor(cursor);
  }
};

TEST_F(PastedTextArea, PastedLongLineIsCutIntoDisplayLinesAndEditsGiveTheRightText) {
  const std::string line = Base64Line(20'000);
  area->SetText("before ");
  area->moveCursor(QTextCursor::End);
  Paste(line);
  const std::string value = "before " + line;
  ASSERT_GT(DisplayLineCount(), 20'000 / 100);
  for (QTextBlock block = area->document()->begin(); block.blockNumber() < 2;
       block = block.next()) {
    // Only the display line that follows "before " may take two lines.
    EXPECT_LE(LaidOutLines(block), DisplayLinesOf(block).size() + 1)
        << "block " << block.blockNumber();
  }
  EXPECT_EQ(area->Text(), value);

  // Typing, a line break and Backspace in the middle of the pasted line.
  PlaceCursorAtCharacter(9000);
  QTest::keyClicks(area, "XY");
  EXPECT_EQ(area->Text(), value.substr(0, 9000) + "XY" + value.substr(9000));
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->Text(), value.substr(0, 9000) + "XY\n" + value.substr(9000));
  QTest::keyClick(area, Qt::Key_Backspace);
  QTest::keyClick(area, Qt::Key_Backspace);
  EXPECT_EQ(area->Text(), value.substr(0, 9000) + "X" + value.substr(9000));

  // The cursor moves along the line across display breaks.
  PlaceCursorAtCharacter(12'000);
  const int before = area->textCursor().position();
  for (int i = 0; i < 300; ++i) QTest::keyClick(area, Qt::Key_Right);
  QTest::keyClicks(area, "Z");
  const std::string edited = value.substr(0, 9000) + "X" + value.substr(9000);
  EXPECT_GT(area->textCursor().position(), before + 300);  // it passed display breaks
  EXPECT_EQ(area->Text(), edited.substr(0, 12'300) + "Z" + edited.substr(12'300));
}

TEST_F(PastedTextArea, ReturnAtTheStartOfADisplayLineIsALineBreak) {
  const std::string line = Base64Line(5000);
  Paste(line);
  const QTextCursor third = DisplayLine(2);
  const int at = third.position() - 2;  // two display breaks, which hold no character
  area->setTextCursor(third);
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->Text(), line.substr(0, static_cast<std::size_t>(at)) + "\n" +
                              line.substr(static_cast<std::size_t>(at)));
}

TEST_F(PastedTextArea, CopyFromAPastedLongLineHoldsNoDisplayBreak) {
  const std::string line = Base64Line(20'000);
  area->SetText("first\n");
  area->moveCursor(QTextCursor::End);
  Paste(line);
  ASSERT_GT(DisplayLineCount(), 20'000 / 100);  // display lines to copy across
  QTextCursor cursor = DisplayLine(1);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
  cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3000);
  area->setTextCursor(cursor);
  area->copy();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_GT(copied.size(), 2900u);
  EXPECT_EQ(copied, line.substr(4, copied.size()));
  area->cut();
  EXPECT_EQ(area->Text(), "first\n" + line.substr(0, 4) + line.substr(4 + copied.size()));
}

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

  // An edit at a display break, undone, leaves the display breaks as they were.
  area->SetText(line);
  area->setTextCursor(DisplayLine(3));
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
  EXPECT_GT(DisplayLineCount(), 4);

  // Pasted into the middle of a text, it is an edit like typing: LF line breaks.
  area->SetText("ab");
  area->moveCursor(QTextCursor::Right);
  Paste("1\r2\r\n3");
  EXPECT_EQ(area->Text(), "a1\n2\n3b");
}

TEST_F(ShownTextArea, WiderAreaGetsLongerDisplayLines) {
  area->SetText(Base64Line(20'000));
  const int narrowCount = DisplayLineCount();
  area->resize(700, 532);
  QApplication::processEvents();
  EXPECT_LT(DisplayLineCount(), narrowCount);
  for (QTextBlock block = area->document()->begin(); block.blockNumber() < 2;
       block = block.next()) {
    EXPECT_EQ(LaidOutLines(block), DisplayLinesOf(block).size());
  }
  EXPECT_EQ(area->Text(), Base64Line(20'000));
}

TEST_F(ShownTextArea, TextSetBeforeTheAreaIsShownFitsOnceShown) {
  QWidget host;
  auto* hidden = new TextArea(&host);
  hidden->setGeometry(0, 0, 385, 532);
  hidden->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  hidden->SetText(Base64Line(5000));
  host.resize(400, 540);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  for (QTextBlock block = hidden->document()->begin(); block.isValid(); block = block.next()) {
    hidden->document()->documentLayout()->blockBoundingRect(block);
    EXPECT_EQ(block.layout()->lineCount(), DisplayLinesOf(block).size());
  }
}

}  // namespace
