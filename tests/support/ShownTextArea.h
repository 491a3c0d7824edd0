/*
 * A gtest fixture that shows a framework TextArea with the main window's text area geometry, a 12
 * pt font and a permanent vertical scroll bar. SetUp waits for the host window to be exposed
 * before any test runs. Tests type at the end, read the display line starts the area reports, and
 * cut the document's raw text at those starts into lines. ShowAlike gives another scroll area the
 * same geometry, font and scroll bar so the two can be compared.
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/TextArea.h"

// A shown area of the main window's size, 12 pt.
class ShownTextArea : public testing::Test {
 public:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    area = new Framework::TextArea(host_.get());
    // The host, sized 420 by 560, leaves room around this 385 by 532 rectangle at 10,10.
    area->setGeometry(10, 10, 385, 532);
    area->setFont(Framework::SystemFont(12));
    // A scroll bar that is always on keeps the viewport width fixed, so wrapping does not change
    // when text starts to overflow.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    host_->resize(420, 560);
    host_->show();
    // Display line starts depend on layout, which needs an exposed window; ASSERT stops the test
    // here if the window never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  }

  // Shows another area over this one, alike in all the user can see.
  void ShowAlike(QAbstractScrollArea& other) const {
    other.setGeometry(area->geometry());
    other.setFont(area->font());
    other.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    other.show();
  }

  void TypeAtEnd(const QString& keys) {
    // Moving to the end first makes the typed keys append, wherever an earlier step left the
    // cursor.
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, keys);
  }

  // Where each display line starts, as document positions.
  std::vector<int> DisplayLineStarts() const { return StartsOf(area); }

  static std::vector<int> StartsOf(const Framework::TextArea* shown) {
    std::vector<int> starts;
    for (int line = 0; line < shown->DisplayLineCount(); ++line)
      starts.push_back(shown->DisplayLineStart(line));
    return starts;
  }

  // The text of each display line.
  QStringList DisplayLines() const {
    // Raw text keeps each paragraph break as U+2029, so its indexes match document positions.
    const QString text = area->document()->toRawText();
    const std::vector<int> starts = DisplayLineStarts();
    QStringList lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      // Each line ends where the next one starts, and the last ends at the end of the text. For
      // "abcd" U+2029 "ef" with starts {0, 5}, the lines are "abcd" after the chop, then "ef".
      const int end = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(text.size());
      QString line = text.mid(starts[i], end - starts[i]);
      if (line.endsWith(QChar::ParagraphSeparator)) line.chop(1);
      lines.append(line);
    }
    return lines;
  }

  // The viewport width less 4 px on each side, so a 360 px viewport gives 352.
  qreal AvailableWidth() const { return area->viewport()->width() - 2 * 4; }

  // Owns the host; the area is its Qt child, so both are destroyed with the fixture after each
  // test.
  std::unique_ptr<QWidget> host_;
  Framework::TextArea* area = nullptr;
};
