#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/Controls.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextArea.h"

// The text area driven side by side with the toolkit's plain text area, of the same
// size and font, by the same events: whatever the area does with its display lines,
// the user must see the plain area's editing.
namespace TextAreaPair {

using Framework::TextArea;

inline std::string ToBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Decoded as the area decodes, a leading U+FEFF kept as a character.
inline QString ToText(const std::string& bytes) {
  return Framework::ToQString(bytes);
}

inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The one deliberate difference between the two: the area keeps CR and CR LF byte for
// byte where the plain area makes a line break of them (U+2028 and NUL both keep).
// So the area's text with each CR LF, then each CR, made an LF must be the plain
// area's, and nothing else is forgiven.
inline std::string Map(std::string areaText) {
  ReplaceAll(areaText, "\r\n", "\n");
  ReplaceAll(areaText, "\r", "\n");
  return areaText;
}

// Where two texts part, in a line short enough to read.
inline std::string Difference(const std::string& area, const std::string& other,
                              const char* otherName = "plain") {
  if (area == other) return "";
  const auto [a, o] = std::mismatch(area.begin(), area.end(), other.begin(), other.end());
  const std::size_t at = static_cast<std::size_t>(a - area.begin());
  const std::size_t from = at > 12 ? at - 12 : 0;
  return "sizes " + std::to_string(area.size()) + " and " + std::to_string(other.size()) +
         ", first difference at byte " + std::to_string(at) + ": area " +
         testing::PrintToString(area.substr(from, 40)) + ", " + otherName + " " +
         testing::PrintToString(other.substr(from, 40));
}

inline std::string Repeated(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// Whether a position stands between two characters as the eye sees them.
inline bool OnGraphemeBoundary(const QString& text, int position) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  graphemes.setPosition(position);
  return graphemes.isAtBoundary();
}

inline QKeyCombination KeyOf(QKeySequence::StandardKey key) {
  return QKeySequence::keyBindings(key).value(0)[0];
}

// What went wrong, one line each, the first few of them.
class Mismatches {
 public:
  void Add(const std::string& what) {
    if (++count_ <= 12) text_ += "\n  " + what;
  }
  std::string Report() const {
    return count_ <= 12 ? text_ : text_ + "\n  ... " + std::to_string(count_) + " in all";
  }

 private:
  int count_ = 0;
  std::string text_;
};

// The toolkit's plain text area. Its own drop asks to show the cursor while the
// drop's edit block still holds back the new layout, and crashes where the cursor
// has gone past the lines laid out; this inserts as it does, less the scrolling.
class PlainArea : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    textCursor().insertFragment(QTextDocumentFragment::fromPlainText(source->text()));
  }
};

