#include "platform/framework/TextArea.h"

#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <array>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/framework/Text.h"

namespace Framework {
namespace {

// Block format property of a display line that continues the line of the block
// before it. A format, unlike a block's user state, comes back with the block when
// an edit that removed it is undone.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

bool Continues(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinuesLine);
}

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// A replaced text at least this long hands its memory back to the system.
constexpr int kLargeText = 1 << 20;

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed heap pages, and after freeing one large block it serves
  // blocks of that size from the heap as well.
  malloc_trim(0);
#endif
}

// Advance widths of characters in one font, rounded up so that their sum is never
// less than the width the toolkit lays the characters out in.
class CharacterWidths {
 public:
  CharacterWidths(const QFont& font, qreal tabWidth) : metrics_(font), tab_(tabWidth) {
    latin1_.fill(-1);
  }

  qreal Of(QStringView text, qsizetype at, qsizetype length) {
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
      found = others_.insert(
          key, std::ceil(metrics_.horizontalAdvance(text.mid(at, length).toString())));
    }
    return *found;
  }

 private:
  QFontMetricsF metrics_;
  qreal tab_;
  std::array<qreal, 256> latin1_;
  QHash<char32_t, qreal> others_;
};

// Writes the display of a text into the document at a cursor: display breaks as
// blocks marked as continuing the line, line breaks as plain blocks. Text goes in
// in chunks, so that neither a second copy of a large text nor a call per display
// line is needed.
class DisplayWriter {
 public:
  explicit DisplayWriter(QTextCursor& cursor)
      : cursor_(cursor), inContinuation_(Continues(cursor.block())) {
    lineFormat_ = cursor.blockFormat();
    lineFormat_.clearProperty(kContinuesLine);
    continuationFormat_ = lineFormat_;
    continuationFormat_.setProperty(kContinuesLine, true);
  }
  ~DisplayWriter() { Flush(); }
  DisplayWriter(const DisplayWriter&) = delete;
  DisplayWriter& operator=(const DisplayWriter&) = delete;

  void Text(QStringView text) {
    pending_.append(text);
    if (pending_.size() >= kChunk) Flush();
  }

  void DisplayBreak() {
    if (inContinuation_) {
      // Blocks that the cursor's block splits off keep its format.
      pending_.append(QChar::ParagraphSeparator);
      return;
    }
    Flush();
    cursor_.insertBlock(continuationFormat_);
    inContinuation_ = true;
  }

  void LineBreak() {
    Flush();
    cursor_.insertBlock(lineFormat_);
    inContinuation_ = false;
  }

 private:
  static constexpr qsizetype kChunk = 1 << 20;

  void Flush() {
    if (pending_.isEmpty()) return;
    // The document would take these for frame boundaries.
    pending_.replace(QChar(0xFDD0), QChar::ReplacementCharacter);
    pending_.replace(QChar(0xFDD1), QChar::ReplacementCharacter);
    cursor_.insertText(pending_);
    pending_.clear();
  }

  QTextCursor& cursor_;
  bool inContinuation_;
  QTextBlockFormat lineFormat_;
  QTextBlockFormat continuationFormat_;
  QString pending_;
};

