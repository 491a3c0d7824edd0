#include "platform/framework/TextArea.h"

#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <array>
#include <cmath>
#include <vector>

#include "platform/framework/Text.h"

namespace Framework {
namespace {

// Block state of a display line that continues the line of the block before it.
constexpr int kContinuesLine = 1;

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Advance widths of characters in one font, rounded up so that their sum is never
// less than the width the toolkit lays the characters out in.
class CharacterWidths {
 public:
  CharacterWidths(const QFont& font, qreal tabWidth) : metrics_(font), tab_(tabWidth) {
    latin1_.fill(-1);
  }

  qreal Of(const QString& text, qsizetype at, qsizetype length) {
    const QChar c = text[at];
    if (c == u'\t') return tab_;
    if (length == 1 && c.unicode() < latin1_.size()) {
      qreal& width = latin1_[c.unicode()];
      if (width < 0) width = std::ceil(metrics_.horizontalAdvance(c));
      return width;
    }
    const char32_t key = length == 2 ? QChar::surrogateToUcs4(c, text[at + 1]) : c.unicode();
    auto found = others_.find(key);
    if (found == others_.end()) {
      found = others_.insert(key, std::ceil(metrics_.horizontalAdvance(text.mid(at, length))));
    }
    return *found;
  }

 private:
  QFontMetricsF metrics_;
  qreal tab_;
  std::array<qreal, 256> latin1_;
  QHash<char32_t, qreal> others_;
};

// What the document shows for a value: its lines separated by U+2029, long lines
// cut into display lines; continues[k] tells whether block k + 1 continues block k's
// line.
struct Display {
  QString text;
  std::vector<bool> continues;
  bool hasLongLine = false;
};

void AppendCutLine(const QString& shown, qsizetype from, qsizetype to, qreal lineWidth,
                   CharacterWidths& widths, Display& display) {
  qsizetype start = from;
  qreal width = 0;
  qsizetype afterSpace = -1;  // where a cut after the last space would fall
  qreal widthAfterSpace = 0;
  for (qsizetype at = from; at < to;) {
    const qsizetype length =
        shown[at].isHighSurrogate() && at + 1 < to && shown[at + 1].isLowSurrogate() ? 2 : 1;
    const qreal advance = widths.Of(shown, at, length);
    if (width + advance > lineWidth && at > start) {
      const bool atSpace = afterSpace > start;
      const qsizetype cut = atSpace ? afterSpace : at;
      display.text.append(QStringView(shown).mid(start, cut - start));
      display.text.append(QChar::ParagraphSeparator);
      display.continues.push_back(true);
      width = atSpace ? width - widthAfterSpace : 0;
      start = cut;
      afterSpace = -1;
    }
    width += advance;
    if (shown[at] == u' ' || shown[at] == u'\t') {
      afterSpace = at + 1;
      widthAfterSpace = width;
    }
    at += length;
  }
  display.text.append(QStringView(shown).mid(start, to - start));
}

Display MakeDisplay(QString shown, qreal lineWidth, CharacterWidths& widths) {
  // The document would take these for frame boundaries.
  shown.replace(QChar(0xFDD0), QChar::ReplacementCharacter);
  shown.replace(QChar(0xFDD1), QChar::ReplacementCharacter);

  Display display;
  display.text.reserve(shown.size() + shown.size() / 16);
  const qsizetype size = shown.size();
  for (qsizetype at = 0; at <= size;) {
    qsizetype end = at;
    while (end < size && !IsLineBreak(shown[end])) ++end;
    if (end - at > TextArea::kLongLine) {
      display.hasLongLine = true;
      if (lineWidth > 0) {
        AppendCutLine(shown, at, end, lineWidth, widths, display);
      } else {
        display.text.append(QStringView(shown).mid(at, end - at));
      }
    } else {
      display.text.append(QStringView(shown).mid(at, end - at));
    }
    if (end == size) break;
    const QChar lineBreak = shown[end];
    if (lineBreak == QChar::LineSeparator) {
      display.text.append(lineBreak);  // a line break inside the block
    } else {
      if (lineBreak == u'\r' && end + 1 < size && shown[end + 1] == u'\n') ++end;
      display.text.append(QChar::ParagraphSeparator);
      display.continues.push_back(false);
    }
    at = end + 1;
  }
  return display;
}

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (!showingValue_ && (removed != 0 || added != 0)) edited_ = true;
  });
}

