#include "platform/framework/TextArea.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QInputMethodEvent>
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

// Block format property of a block that continues the line of the block before
// it. A format, unlike a block's user state, comes back with the block when an edit
// that removed it is undone.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

// Character format property that tells what a line separator in a block stands
// for. Without it, it is a display break, which the display put between two display
// lines; a line break of the text stands in a block the same way. Laying out a block
// of many lines costs the toolkit about what one block does, and far less memory
// than a block for each.
constexpr int kSeparatorKind = QTextFormat::UserProperty + 2;
enum SeparatorKind { kDisplayBreak = 0, kLineBreak = 1, kTextLineSeparator = 2 };

// Characters a block takes before lines and display lines go on in a new block:
// enough that blocks are few, few enough that a keystroke lays its block out again
// in well under a millisecond.
constexpr qsizetype kBlockLength = 1536;

bool Continues(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinuesLine);
}

// Whether the character at a position is a display break: a line separator that
// stands for nothing of the text, or the end of a block that the next block
// continues.
bool IsDisplayBreak(const QTextDocument* document, int position) {
  if (position < 0 || position >= document->characterCount() - 1) return false;
  const QChar c = document->characterAt(position);
  if (c == QChar::ParagraphSeparator) return Continues(document->findBlock(position + 1));
  if (c != QChar::LineSeparator) return false;
  QTextCursor after(document->findBlock(position));
  after.setPosition(position + 1);  // its format is that of the character before it
  return after.charFormat().intProperty(kSeparatorKind) == kDisplayBreak;
}

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// A replaced text at least this long hands its memory back to the system.
constexpr int kLargeText = 1 << 20;

// Bytes of a value converted for the document at a time.
constexpr std::size_t kPiece = 1 << 20;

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

// Writes the display of a text into the document at a cursor: display breaks and
// line breaks as line separators, and every so many characters a new block, marked
// as continuing the line where it starts at a display break. Text goes in in
// chunks, so that neither a second copy of a large text nor a call per line is
// needed.
class DisplayWriter {
 public:
  explicit DisplayWriter(QTextCursor& cursor)
      : cursor_(cursor),
        inContinuation_(Continues(cursor.block())),
        inBlock_(cursor.block().length() - 1) {
    lineFormat_ = cursor.blockFormat();
    lineFormat_.clearProperty(kContinuesLine);
    continuationFormat_ = lineFormat_;
    continuationFormat_.setProperty(kContinuesLine, true);
    // Text typed after a line separator takes on its format.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(kSeparatorKind);
    for (const int kind : {kDisplayBreak, kLineBreak, kTextLineSeparator}) {
      if (kind != kDisplayBreak) format.setProperty(kSeparatorKind, kind);
      formats_[kind] = format;
    }
  }
  ~DisplayWriter() { Flush(); }
  DisplayWriter(const DisplayWriter&) = delete;
  DisplayWriter& operator=(const DisplayWriter&) = delete;

  void Text(QStringView text) {
    pending_.append(text);
    inBlock_ += text.size();
    if (pending_.size() >= kChunk) Flush();
  }

  void DisplayBreak() {
    if (inBlock_ < kBlockLength) {
      Separator(kDisplayBreak);
      return;
    }
    inBlock_ = 0;
    if (inContinuation_) {
      // Blocks that the cursor's block splits off keep its format.
      pending_.append(QChar::ParagraphSeparator);
      return;
    }
    Flush();
    cursor_.insertBlock(continuationFormat_);
    inContinuation_ = true;
  }

  // A line break of the text; the last one of a text always ends a block.
  void LineBreak(bool last) {
    if (!last && inBlock_ < kBlockLength) {
      Separator(kLineBreak);
      return;
    }
    Flush();
    cursor_.insertBlock(lineFormat_);
    inContinuation_ = false;
    inBlock_ = 0;
  }

  // A line separator of the text itself.
  void LineSeparator() {
    Flush();
    cursor_.insertText(QString(QChar::LineSeparator), formats_[kTextLineSeparator]);
    ++inBlock_;
  }

 private:
  static constexpr qsizetype kChunk = 1 << 20;

  // Pending text goes in with the format of the separators in it; the format of
  // the other characters tells nothing.
  void Separator(SeparatorKind kind) {
    if (kind != pendingKind_) {
      if (pendingHasSeparator_) Flush();
      pendingKind_ = kind;
    }
    pending_.append(QChar::LineSeparator);
    pendingHasSeparator_ = true;
    ++inBlock_;
  }