// A shown TextArea and a shown QPlainTextEdit alike in all the user can see.
class TwoAreas : public testing::Test {
 public:
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    host_->resize(800, 560);
    area = new TextArea(host_.get());
    plain = new PlainArea(host_.get());
    area->setGeometry(10, 10, 385, 532);
    plain->setGeometry(405, 10, 385, 532);
    plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    plain->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Both([](auto& w) {
      w.setFont(Framework::SystemFont(12));
      w.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    });
    host_->show();
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
  }

  // Runs an action on the area, then on the plain area.
  template <class Action>
  void Both(Action action) {
    action(*area);
    action(*plain);
  }

  // Loads a text into both with no undo step.
  void Load(const std::string& text) {
    area->SetText(text);
    plain->setPlainText(ToText(text));
  }

  std::string PlainText() const {
    return ToBytes(plain->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'));
  }

  // The plain area's text, in which a position is a position of its document.
  QString PlainQText() const {
    return plain->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }

  // Whether the area's document holds what the plain area's does, so that a position
  // means the same in both.
  bool SameDocuments() const {
    return area->document()->toRawText() == plain->document()->toRawText();
  }

  // The length of the area's copy of everything before a position of its document.
  int CopiedLength(int position) {
    if (position <= 0) return 0;
    QTextCursor cursor(area->document());
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
    area->copy();
    return static_cast<int>(QApplication::clipboard()->text().size());
  }

  // The area's document position for a position of the plain area's; where the
  // area's document holds more than the text, found through what a copy holds.
  int AreaPosition(int position) {
    const int end = area->document()->characterCount() - 1;
    int at = std::min(position, end);
    if (SameDocuments()) return at;
    for (int copied; at < end && (copied = CopiedLength(at)) < position;)
      at = std::min(at + position - copied, end);
    return at;
  }

  int PlainPosition(int areaPosition) {
    return SameDocuments() ? areaPosition : CopiedLength(areaPosition);
  }

  // Puts the cursors of both at a position (and the anchor at another).
  void PlaceAt(int position, int anchor = -1) {
    if (anchor < 0) anchor = position;
    QTextCursor cursor(area->document());
    cursor.setPosition(AreaPosition(anchor));
    cursor.setPosition(AreaPosition(position), QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
    QTextCursor plainCursor(plain->document());
    plainCursor.setPosition(anchor);
    plainCursor.setPosition(position, QTextCursor::KeepAnchor);
    plain->setTextCursor(plainCursor);
  }

  // Where a click on the cursor lands.
  template <class W>
  static QPoint AtCursor(W& w) {
    return w.cursorRect(w.textCursor()).center();
  }

  // A key press and release carrying text, each code point its own key.
  template <class W>
  static void TypeText(W& w, const QString& text) {
    w.setFocus();
    for (qsizetype at = 0; at < text.size();) {
      const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
      const QString unit = text.mid(at, length);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, unit);
      QApplication::sendEvent(&w, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, unit);
      QApplication::sendEvent(&w, &release);
      at += length;
    }
  }

  template <class W>
  static void Key(W& w, QKeyCombination key) {
    w.setFocus();
    QTest::keyClick(&w, key.key(), key.keyboardModifiers());
  }

  template <class W>
  static void Commit(W& w, const QString& text) {
    w.setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&w, &commit);
  }

  template <class W>
  static void Drop(W& w, QPoint at, const QMimeData* data) {
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &drop);
  }

  // Drops the text on both, each at the pixel of its own cursor.
  void DropBoth(const QString& text) {
    QMimeData data;
    data.setText(text);
    Both([&](auto& w) { Drop(w, AtCursor(w), &data); });
  }

  // Pastes the text into both from one clipboard content.
  void PasteBoth(const QString& text) {
    QApplication::clipboard()->setText(text);
    Both([](auto& w) { w.paste(); });
  }

  // Two clicks are a double click; a third at the same place soon after, a triple.
  void ClickBoth(int clicks) {
    Both([&](auto& w) {
      const QPoint at = AtCursor(w);
      QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(w.viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, at);
      if (clicks == 3) QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, at);
    });
  }

  void TypeBoth(const QString& text) {
    Both([&](auto& w) { TypeText(w, text); });
  }

  void KeyBoth(QKeyCombination key) {
    Both([&](auto& w) { Key(w, key); });
  }

  // What differs between the two, mapped; empty when nothing does.
  std::string Differences() {
    std::string found;
    const std::string areaText = area->Text();
    const std::string text = Difference(Map(areaText), PlainText());
    if (!text.empty()) found += "text: " + text + "; ";
    const QTextCursor ours = area->textCursor();
    const QTextCursor theirs = plain->textCursor();
    const int anchor = PlainPosition(ours.anchor());
    const int position = PlainPosition(ours.position());
    if (anchor != theirs.anchor() || position != theirs.position()) {
      found += "selection: area " + std::to_string(anchor) + "-" + std::to_string(position) +
               ", plain " + std::to_string(theirs.anchor()) + "-" +
               std::to_string(theirs.position());
    }
    return found;
  }

  TextArea* area = nullptr;
  QPlainTextEdit* plain = nullptr;

 private:
  std::unique_ptr<QWidget> host_;
};

}  // namespace TextAreaPair