void WriteCutLine(QStringView shown, qreal lineWidth, CharacterWidths& widths,
                  DisplayWriter& writer) {
  const qsizetype to = shown.size();
  qsizetype start = 0;
  qreal width = 0;
  qsizetype afterSpace = -1;  // where a cut after the last space would fall
  qreal widthAfterSpace = 0;
  for (qsizetype at = 0; at < to;) {
    const qsizetype length =
        shown[at].isHighSurrogate() && at + 1 < to && shown[at + 1].isLowSurrogate() ? 2 : 1;
    const qreal advance = widths.Of(shown, at, length);
    if (width + advance > lineWidth && at > start) {
      const bool atSpace = afterSpace > start;
      const qsizetype cut = atSpace ? afterSpace : at;
      writer.Text(shown.mid(start, cut - start));
      writer.DisplayBreak();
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
  writer.Text(shown.mid(start, to - start));
}

// Writes what the document shows for a text: its lines, long lines cut into display
// lines of at most lineWidth (none when it is 0). Tells whether a line was long.
bool WriteDisplay(QStringView shown, qreal lineWidth, CharacterWidths& widths,
                  DisplayWriter& writer) {
  bool hasLongLine = false;
  const qsizetype size = shown.size();
  for (qsizetype at = 0; at <= size;) {
    qsizetype end = at;
    while (end < size && !IsLineBreak(shown[end])) ++end;
    const QStringView line = shown.mid(at, end - at);
    if (line.size() > TextArea::kLongLine) {
      hasLongLine = true;
      if (lineWidth > 0) {
        WriteCutLine(line, lineWidth, widths, writer);
      } else {
        writer.Text(line);
      }
    } else {
      writer.Text(line);
    }
    if (end == size) break;
    const QChar lineBreak = shown[end];
    if (lineBreak == QChar::LineSeparator) {
      writer.Text(shown.mid(end, 1));  // a line break inside the block
    } else {
      if (lineBreak == u'\r' && end + 1 < size && shown[end + 1] == u'\n') ++end;
      writer.LineBreak();
    }
    at = end + 1;
  }
  return hasLongLine;
}

// Whether the document gives back this text from what it shows: LF line breaks and
// nothing that the document changes or that reads back otherwise.
bool DocumentKeepsExactly(QStringView text) {
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t c = text[at].unicode();
    if ((c < 0x20 && c != u'\n' && c != u'\t') || c == 0x7F || c == 0x2029 || c == 0xFDD0 ||
        c == 0xFDD1 || c == 0xFEFF)
      return false;
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      ++at;
    } else if (QChar::isSurrogate(c)) {
      return false;
    }
  }
  return true;
}

// Calls append with the document's text between two positions, piece by piece: the
// text of each block and "\n" for each line break, none for a display break.
template <class Append>
void ForEachPiece(const QTextDocument* document, int from, int to, Append&& append) {
  bool first = true;
  for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    if (!first && !Continues(block)) append(QStringView(u"\n"));
    first = false;
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    if (end > start) append(QStringView(block.text()).mid(start, end - start));
  }
}

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (!showingValue_ && (removed != 0 || added != 0)) edited_ = true;
  });
}

bool TextArea::HoldsValue() const {
  return !document()->isModified();
}

std::string TextArea::Text() const {
  if (keptValue_ && HoldsValue()) return value_;
  std::string text;
  text.reserve(static_cast<std::size_t>(document()->characterCount()));
  ForEachPiece(document(), 0, document()->characterCount() - 1, [&text](QStringView piece) {
    const QByteArray utf8 = piece.toUtf8();
    text.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  });
  return text;
}

std::string TextArea::TakeText() {
  std::string text = keptValue_ && HoldsValue() ? std::move(value_) : Text();
  SetText(std::string());
  return text;
}

void TextArea::SetText(std::string_view value) {
  SetText(std::string(value));
}

void TextArea::SetText(std::string&& value) {
  value_ = std::move(value);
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
  showingValue_ = true;
  const bool replacesLargeText = document()->characterCount() >= kLargeText;
  setPlainText(QString());
  if (replacesLargeText) ReleaseFreedMemory();

  QString shown = ToQString(value_);
  keptValue_ = !IsValidUtf8(value_) || !DocumentKeepsExactly(shown);
  if (!keptValue_) std::string().swap(value_);  // the document holds it

  displayLineWidth_ = lineWrapMode() == QPlainTextEdit::WidgetWidth ? DisplayLineWidth() : 0;
  CharacterWidths widths(font(), tabStopDistance());
  document()->setUndoRedoEnabled(false);
  {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    {
      DisplayWriter writer(cursor);
      hasLongLine_ = WriteDisplay(shown, displayLineWidth_, widths, writer);
    }
    cursor.endEditBlock();
  }
  document()->setUndoRedoEnabled(true);
  if (shown.size() >= kLargeText) {
    // What it took to show the text goes back to the system.
    shown = QString();
    ReleaseFreedMemory();
  }
  document()->setModified(false);
  setTextCursor(QTextCursor(document()));
  showingValue_ = false;
}