std::string TextArea::Text() const {
  if (!edited_) return value_;
  return ToStdString(DocumentText(0, document()->characterCount() - 1));
}

void TextArea::SetText(std::string_view value) {
  value_.assign(value);
  edited_ = false;
  ShowValue();
}

void TextArea::HideSelectionWithoutFocus() {
  QPalette shades = palette();
  shades.setColor(QPalette::Inactive, QPalette::Highlight,
                  shades.color(QPalette::Active, QPalette::Base));
  shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  shades.color(QPalette::Active, QPalette::Text));
  setPalette(shades);
}

void TextArea::ShowValue() {
  const bool cut = lineWrapMode() == QPlainTextEdit::WidgetWidth;
  displayLineWidth_ = cut ? DisplayLineWidth() : 0;
  CharacterWidths widths(font(), tabStopDistance());
  Display display = MakeDisplay(ToQString(value_), displayLineWidth_, widths);
  hasLongLine_ = display.hasLongLine;

  showingValue_ = true;
  setPlainText(display.text);
  if (document()->blockCount() == static_cast<int>(display.continues.size()) + 1) {
    QTextBlock block = document()->begin().next();
    for (const bool continues : display.continues) {
      if (continues) block.setUserState(kContinuesLine);
      block = block.next();
    }
  } else {
    // The document split the text otherwise than expected: show it uncut rather
    // than risk reading display breaks back as line breaks.
    setPlainText(ToQString(value_));
  }
  showingValue_ = false;
}

QString TextArea::DocumentText(int from, int to) const {
  QString text;
  bool first = true;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    if (!first && block.userState() != kContinuesLine) text.append(u'\n');
    first = false;
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    if (end > start) text.append(block.text().mid(start, end - start));
  }
  return text;
}

qreal TextArea::DisplayLineWidth() const {
  qreal width;
  if (testAttribute(Qt::WA_PendingResizeEvent)) {
    // Not laid out yet: what the viewport will get.
    const QMargins margins = viewportMargins();
    width = contentsRect().width() - margins.left() - margins.right();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
      width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    }
  } else {
    width = viewport()->width();
  }
  // The layout keeps the document margins and the cursor off the text; two pixels
  // more absorb kerning.
  return width - 2 * document()->documentMargin() - cursorWidth() - 2;
}

QMimeData* TextArea::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return QPlainTextEdit::createMimeDataFromSelection();
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  auto* copied = new QMimeData;
  if (!edited_ && from == 0 && to == document()->characterCount() - 1 && IsValidUtf8(value_)) {
    copied->setText(ToQString(value_));
  } else {
    copied->setText(DocumentText(from, to));
  }
  return copied;
}

void TextArea::keyPressEvent(QKeyEvent* event) {
  // With no other control to move to, the toolkit would insert the tab after all.
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && tabChangesFocus() &&
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    event->ignore();
    return;
  }
  // At a display break, Backspace and Delete take the character beyond it, as they
  // do at a wrap of the toolkit's own; the break itself holds no character.
  QTextCursor cursor = textCursor();
  const bool backspace = event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier;
  const bool forwardDelete = event->matches(QKeySequence::Delete);
  if ((backspace || forwardDelete) && !cursor.hasSelection() && !isReadOnly()) {
    const QTextBlock block = cursor.block();
    const bool breakBefore =
        backspace && cursor.atBlockStart() && block.userState() == kContinuesLine;
    const bool breakAfter =
        forwardDelete && cursor.atBlockEnd() && block.next().userState() == kContinuesLine;
    if (breakBefore || breakAfter) {
      cursor.beginEditBlock();
      cursor.movePosition(breakBefore ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                          QTextCursor::KeepAnchor, 2);
      cursor.removeSelectedText();
      cursor.endEditBlock();
      setTextCursor(cursor);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TextArea::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (!edited_ && hasLongLine_ && std::abs(DisplayLineWidth() - displayLineWidth_) >= 1)
    ShowValue();
}

void TextArea::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange && !edited_ && hasLongLine_) ShowValue();
}

}  // namespace Framework