  void Flush() {
    if (pending_.isEmpty()) return;
    // The document would take these for frame boundaries.
    pending_.replace(QChar(0xFDD0), QChar::ReplacementCharacter);
    pending_.replace(QChar(0xFDD1), QChar::ReplacementCharacter);
    cursor_.insertText(pending_, formats_[pendingKind_]);
    pending_.resize(0);  // keeps its capacity for the next chunk
    pendingHasSeparator_ = false;
  }

  QTextCursor& cursor_;
  bool inContinuation_;
  qsizetype inBlock_;  // characters in the block being written
  QTextBlockFormat lineFormat_;
  QTextBlockFormat continuationFormat_;
  std::array<QTextCharFormat, 3> formats_;
  QString pending_;
  SeparatorKind pendingKind_ = kDisplayBreak;
  bool pendingHasSeparator_ = false;
};

// Cuts a text into what the document shows: its lines, long lines cut into display
// lines of at most a given width (none when it is 0). The text may come in pieces,
// split anywhere but inside a surrogate pair, so that a large text is never held
// whole in the document's encoding beside the document.
class DisplayCutter {
 public:
  DisplayCutter(qreal lineWidth, CharacterWidths& widths, DisplayWriter& writer)
      : lineWidth_(lineWidth), widths_(widths), writer_(writer) {}

  void Feed(QStringView piece) {
    if (piece.isEmpty()) return;
    if (carry_.isEmpty()) {
      Write(piece, false);
    } else {
      carry_.append(piece);
      const QString text = std::move(carry_);
      carry_ = QString();
      Write(text, false);
    }
  }

  void Finish() {
    const QString text = std::move(carry_);
    carry_ = QString();
    Write(text, true);
  }

  // Whether a line was long.
  bool HasLongLine() const { return hasLongLine_; }

 private:
  void Write(QStringView text, bool last) {
    const qsizetype size = text.size();
    qsizetype at = 0;
    for (;;) {
      qsizetype end = at;
      while (end < size && !IsLineBreak(text[end])) ++end;
      const QStringView line = text.mid(at, end - at);
      const bool longLine = inLongLine_ || line.size() > TextArea::kLongLine;
      hasLongLine_ = hasLongLine_ || longLine;
      qsizetype written = 0;
      if (longLine && lineWidth_ > 0) written = WriteDisplayLines(line);
      if (end == size && !last) {
        // The rest of the line comes with the next piece.
        inLongLine_ = longLine;
        if (longLine && lineWidth_ <= 0) {
          writer_.Text(line);
        } else {
          carry_ = line.mid(written).toString();
        }
        return;
      }
      writer_.Text(line.mid(written));
      inLongLine_ = false;
      if (end == size) return;
      const QChar lineBreak = text[end];
      if (end + 1 == size && !last) {
        // A CR LF may be split between pieces, and the last line break of the text
        // is written otherwise.
        carry_ = QString(lineBreak);
        return;
      }
      if (lineBreak == QChar::LineSeparator) {
        writer_.LineSeparator();
      } else {
        if (lineBreak == u'\r' && end + 1 < size && text[end + 1] == u'\n') ++end;
        writer_.LineBreak(last && end + 1 == size);
      }
      at = end + 1;
    }
  }

  // Writes the display lines that a long line fills, each followed by a display
  // break, and tells where the rest of it starts.
  qsizetype WriteDisplayLines(QStringView line) {
    const qsizetype to = line.size();
    qsizetype start = 0;
    qreal width = 0;
    qsizetype afterSpace = -1;  // where a cut after the last space would fall
    qreal widthAfterSpace = 0;
    for (qsizetype at = 0; at < to;) {
      const qsizetype length =
          line[at].isHighSurrogate() && at + 1 < to && line[at + 1].isLowSurrogate() ? 2 : 1;
      const qreal advance = widths_.Of(line, at, length);
      if (width + advance > lineWidth_ && at > start) {
        const bool atSpace = afterSpace > start;
        const qsizetype cut = atSpace ? afterSpace : at;
        writer_.Text(line.mid(start, cut - start));
        writer_.DisplayBreak();
        width = atSpace ? width - widthAfterSpace : 0;
        start = cut;
        afterSpace = -1;
      }
      width += advance;
      if (line[at] == u' ' || line[at] == u'\t') {
        afterSpace = at + 1;
        widthAfterSpace = width;
      }
      at += length;
    }
    return start;
  }

  qreal lineWidth_;
  CharacterWidths& widths_;
  DisplayWriter& writer_;
  QString carry_;  // the start of a line not yet written
  bool inLongLine_ = false;
  bool hasLongLine_ = false;
};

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