void TextArea::RecutValue() {
  if (!keptValue_) value_ = Text();
  ShowValue();
}

void TextArea::insertPlainText(const QString& text) {
  QTextCursor cursor = textCursor();
  const int end = document()->characterCount() - 1;
  const bool wholeText = cursor.selectionStart() == 0 && cursor.selectionEnd() == end;
  qreal lineWidth = 0;
  if (lineWrapMode() == QPlainTextEdit::WidgetWidth) {
    lineWidth = DisplayLineWidth();
    if (wholeText) displayLineWidth_ = lineWidth;
  }
  CharacterWidths widths(font(), tabStopDistance());
  bool hasLongLine;
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  if (wholeText) {
    // Display lines follow what the pasted text starts with.
    cursor.setBlockFormat(QTextBlockFormat());
  }
  {
    DisplayWriter writer(cursor);
    hasLongLine = WriteDisplay(text, lineWidth, widths, writer);
  }
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();

  if (wholeText) {
    // The area holds exactly the pasted text, as if it had been set.
    keptValue_ = !DocumentKeepsExactly(text);
    value_ = keptValue_ ? ToStdString(text) : std::string();
    hasLongLine_ = hasLongLine;
    document()->setModified(false);
  }
}

void TextArea::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || source == nullptr || !source->hasText()) return;
  insertPlainText(source->text());
}

QString TextArea::DocumentText(int from, int to) const {
  QString text;
  ForEachPiece(document(), from, to, [&text](QStringView piece) { text.append(piece); });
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
  if (keptValue_ && HoldsValue() && from == 0 && to == document()->characterCount() - 1 &&
      IsValidUtf8(value_)) {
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
  if (isReadOnly()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  QTextCursor cursor = textCursor();
  if (event->matches(QKeySequence::InsertParagraphSeparator)) {
    // A new block would take the format of the one it is split from, and with it
    // the mark of a display line: a line break typed into one would be lost.
    QTextBlockFormat line = cursor.blockFormat();
    line.clearProperty(kContinuesLine);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock(line);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return;
  }
  // At a display break, the arrow keys pass one character, Backspace and Delete take
  // the character beyond it, as they do at a wrap of the toolkit's own; the break
  // itself holds no character.
  const bool select = event->matches(QKeySequence::SelectNextChar) ||
                      event->matches(QKeySequence::SelectPreviousChar);
  const bool right =
      event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar);
  const bool left = event->matches(QKeySequence::MoveToPreviousChar) ||
                    event->matches(QKeySequence::SelectPreviousChar);
  if ((select || !cursor.hasSelection()) &&
      ((right && cursor.atBlockEnd() && Continues(cursor.block().next())) ||
       (left && cursor.atBlockStart() && Continues(cursor.block())))) {
    cursor.movePosition(right ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                        select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, 2);
    setTextCursor(cursor);
    event->accept();
    return;
  }
  const bool backspace = event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier;
  const bool forwardDelete = event->matches(QKeySequence::Delete);
  if ((backspace || forwardDelete) && !cursor.hasSelection()) {
    const QTextBlock block = cursor.block();
    const bool breakBefore = backspace && cursor.atBlockStart() && Continues(block);
    const bool breakAfter = forwardDelete && cursor.atBlockEnd() && Continues(block.next());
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

// A new width or font cuts a long line afresh while the area holds a value that was
// set; once there are edits to undo, the display lines stay as they are.
void TextArea::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (hasLongLine_ && HoldsValue() && !document()->isUndoAvailable() &&
      std::abs(DisplayLineWidth() - displayLineWidth_) >= 1)
    RecutValue();
}

void TextArea::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange && hasLongLine_ && HoldsValue() &&
      !document()->isUndoAvailable())
    RecutValue();
}

}  // namespace Framework
