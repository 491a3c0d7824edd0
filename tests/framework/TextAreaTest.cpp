#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <memory>
#include <string>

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
  ASSERT_GT(document->blockCount(), 200'000 / 100);

  const qreal available = AvailableWidth();
  int checked = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block.blockNumber() > 60 && block.next().isValid())
      continue;  // the first lines and the last
    EXPECT_EQ(LaidOutLines(block), 1) << "display line " << block.blockNumber();
    if (block.next().isValid()) {
      EXPECT_GT(block.layout()->lineAt(0).naturalTextWidth(), 0.8 * available)
          << "display line " << block.blockNumber();
    }
    ++checked;
  }
  EXPECT_GT(checked, 60);
  EXPECT_EQ(area->Text(), value);
}

TEST_F(ShownTextArea, OnlyLinesLongerThanTheLimitAreCut) {
  area->SetText(Base64Line(TextArea::kLongLine));
  EXPECT_EQ(area->document()->blockCount(), 1);
  area->SetText(Base64Line(TextArea::kLongLine + 1));
  EXPECT_GT(area->document()->blockCount(), 1);
}

TEST_F(ShownTextArea, ProseIsCutAfterSpaces) {
  std::string prose;
  while (prose.size() < 5000) prose += "lorem ipsum dolor sit amet consectetur ";
  area->SetText(prose);
  for (QTextBlock block = area->document()->begin(); block.next().isValid(); block = block.next()) {
    ASSERT_TRUE(block.text().endsWith(u' ')) << block.text().toStdString();
    EXPECT_EQ(LaidOutLines(block), 1);
  }
}

TEST_F(ShownTextArea, SurrogatePairsAreNeverSplitBetweenDisplayLines) {
  std::string emoji;
  for (int i = 0; i < 3000; ++i) emoji += "\xF0\x9F\x93\x84";
  area->SetText(emoji);
  ASSERT_GT(area->document()->blockCount(), 1);
  for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.front().isHighSurrogate());
    EXPECT_TRUE(text.back().isLowSurrogate());
  }
  EXPECT_EQ(area->Text(), emoji);
}

TEST_F(ShownTextArea, DisplayBreaksStayOutOfEditsAndCopies) {
  const std::string line = Base64Line(20'000);
  const std::string value = "first\r\n" + line + "\nlast";
  area->SetText(value);
  ASSERT_GT(area->document()->blockCount(), 4);

  // A copy across several display lines, from the fifth character of the long line.
  QTextCursor cursor(area->document());
  cursor.setPosition(area->document()->findBlockByNumber(1).position() + 4);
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
  const QTextBlock second = area->document()->findBlockByNumber(2);
  const std::size_t at = static_cast<std::size_t>(second.previous().length() - 1 + 5);
  QTextCursor middle(second);
  middle.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
  area->setTextCursor(middle);
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->Text(), "first\n" + line.substr(0, at) + "\n" + line.substr(at) + "\nlastX");
}

TEST_F(ShownTextArea, BackspaceAndDeleteAtADisplayBreakTakeTheCharacterBeyondIt) {
  const std::string line = Base64Line(5000);
  area->SetText(line);
  const QTextBlock second = area->document()->findBlockByNumber(1);
  const std::size_t firstLength = static_cast<std::size_t>(second.previous().length() - 1);

  area->setTextCursor(QTextCursor(second));
  QTest::keyClick(area, Qt::Key_Backspace);
  EXPECT_EQ(area->Text(), line.substr(0, firstLength - 1) + line.substr(firstLength));

  area->SetText(line);
  QTextCursor endOfFirst(area->document()->begin());
  endOfFirst.movePosition(QTextCursor::EndOfBlock);
  area->setTextCursor(endOfFirst);
  QTest::keyClick(area, Qt::Key_Delete);
  EXPECT_EQ(area->Text(), line.substr(0, firstLength) + line.substr(firstLength + 1));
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
    QTextBlock block = area->document()->begin();
    while (at > block.length() - 1 && block.next().isValid()) {
      at -= block.length() - 1;
      block = block.next();
    }
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    area->setTextCursor(cursor);
  }
};

TEST_F(PastedTextArea, PastedLongLineIsCutIntoDisplayLinesAndEditsGiveTheRightText) {
  const std::string line = Base64Line(20'000);
  area->SetText("before ");
  area->moveCursor(QTextCursor::End);
  Paste(line);
  const std::string value = "before " + line;
  ASSERT_GT(area->document()->blockCount(), 20'000 / 100);
  for (QTextBlock block = area->document()->begin(); block.blockNumber() < 20;
       block = block.next()) {
    EXPECT_LE(LaidOutLines(block), 2) << "display line " << block.blockNumber();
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
  const QTextBlock third = area->document()->findBlockByNumber(2);
  const int at = third.position() - 2;  // two display breaks, which hold no character
  area->setTextCursor(QTextCursor(third));
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(area->Text(), line.substr(0, static_cast<std::size_t>(at)) + "\n" +
                              line.substr(static_cast<std::size_t>(at)));
}

TEST_F(PastedTextArea, CopyFromAPastedLongLineHoldsNoDisplayBreak) {
  const std::string line = Base64Line(20'000);
  area->SetText("first\n");
  area->moveCursor(QTextCursor::End);
  Paste(line);
  ASSERT_GT(area->document()->blockCount(), 20'000 / 100);  // display lines to copy across
  QTextCursor cursor(area->document()->findBlockByNumber(1));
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
  area->setTextCursor(QTextCursor(area->document()->findBlockByNumber(3)));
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
  EXPECT_GT(area->document()->blockCount(), 4);

  // Pasted into the middle of a text, it is an edit like typing: LF line breaks.
  area->SetText("ab");
  area->moveCursor(QTextCursor::Right);
  Paste("1\r2\r\n3");
  EXPECT_EQ(area->Text(), "a1\n2\n3b");
}

TEST_F(ShownTextArea, WiderAreaGetsLongerDisplayLines) {
  area->SetText(Base64Line(20'000));
  const int narrowCount = area->document()->blockCount();
  area->resize(700, 532);
  QApplication::processEvents();
  EXPECT_LT(area->document()->blockCount(), narrowCount);
  for (QTextBlock block = area->document()->begin(); block.blockNumber() < 20;
       block = block.next()) {
    EXPECT_EQ(LaidOutLines(block), 1);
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
    EXPECT_EQ(block.layout()->lineCount(), 1);
  }
}

}  // namespace