// Calls append with the text of a block between two of its positions: "\n" for a
// line break, nothing for a display break.
template <class Append>
void ForEachPieceOfBlock(const QTextBlock& block, int start, int end, Append& append) {
  const QString text = block.text();
  const QStringView part = QStringView(text).mid(start, end - start);
  if (!part.contains(QChar::LineSeparator)) {
    append(part);
    return;
  }
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const int from = std::max(fragment.position() - block.position(), start);
    const int to = std::min(fragment.position() - block.position() + fragment.length(), end);
    if (to <= from) continue;
    const QStringView piece = QStringView(text).mid(from, to - from);
    const int kind = fragment.charFormat().intProperty(kSeparatorKind);
    if (kind == kTextLineSeparator) {
      append(piece);
      continue;
    }
    qsizetype at = 0;
    for (qsizetype found; (found = piece.indexOf(QChar::LineSeparator, at)) >= 0; at = found + 1) {
      if (found > at) append(piece.mid(at, found - at));
      if (kind == kLineBreak) append(QStringView(u"\n"));
    }
    if (at < piece.size()) append(piece.mid(at));
  }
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
    if (end > start) ForEachPieceOfBlock(block, start, end, append);
  }
}

// Blocks from first to last that the toolkit has not laid out yet count as the
// lines they will show, not as one line each, so that the scroll bar spans the
// whole text from the start.
void CountLines(QTextDocument* document, QTextBlock first, const QTextBlock& last) {
  bool counted = false;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (block.lineCount() == 1) {
      const int lines = 1 + static_cast<int>(block.text().count(QChar::LineSeparator));
      if (lines > 1) {
        block.setLineCount(lines);
        counted = true;
      }
    }
    if (block == last) break;
  }
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  if (counted) emit layout->documentSizeChanged(layout->documentSize());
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

  displayLineWidth_ = lineWrapMode() == QPlainTextEdit::WidgetWidth ? DisplayLineWidth() : 0;
  CharacterWidths widths(font(), tabStopDistance());
  const bool utf8 = IsValidUtf8(value_);
  keptValue_ = !utf8;
  document()->setUndoRedoEnabled(false);
  {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    {
      DisplayWriter writer(cursor);
      DisplayCutter cutter(displayLineWidth_, widths, writer);
      // Converted a piece at a time: the value is never held whole a second time.
      const std::string_view value = value_;
      for (std::size_t at = 0; at < value.size();) {
        std::size_t end = std::min(at + kPiece, value.size());
        if (utf8) {
          while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            ++end;  // a character is never split
        }
        const std::string_view bytes = value.substr(at, end - at);
        const QString piece =
            utf8 ? ToQString(bytes) : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        keptValue_ = keptValue_ || !DocumentKeepsExactly(piece);
        cutter.Feed(piece);
        at = end;
      }
      cutter.Finish();
      hasLongLine_ = cutter.HasLongLine();
    }
    cursor.endEditBlock();
  }
  CountLines(document(), document()->begin(), document()->lastBlock());
  document()->setUndoRedoEnabled(true);
  if (!keptValue_) std::string().swap(value_);  // the document holds it
  // What it took to show the text goes back to the system.
  if (document()->characterCount() >= kLargeText) ReleaseFreedMemory();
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
  const int start = cursor.position();
  if (wholeText) {
    // Display lines follow what the pasted text starts with.
    cursor.setBlockFormat(QTextBlockFormat());
  }
  {
    DisplayWriter writer(cursor);
    DisplayCutter cutter(lineWidth, widths, writer);
    cutter.Feed(text);
    cutter.Finish();
    hasLongLine = cutter.HasLongLine();
  }
  cursor.endEditBlock();
  CountLines(document(), document()->findBlock(start), cursor.block());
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
  if (event->matches(QKeySequence::InsertLineSeparator)) {
    // Typed, it is the text's own, even where the format before it is a display break's.
    insertPlainText(QString(QChar::LineSeparator));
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
  const int position = cursor.position();
  if ((select || !cursor.hasSelection()) && ((right && IsDisplayBreak(document(), position)) ||
                                             (left && IsDisplayBreak(document(), position - 1)))) {
    cursor.movePosition(right ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                        select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, 2);
    setTextCursor(cursor);
    event->accept();
    return;
  }
  const bool backspace = event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier;
  const bool forwardDelete = event->matches(QKeySequence::Delete);
  if ((backspace || forwardDelete) && !cursor.hasSelection()) {
    const bool breakBefore = backspace && IsDisplayBreak(document(), position - 1);
    const bool breakAfter = forwardDelete && IsDisplayBreak(document(), position);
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

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  if (isReadOnly() || !committed.contains(QChar::LineSeparator)) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  // The committed text goes in the way a paste does, which keeps its line
  // separators apart from display breaks.
  QInputMethodEvent rest(event->preeditString(), event->attributes());
  rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&rest);
  insertPlainText(committed);
  event->accept();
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
