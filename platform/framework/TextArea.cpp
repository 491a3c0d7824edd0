#include "platform/framework/TextArea.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetricsF>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/framework/Text.h"

namespace Framework {
namespace {

// Space between the area's edge and its text, as the toolkit's plain text area keeps.
constexpr int kMargin = 4;
constexpr int kCursorWidth = 1;

// A replaced text at least this long hands its memory back to the system.
constexpr int kLargeText = 1 << 20;

// Bytes of a value converted for the document at a time.
constexpr std::size_t kPiece = 1 << 20;

// A text the program sets is packed from this size on, in blocks of about this many
// characters.
constexpr std::size_t kPackedText = 256 * 1024;
constexpr qsizetype kPackedBlock = 64 * 1024;

// Characters of a line fetched at a time to cut it into display lines.
constexpr int kCutWindow = 16 * 1024;

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // glibc keeps freed heap pages, and after freeing one large block it serves
  // blocks of that size from the heap as well.
  malloc_trim(0);
#endif
}

// The document is laid out by the area, a display line at a time. A layout that does
// nothing keeps the document from laying out a whole line behind the area's back,
// which is what costs seconds on a long one.
class NoLayout : public QAbstractTextDocumentLayout {
 public:
  explicit NoLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}
  void draw(QPainter*, const PaintContext&) override {}
  int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return {}; }
  QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
  QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

 protected:
  void documentChanged(int, int, int) override {}
};

QTextDocument* NewDocument(QObject* parent) {
  auto* document = new QTextDocument(parent);
  document->setDocumentLayout(new NoLayout(document));
  document->setUndoRedoEnabled(true);
  return document;
}

// Whether the document gives back this text from what it holds: LF line breaks and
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

char32_t CodePointAt(QStringView text, qsizetype at, qsizetype* length) {
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    *length = 2;
    return QChar::surrogateToUcs4(c, text[at + 1]);
  }
  *length = 1;
  return c.unicode();
}

// Whether a code point joins the character before it on screen.
bool Extends(char32_t c) {
  if (c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
      (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The length of the character that starts at a position, as the eye sees one: a
// base with its marks, an emoji with its modifier or joined emoji, a flag. A display
// line is never cut inside one.
qsizetype ClusterLength(QStringView text, qsizetype at) {
  if (text[at].unicode() < 0x300 && (at + 1 == text.size() || text[at + 1].unicode() < 0x300))
    return 1;
  qsizetype length;
  const char32_t first = CodePointAt(text, at, &length);
  qsizetype end = at + length;
  bool afterJoiner = false;
  bool pairedFlag = false;
  while (end < text.size()) {
    const char32_t next = CodePointAt(text, end, &length);
    const bool flag = IsRegionalIndicator(first) && IsRegionalIndicator(next) && !pairedFlag;
    if (!afterJoiner && !flag && !Extends(next)) break;
    pairedFlag = pairedFlag || flag;
    afterJoiner = next == 0x200D;
    end += length;
  }
  return end - at;
}

bool IsBlank(QChar c) {
  if (c.unicode() < 0x80) return c == u' ' || c == u'\t';
  return c == QChar::Nbsp || c.category() == QChar::Separator_Space;
}

// Advance widths of characters in one font, as the toolkit lays them out one by one;
// a display line may overhang the area's width by what kerning adds, which the margin
// takes.
class CharacterWidths {
 public:
  CharacterWidths(const QFont& font, qreal tabWidth) : metrics_(font), tab_(tabWidth) {
    latin1_.fill(-1);
  }

  qreal Tab(qreal x) const { return tab_ > 0 ? tab_ - std::fmod(x, tab_) : 0; }

  qreal Of(QStringView cluster) {
    const QChar c = cluster[0];
    if (cluster.size() == 1 && c.unicode() < latin1_.size()) {
      qreal& width = latin1_[c.unicode()];
      if (width < 0) width = metrics_.horizontalAdvance(c);
      return width;
    }
    const QString key = cluster.toString();
    auto found = others_.find(key);
    if (found == others_.end()) found = others_.insert(key, metrics_.horizontalAdvance(key));
    return *found;
  }

 private:
  QFontMetricsF metrics_;
  qreal tab_;
  std::array<qreal, 256> latin1_;
  QHash<QString, qreal> others_;
};

// Whether the document is telling of a change; it allows no edit block then.
bool tellingOfChange = false;

// Places a cursor. Outside the document's report of a change, the cursor moves
// inside an edit block, where it does not analyse the whole line for its place on
// screen (which the area does not use); the block holds no change, so it adds no undo
// step.
void PlaceQuietly(QTextCursor& cursor, int anchor, int position) {
  if (!tellingOfChange) cursor.beginEditBlock();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  if (!tellingOfChange) cursor.endEditBlock();
}

// The text of a block between two of its positions.
QString BlockText(const QTextBlock& block, int from, int to) {
  if (to <= from) return {};
  if (block.length() <= kCutWindow) return block.text().mid(from, to - from);
  QTextCursor cursor(const_cast<QTextDocument*>(block.document()));
  PlaceQuietly(cursor, block.position() + from, block.position() + to);
  return cursor.selectedText();
}

// What the document holds between two positions, as the user's text: LF between
// lines, and for each line separator too where the document holds the lines of a
// text packed (see TextArea::ShowValue).
template <class Append>
void ForEachPiece(const QTextDocument* document, int from, int to, bool packed, Append&& append) {
  const auto appendPiece = [&](QStringView piece) {
    if (!packed) {
      append(piece);
      return;
    }
    qsizetype at = 0;
    for (qsizetype found; (found = piece.indexOf(QChar::LineSeparator, at)) >= 0; at = found + 1) {
      if (found > at) append(piece.mid(at, found - at));
      append(QStringView(u"\n"));
    }
    if (at < piece.size()) append(piece.mid(at));
  };
  bool first = true;
  for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    if (!first) append(QStringView(u"\n"));
    first = false;
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    if (end <= start) continue;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int fragmentStart = fragment.position() - block.position();
      const int a = std::max(start, fragmentStart);
      const int b = std::min(end, fragmentStart + fragment.length());
      if (b <= a) continue;
      const QString text = fragment.text();
      appendPiece(QStringView(text).mid(a - fragmentStart, b - a));
    }
  }
}

// Line breaks as the document holds a packed text: one line separator each, CR LF
// included, as one block separator stands for it in the toolkit's document.
QString PackedLines(QString piece) {
  piece.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  for (const char16_t lineBreak :
       {u'\r', u'\n', char16_t(0x2029), char16_t(0xFDD0), char16_t(0xFDD1)})
    piece.replace(QChar(lineBreak), QChar::LineSeparator);
  return piece;
}

}  // namespace

// The display lines of the document: where each line of the text is cut to fit the
// area's width. Each block keeps the positions, within it, where its display lines
// after the first start; a line is cut after its last blank that fits, or else
// after its last character that fits, never inside a character as the eye sees it.
class TextArea::Display {
 public:
  struct Line {
    QTextBlock block;
    int start = 0;  // within the block
    int end = 0;
  };

  explicit Display(TextArea* area) : area_(area) {}

  void SetGeometry(const QFont& font, qreal width) {
    font_ = font;
    width_ = width;
    widths_ = std::make_unique<CharacterWidths>(font, TabWidth());
    lineHeight_ = std::max(1, QFontMetrics(font).lineSpacing());
  }

  qreal Width() const { return width_; }
  int LineHeight() const { return lineHeight_; }
  // The toolkit's plain text area puts tab stops 80 pixels apart.
  qreal TabWidth() const { return 80; }

  void Rebuild() {
    blocks_.assign(static_cast<std::size_t>(area_->doc_->blockCount()), {});
    int number = 0;
    for (QTextBlock block = area_->doc_->begin(); block.isValid(); block = block.next(), ++number)
      Cut(block, blocks_[static_cast<std::size_t>(number)], {}, 0, 0, 0);
    prefixDirty_ = true;
  }

  // Cuts again what an edit changed.
  void Changed(int position, int removed, int added) {
    QTextDocument* document = area_->doc_;
    const int newCount = document->blockCount();
    const int oldCount = static_cast<int>(blocks_.size());
    const QTextBlock firstBlock = document->findBlock(position);
    QTextBlock lastBlock = document->findBlock(position + added);
    if (!lastBlock.isValid()) lastBlock = document->lastBlock();
    const int first = firstBlock.blockNumber();
    const int newLength = lastBlock.blockNumber() - first + 1;
    const int oldLength = newLength - (newCount - oldCount);
    if (first < 0 || oldLength < 1 || first + oldLength > oldCount) {
      Rebuild();
      return;
    }
    const auto at = blocks_.begin() + first;
    if (oldLength == 1 && newLength == 1) {
      const std::vector<int> old = std::move(at->cuts);
      Cut(firstBlock, *at, old, position - firstBlock.position(), removed, added);
    } else {
      blocks_.erase(at, at + oldLength);
      blocks_.insert(blocks_.begin() + first, static_cast<std::size_t>(newLength), {});
      QTextBlock block = firstBlock;
      for (int i = 0; i < newLength && block.isValid(); ++i, block = block.next())
        Cut(block, blocks_[static_cast<std::size_t>(first + i)], {}, 0, 0, 0);
    }
    prefixDirty_ = true;
  }

  int LineCount() {
    Follow();
    UpdatePrefix();
    return prefix_.empty() ? 1 : prefix_.back();
  }

  Line LineAt(int index) {
    Follow();
    UpdatePrefix();
    index = std::clamp(index, 0, LineCount() - 1);
    const auto found = std::upper_bound(prefix_.begin(), prefix_.end(), index);
    const int number = static_cast<int>(found - prefix_.begin()) - 1;
    const QTextBlock block = area_->doc_->findBlockByNumber(number);
    const std::vector<int>& cuts = blocks_[static_cast<std::size_t>(number)].cuts;
    const int inBlock = index - prefix_[static_cast<std::size_t>(number)];
    Line line;
    line.block = block;
    line.start = inBlock == 0 ? 0 : cuts[static_cast<std::size_t>(inBlock - 1)];
    line.end = inBlock < static_cast<int>(cuts.size()) ? cuts[static_cast<std::size_t>(inBlock)]
                                                       : block.length() - 1;
    return line;
  }

  // The display line that shows a position: a position where a line is cut is
  // shown at the start of the line after the cut.
  int LineOf(int position) {
    Follow();
    UpdatePrefix();
    const QTextBlock block = area_->doc_->findBlock(position);
    if (!block.isValid()) return LineCount() - 1;
    const std::vector<int>& cuts = blocks_[static_cast<std::size_t>(block.blockNumber())].cuts;
    const int relative = position - block.position();
    const int inBlock =
        static_cast<int>(std::upper_bound(cuts.begin(), cuts.end(), relative) - cuts.begin());
    return prefix_[static_cast<std::size_t>(block.blockNumber())] + inBlock;
  }

  bool IsLastOfBlock(const Line& line) const { return line.end == line.block.length() - 1; }

  // Lays a display line out, with the text an input method is composing where the
  // cursor stands in it.
  std::unique_ptr<QTextLayout> LayoutOf(const Line& line, int preeditAt = -1,
                                        const QString& preedit = {}) const {
    auto layout = std::make_unique<QTextLayout>(BlockText(line.block, line.start, line.end), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabWidth());
    // A display line goes the way its whole line does.
    option.setTextDirection(line.block.textDirection());
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (preeditAt >= 0) layout->setPreeditArea(preeditAt, preedit);
    layout->beginLayout();
    QTextLine text = layout->createLine();
    text.setLeadingIncluded(true);
    text.setLineWidth(width_);
    text.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
  }

 private:
  struct BlockCuts {
    std::vector<int> cuts;
  };

  // Inside an edit block the document tells of its changes only at the end; what
  // asks for display lines before then gets them cut afresh.
  void Follow() {
    if (static_cast<int>(blocks_.size()) != area_->doc_->blockCount()) Rebuild();
  }

  void UpdatePrefix() {
    if (!prefixDirty_) return;
    prefix_.resize(blocks_.size() + 1);
    int sum = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      prefix_[i] = sum;
      sum += 1 + static_cast<int>(blocks_[i].cuts.size());
    }
    prefix_[blocks_.size()] = sum;
    prefixDirty_ = false;
  }

  // Where the display line that starts at `from` of a piece of a line ends, or -1
  // when the piece ends first and is not the end of the line.
  qsizetype LineEnd(QStringView text, qsizetype from, bool lineEnds) {
    qreal x = 0;
    qsizetype afterBlank = -1;
    for (qsizetype at = from; at < text.size();) {
      const qsizetype length = ClusterLength(text, at);
      if (at + length == text.size() && !lineEnds) return -1;  // the character may go on
      const QChar c = text[at];
      if (c == QChar::LineSeparator) return at + 1;  // a line break of the text's own
      if (IsBlank(c)) {
        // Blanks may reach past the edge, as they do where the toolkit wraps.
        x += c == u'\t' ? widths_->Tab(x) : widths_->Of(text.mid(at, length));
        afterBlank = at + length;
      } else {
        const qreal advance = widths_->Of(text.mid(at, length));
        if (x + advance > width_ && at > from) return afterBlank > from ? afterBlank : at;
        x += advance;
      }
      at += length;
    }
    return lineEnds ? text.size() : -1;
  }

  // Cuts a block into display lines. After an edit inside the block (at `position`,
  // `removed` characters replaced by `added`), the display lines before it stay, and
  // cutting stops as soon as a cut meets one of the old cuts beyond the edit.
  void Cut(const QTextBlock& block, BlockCuts& into, const std::vector<int>& old, int position,
           int removed, int added) {
    std::vector<int>& cuts = into.cuts;
    cuts.clear();
    const int length = block.length() - 1;
    if (width_ <= 0 || length == 0) return;
    const int delta = added - removed;
    // Lines before the one before the edit are as they were.
    const int edited =
        static_cast<int>(std::upper_bound(old.begin(), old.end(), position) - old.begin());
    const int kept = std::max(edited - 1, 0);
    cuts.assign(old.begin(), old.begin() + kept);
    int from = kept == 0 ? 0 : cuts.back();
    int window = kCutWindow;
    while (from < length) {
      const int to = std::min(length, from + window);
      const QString text = BlockText(block, from, to);
      const bool lineEnds = to == length;
      qsizetype start = 0;
      bool cutHere = false;
      for (;;) {
        const qsizetype end = LineEnd(text, start, lineEnds);
        if (end < 0) break;
        // A line separator at the end still opens a display line after it.
        if (end >= text.size() && lineEnds &&
            (end == start || text[end - 1] != QChar::LineSeparator))
          return;
        const int cut = from + static_cast<int>(end);
        cuts.push_back(cut);
        cutHere = true;
        start = end;
        if (cut > position + added) {
          const int oldCut = cut - delta;
          const auto same = std::lower_bound(old.begin(), old.end(), oldCut);
          if (same != old.end() && *same == oldCut) {
            for (auto rest = same + 1; rest != old.end(); ++rest) cuts.push_back(*rest + delta);
            return;
          }
        }
      }
      if (cutHere) {
        from = cuts.back();
        window = kCutWindow;
      } else {
        window *= 2;  // one display line longer than the window
      }
    }
  }

  TextArea* area_;
  QFont font_;
  qreal width_ = 0;
  int lineHeight_ = 1;
  std::unique_ptr<CharacterWidths> widths_;
  std::vector<BlockCuts> blocks_;
  std::vector<int> prefix_;
  bool prefixDirty_ = true;
};

// What Stash puts aside.
struct TextArea::Held {
  QTextDocument* document = nullptr;  // or, where there was nothing to undo, the text
  std::string text;
  QTextCursor cursor;
  std::string value;
  bool keptValue = false;
  bool edited = false;
};

// What assistive technology (a screen reader, say) learns of a text area: what the
// toolkit's plain text area tells of itself, its text, cursor and selection, which
// it may also change.
class TextAreaAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit TextAreaAccessible(TextArea* area)
      : QAccessibleWidget(area, QAccessible::EditableText) {}

  static QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* area = dynamic_cast<TextArea*>(object);
    return area != nullptr ? new TextAreaAccessible(area) : nullptr;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Area()->readOnly_)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.editable = !Area()->readOnly_;
    state.readOnly = Area()->readOnly_;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(kind);
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && Area()->cursor_.hasSelection()) {
      *start = Area()->cursor_.selectionStart();
      *end = Area()->cursor_.selectionEnd();
    }
  }
  int selectionCount() const override { return Area()->cursor_.hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = Area()->textCursor();
    cursor.clearSelection();
    Area()->setTextCursor(cursor);
  }
  void setSelection(int, int start, int end) override {
    QTextCursor cursor = Area()->textCursor();
    cursor.setPosition(Clamped(start));
    cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
    Area()->setTextCursor(cursor);
  }

  int cursorPosition() const override { return Area()->cursor_.position(); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }

  QString text(int start, int end) const override {
    return Area()->TextBetween(Clamped(start), Clamped(end));
  }
  int characterCount() const override { return Area()->doc_->characterCount() - 1; }

  QRect characterRect(int offset) const override {
    QTextCursor at(Area()->doc_);
    PlaceQuietly(at, Clamped(offset), Clamped(offset));
    QRect rect = Area()->cursorRect(at);
    rect.setWidth(std::max(1, QFontMetrics(Area()->font()).averageCharWidth()));
    return QRect(Area()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Area()->HitTest(Area()->viewport()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { setCursorPosition(start); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    setSelection(0, start, end);
    QTextCursor cursor = Area()->textCursor();
    cursor.insertText(text);
    Area()->setTextCursor(cursor);
  }

 private:
  TextArea* Area() const { return static_cast<TextArea*>(widget()); }
  int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

TextArea::TextArea(QWidget* parent)
    : QAbstractScrollArea(parent), display_(std::make_unique<Display>(this)) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression, false);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  AdoptDocument(NewDocument(this));
  static const bool accessible = [] {
    QAccessible::installFactory(&TextAreaAccessible::Factory);
    return true;
  }();
  (void)accessible;
}

TextArea::~TextArea() {
  if (stashed_ != nullptr) delete stashed_->document;
}

void TextArea::AdoptDocument(QTextDocument* document) {
  if (doc_ != nullptr) doc_->disconnect(this);
  doc_ = document;
  packed_ = false;
  lastEdit_ = {};  // its undo stack is unknown here
  doc_->setDefaultFont(font());
  cursor_ = QTextCursor(doc_);
  connect(doc_, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
    OnContentsChange(position, removed, added);
  });
  display_->SetGeometry(font(), viewport()->width() - 2 * kMargin);
  display_->Rebuild();
  UpdateScrollBar();
  viewport()->update();
}

void TextArea::OnContentsChange(int position, int removed, int added) {
  if (showingValue_) return;
  if (removed != 0 || added != 0) edited_ = true;
  changedSinceCursor_ = true;
  ++changeCount_;
  tellingOfChange = true;
  display_->Changed(position, removed, added);
  tellingOfChange = false;
  UpdateScrollBar();
  viewport()->update();
  if (QAccessible::isActive()) {
    // Assistive technology learns what changed, the text itself when it is short.
    constexpr int kToldText = 4096;
    if (removed != 0) {
      QAccessibleTextRemoveEvent gone(this, position, QString());
      QAccessible::updateAccessibility(&gone);
    }
    if (added != 0) {
      const QString text = added <= kToldText ? TextBetween(position, position + added) : QString();
      QAccessibleTextInsertEvent inserted(this, position, text);
      QAccessible::updateAccessibility(&inserted);
    }
  }
}

QString TextArea::TextBetween(int from, int to) const {
  QString text;
  ForEachPiece(doc_, from, to, packed_, [&text](QStringView piece) { text.append(piece); });
  return text;
}

bool TextArea::HoldsValue() const {
  return !doc_->isModified();
}

std::string TextArea::Text() const {
  if (keptValue_ && HoldsValue()) return value_;
  std::string text;
  text.reserve(static_cast<std::size_t>(doc_->characterCount()));
  ForEachPiece(doc_, 0, doc_->characterCount() - 1, packed_, [&text](QStringView piece) {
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
  NoteEdit(LastEdit::kNoInsertion);  // nothing to undo
}

// A large text the program sets goes into the document packed: its lines share
// blocks, each line break a line separator, which takes the document a fraction of
// the time and memory of a block for each line. A line break takes one position
// either way, so positions and display lines are the same; the first edit, or
// anything that uses the document as the toolkit's own area does, unpacks it.
void TextArea::ShowValue() {
  showingValue_ = true;
  const bool replacesLargeText = doc_->characterCount() >= kLargeText;
  doc_->setUndoRedoEnabled(false);
  doc_->clear();
  if (replacesLargeText) ReleaseFreedMemory();
  const bool utf8 = IsValidUtf8(value_);
  keptValue_ = !utf8;
  // Only a text with no line separator of its own can be told apart packed.
  packed_ =
      value_.size() >= kPackedText && (!utf8 || value_.find("\xE2\x80\xA8") == std::string::npos);
  {
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    // A byte order mark at the start is a character of the text, not a marker.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    qsizetype inBlock = 0;
    // Converted a piece at a time: the value is never held whole a second time.
    const std::string_view value = value_;
    for (std::size_t at = 0; at < value.size();) {
      std::size_t end = std::min(at + kPiece, value.size());
      if (utf8) {
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
          ++end;  // a character is never split
      }
      const std::string_view bytes = value.substr(at, end - at);
      QString piece = utf8 ? decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                           : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
      keptValue_ = keptValue_ || !DocumentKeepsExactly(piece);
      // A CR LF split between pieces stays one line break.
      if (piece.endsWith(u'\r') && end < value.size() && value[end] == '\n') {
        piece.append(u'\n');
        ++end;
      }
      if (!packed_) {
        cursor.insertText(piece);
      } else {
        // A block of its own every so many characters, at a line break.
        piece = PackedLines(std::move(piece));
        qsizetype from = 0;
        while (from < piece.size()) {
          const qsizetype room = std::max<qsizetype>(0, kPackedBlock - inBlock);
          const qsizetype lineBreak =
              room < piece.size() - from ? piece.indexOf(QChar::LineSeparator, from + room) : -1;
          if (lineBreak < 0) {
            cursor.insertText(piece.mid(from));
            inBlock += piece.size() - from;
            break;
          }
          cursor.insertText(piece.mid(from, lineBreak - from));
          cursor.insertBlock();
          inBlock = 0;
          from = lineBreak + 1;
        }
      }
      at = end;
    }
    cursor.endEditBlock();
  }
  doc_->setUndoRedoEnabled(true);
  if (!keptValue_) std::string().swap(value_);  // the document holds it
  if (doc_->characterCount() >= kLargeText) ReleaseFreedMemory();
  doc_->setModified(false);
  showingValue_ = false;
  pendingValue_.reset();
  cursor_ = QTextCursor(doc_);
  display_->Rebuild();
  UpdateScrollBar();
  verticalScrollBar()->setValue(0);
  goalX_ = -1;
  viewport()->update();
}

// The document as the toolkit's own area would hold the same text: a block for each
// line. The text, the cursor, the view and the undo history (none: nothing was
// edited) stay as they were.
void TextArea::Unpack() {
  if (!packed_) return;
  packed_ = false;
  const int anchor = cursor_.anchor();
  const int position = cursor_.position();
  const int top = verticalScrollBar()->value();
  showingValue_ = true;
  {
    QString text = doc_->toRawText();
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    doc_->setUndoRedoEnabled(false);
    doc_->clear();
    QTextCursor cursor(doc_);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
  }
  doc_->setUndoRedoEnabled(true);
  doc_->setModified(false);
  showingValue_ = false;
  cursor_ = QTextCursor(doc_);
  PlaceQuietly(cursor_, anchor, position);
  display_->Rebuild();
  UpdateScrollBar();
  verticalScrollBar()->setValue(top);
}

QTextDocument* TextArea::document() const {
  const_cast<TextArea*>(this)->Unpack();
  return doc_;
}

QTextCursor TextArea::textCursor() const {
  const_cast<TextArea*>(this)->Unpack();
  return cursor_;
}

bool TextArea::HasSelection() const {
  return cursor_.hasSelection();
}

bool TextArea::IsUndoAvailable() const {
  return doc_->isUndoAvailable();
}

bool TextArea::IsEmpty() const {
  return doc_->isEmpty();
}

void TextArea::Stash() {
  DropStashed();
  stashed_ = std::make_unique<Held>();
  if (!doc_->isUndoAvailable() && !doc_->isRedoAvailable()) {
    // Nothing to undo: the text alone is kept, moved out rather than copied.
    stashed_->text = TakeText();
    return;
  }
  stashed_->document = doc_;
  stashed_->cursor = cursor_;
  stashed_->value = std::move(value_);
  stashed_->keptValue = keptValue_;
  stashed_->edited = edited_;
  doc_->disconnect(this);
  doc_->setParent(nullptr);
  doc_ = nullptr;
  value_.clear();
  keptValue_ = false;
  edited_ = false;
  AdoptDocument(NewDocument(this));
}

void TextArea::RestoreStashed() {
  if (stashed_ == nullptr) return;
  std::unique_ptr<Held> held = std::move(stashed_);
  if (held->document == nullptr) {
    SetText(std::move(held->text));
    return;
  }
  QTextDocument* replaced = doc_;
  held->document->setParent(this);
  AdoptDocument(held->document);
  delete replaced;
  cursor_ = held->cursor;
  value_ = std::move(held->value);
  keptValue_ = held->keptValue;
  edited_ = held->edited;
  ensureCursorVisible();
}

void TextArea::DropStashed() {
  if (stashed_ == nullptr) return;
  delete stashed_->document;
  stashed_.reset();
}

void TextArea::HideSelectionWithoutFocus() {
  QPalette shades = palette();
  shades.setColor(QPalette::Inactive, QPalette::Highlight,
                  shades.color(QPalette::Active, QPalette::Base));
  shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  shades.color(QPalette::Active, QPalette::Text));
  setPalette(shades);
}

void TextArea::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  viewport()->update();
}

void TextArea::setTextCursor(const QTextCursor& cursor) {
  Unpack();
  if (cursor.document() != doc_) return;
  cursor_ = cursor;
  goalX_ = -1;
  CursorChanged();
}

bool TextArea::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
  Unpack();
  const int before = cursor_.position();
  Move(operation, mode);
  CursorChanged();
  return cursor_.position() != before;
}

// Moves the cursor as the toolkit's area does; by the area's own display lines where
// a move goes by lines.
void TextArea::Move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
  switch (operation) {
    case QTextCursor::Up:
    case QTextCursor::Down:
      MoveByDisplayLines(operation == QTextCursor::Down ? 1 : -1, mode);
      return;
    case QTextCursor::StartOfLine:
    case QTextCursor::EndOfLine: {
      // At a cut after a blank, or a line separator, the end stops before it, as the
      // toolkit's does at a wrap.
      const Display::Line line = display_->LineAt(display_->LineOf(cursor_.position()));
      int target = line.block.position() + line.start;
      if (operation == QTextCursor::EndOfLine) {
        target = line.block.position() + line.end;
        if (!display_->IsLastOfBlock(line) && line.end > line.start &&
            BlockText(line.block, line.end - 1, line.end).at(0).isSpace())
          --target;
      }
      cursor_.setPosition(target, mode);
      break;
    }
    default: {
      const bool visual = cursor_.visualNavigation();
      cursor_.setVisualNavigation(true);
      cursor_.movePosition(operation, mode);
      cursor_.setVisualNavigation(visual);
      break;
    }
  }
  goalX_ = -1;
}

void TextArea::CursorChanged(bool ensureVisible) {
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, cursor_.position());
    QAccessible::updateAccessibility(&moved);
  }
  if (changedSinceCursor_) {
    changedSinceCursor_ = false;
    // The toolkit's cursor analyses the whole line it stands in after each edit and
    // keeps the analysis, a copy of the line and more, until the line changes again.
    // For a long line that memory goes back at once; the next edit analyses anew
    // anyway.
    const QTextBlock block = cursor_.block();
    if (block.isValid() && block.length() > kLongLine * 64) block.layout()->setText(QString());
  }
  if (ensureVisible) ensureCursorVisible();
  RestartBlink();
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TextArea::RestartBlink() {
  cursorOn_ = hasFocus() && !readOnly_;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash >= 2) {
    blinkTimer_.start(flash / 2, this);
  } else {
    blinkTimer_.stop();
  }
}

bool TextArea::canPaste() const {
  if (readOnly_) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime != nullptr && canInsertFromMimeData(mime);
}

void TextArea::undo() {
  Unpack();
  doc_->undo(&cursor_);
  goalX_ = -1;
  CursorChanged();
}

void TextArea::redo() {
  Unpack();
  doc_->redo(&cursor_);
  goalX_ = -1;
  CursorChanged();
}

void TextArea::copy() {
  if (!cursor_.hasSelection()) return;
  QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TextArea::cut() {
  Unpack();
  if (readOnly_ || !cursor_.hasSelection()) return;
  copy();
  cursor_.removeSelectedText();
  CursorChanged();
}

void TextArea::paste() {
  Unpack();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime != nullptr && !readOnly_) insertFromMimeData(mime);
}

void TextArea::selectAll() {
  cursor_.select(QTextCursor::Document);
  CursorChanged(false);
}

void TextArea::insertPlainText(const QString& text) {
  Unpack();
  if (readOnly_) return;
  InsertPasted(text, false);
}

QMimeData* TextArea::createMimeDataFromSelection() const {
  auto* copied = new QMimeData;
  const int from = cursor_.selectionStart();
  const int to = cursor_.selectionEnd();
  if (keptValue_ && HoldsValue() && from == 0 && to == doc_->characterCount() - 1 &&
      IsValidUtf8(value_)) {
    copied->setText(ToQString(value_));
  } else {
    copied->setText(TextBetween(from, to));
  }
  return copied;
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
  Unpack();
  if (readOnly_ || source == nullptr || !source->hasText()) return;
  // Decoded here, as the text's own: the clipboard's decoding drops a leading byte
  // order mark, which is a character of the text.
  QString text;
  {
    const QByteArray utf8 = source->data(QStringLiteral("text/plain;charset=utf-8"));
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    text = IsValidUtf8(bytes) && !bytes.empty() ? ToQString(bytes) : source->text();
  }
  InsertPasted(text, true);
}

// A paste goes in as the toolkit's does, as a fragment; text inserted by a call, as
// text.
void TextArea::InsertPasted(const QString& text, bool asFragment) {
  const bool wholeText =
      cursor_.selectionStart() == 0 && cursor_.selectionEnd() == doc_->characterCount() - 1;
  if (asFragment) {
    // Inside an edit block the cursor does not analyse the whole line after the
    // paste. The block begins where the paste's first change falls (the cursor, or
    // the start of the selection it replaces), so that it adds no undo step.
    const bool atFirstChange =
        !cursor_.hasSelection() || cursor_.position() == cursor_.selectionStart();
    if (atFirstChange) cursor_.beginEditBlock();
    cursor_.insertFragment(QTextDocumentFragment::fromPlainText(text));
    if (atFirstChange) cursor_.endEditBlock();
  } else {
    Type(text);
  }
  if (wholeText) pendingValue_ = std::make_unique<QString>(text);
  if (inDrop_) return;  // the drop finishes its edit first
  KeepPastedValue();
  goalX_ = -1;
  CursorChanged();
}

// The area holds exactly the pasted text, as if it had been set; undone, it holds
// what the document shows.
void TextArea::KeepPastedValue() {
  if (pendingValue_ == nullptr) return;
  const std::unique_ptr<QString> text = std::move(pendingValue_);
  keptValue_ = !DocumentKeepsExactly(*text);
  value_ = keptValue_ ? ToStdString(*text) : std::string();
  doc_->setModified(false);
  // An unmodified document joins no later insertion to an earlier one.
  NoteEdit(LastEdit::kNoInsertion);
}

void TextArea::InsertParagraphSeparator() {
  QTextBlockFormat blockFormat = cursor_.blockFormat();
  QTextCharFormat charFormat = cursor_.charFormat();
  // As the toolkit does: after an empty line, formats go back to the default ones
  // before a block is inserted.
  if (cursor_.block().length() == 1) {
    blockFormat = QTextBlockFormat();
    const bool changed = cursor_.blockFormat() != blockFormat;
    charFormat = QTextCharFormat();
    cursor_.setBlockFormat(blockFormat);
    cursor_.setCharFormat(charFormat);
    if (changed) return;
  }
  cursor_.insertBlock(blockFormat, charFormat);
}

void TextArea::SetClipboardSelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!cursor_.hasSelection() || !clipboard->supportsSelection()) return;
  clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
}

bool TextArea::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && Editable()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    bool common = false;
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
        modifiers == Qt::KeypadModifier) {
      common = key->key() < Qt::Key_Escape;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
          common = true;
          break;
        default:
          break;
      }
    } else {
      for (const QKeySequence::StandardKey standard :
           {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Redo,
            QKeySequence::Undo, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
            QKeySequence::SelectAll}) {
        if (key->matches(standard)) common = true;
      }
    }
    if (common) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
      if (tabChangesFocus_ || readOnly_) return QAbstractScrollArea::event(event);
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
  Unpack();
  // With no other control to move to, a Tab that changes focus reaches the area
  // after all; it types nothing.
  const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
  if (tab && tabChangesFocus_ && (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    e->ignore();
    return;
  }
  const int oldPosition = cursor_.position();
  if (e->matches(QKeySequence::SelectAll)) {
    selectAll();
    SetClipboardSelection();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::Copy)) {
    copy();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::MoveToPreviousPage) ||
      e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage)) {
    MoveByPage(e);
    e->accept();
    return;
  }
  if (CursorMoveKey(e)) {
    SetClipboardSelection();
    e->accept();
    return;
  }
  if (readOnly_) {
    e->ignore();
    return;
  }
  const quint64 changesBefore = changeCount_;
  // Edits after which the next typed character starts an undo step of its own.
  bool leavesNoInsertion = true;
  bool handled = true;
  if (e->key() == Qt::Key_Backspace &&
      !(e->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
    QTextCursor local = cursor_;
    local.deletePreviousChar();
  } else if (e->matches(QKeySequence::InsertParagraphSeparator)) {
    InsertParagraphSeparator();
  } else if (e->matches(QKeySequence::InsertLineSeparator)) {
    Type(QString(QChar::LineSeparator));
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Undo)) {
    undo();
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Redo)) {
    redo();
    leavesNoInsertion = false;
  } else if (e->matches(QKeySequence::Cut)) {
    cut();
  } else if (e->matches(QKeySequence::Paste)) {
    leavesNoInsertion = false;
    QClipboard::Mode mode = QClipboard::Clipboard;
    if (QGuiApplication::clipboard()->supportsSelection() &&
        e->modifiers() == (Qt::CTRL | Qt::SHIFT) && e->key() == Qt::Key_Insert)
      mode = QClipboard::Selection;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(mode);
    if (mime != nullptr) insertFromMimeData(mime);
  } else if (e->matches(QKeySequence::Delete)) {
    QTextCursor local = cursor_;
    local.deleteChar();
  } else if (e->matches(QKeySequence::Backspace)) {
    QTextCursor local = cursor_;
    local.deletePreviousChar();
  } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
    if (!cursor_.hasSelection())
      cursor_.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    cursor_.removeSelectedText();
  } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
    if (!cursor_.hasSelection())
      cursor_.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    cursor_.removeSelectedText();
  } else if (e->matches(QKeySequence::DeleteEndOfLine)) {
    const QTextBlock block = cursor_.block();
    if (cursor_.position() == block.position() + block.length() - 2) {
      cursor_.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    } else {
      cursor_.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor_.removeSelectedText();
  } else {
    handled = false;
  }
  if (!handled) {
    // What the toolkit takes for input: printable text, formatting characters,
    // private use, a surrogate pair, a tab; not with Ctrl alone.
    const QString text = e->text();
    bool acceptable = false;
    if (!text.isEmpty()) {
      const QChar c = text.at(0);
      const Qt::KeyboardModifiers modifiers = e->modifiers();
      const bool controlOnly = modifiers == Qt::ControlModifier ||
                               modifiers == (Qt::ShiftModifier | Qt::ControlModifier);
      acceptable =
          c.category() == QChar::Other_Format ||
          (!controlOnly &&
           (c.isPrint() || c.category() == QChar::Other_PrivateUse ||
            (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == u'\t'));
    }
    if (!acceptable) {
      e->ignore();
      return;
    }
    Type(text);
    leavesNoInsertion = false;
  }
  if (leavesNoInsertion && changeCount_ != changesBefore) NoteEdit(LastEdit::kNoInsertion);
  SetClipboardSelection();
  e->accept();
  if (cursor_.position() != oldPosition) goalX_ = -1;
  CursorChanged();
}

void TextArea::NoteEdit(LastEdit::Kind kind) {
  lastEdit_ = {kind, cursor_.position(), changeCount_};
}

// Typed text goes in as the toolkit's area puts it in, a plain insertion, which
// joins the undo step of the text typed just before it. The toolkit's cursor then
// analyses the whole line it stands in, at a cost that grows with the line. So where
// the document's own undo grouping is known to come out the same, the insertion is
// made inside an edit block, where the cursor analyses nothing: joined to the block
// of the text typed just before where that is where the document would join it, a
// block of its own where it would start a new step.
void TextArea::Type(const QString& text) {
  const bool plainText = std::none_of(text.begin(), text.end(), [](QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 ||
           c.unicode() == 0xFDD1;
  });
  const bool hadSelection = cursor_.hasSelection();
  const int position = cursor_.position();
  const bool known = lastEdit_.changes == changeCount_ && lastEdit_.kind != LastEdit::kUnknown;
  const bool wouldJoin = lastEdit_.end == position;
  if (plainText && !hadSelection && known && !(lastEdit_.kind == LastEdit::kTyped && wouldJoin)) {
    if (lastEdit_.kind == LastEdit::kTypedInBlock && wouldJoin) {
      cursor_.joinPreviousEditBlock();
    } else {
      cursor_.beginEditBlock();
    }
    cursor_.insertText(text);
    cursor_.endEditBlock();
    NoteEdit(LastEdit::kTypedInBlock);
    return;
  }
  cursor_.insertText(text);
  NoteEdit(plainText && !hadSelection ? LastEdit::kTyped : LastEdit::kUnknown);
}

bool TextArea::CursorMoveKey(QKeyEvent* e) {
  struct KeyMove {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation operation;
    QTextCursor::MoveMode mode;
  };
  static constexpr QTextCursor::MoveMode kMove = QTextCursor::MoveAnchor;
  static constexpr QTextCursor::MoveMode kSelect = QTextCursor::KeepAnchor;
  static const KeyMove kMoves[] = {
      {QKeySequence::MoveToNextChar, QTextCursor::Right, kMove},
      {QKeySequence::MoveToPreviousChar, QTextCursor::Left, kMove},
      {QKeySequence::SelectNextChar, QTextCursor::Right, kSelect},
      {QKeySequence::SelectPreviousChar, QTextCursor::Left, kSelect},
      {QKeySequence::SelectNextWord, QTextCursor::WordRight, kSelect},
      {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, kSelect},
      {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, kSelect},
      {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, kSelect},
      {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, kSelect},
      {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, kSelect},
      {QKeySequence::SelectStartOfDocument, QTextCursor::Start, kSelect},
      {QKeySequence::SelectEndOfDocument, QTextCursor::End, kSelect},
      {QKeySequence::SelectPreviousLine, QTextCursor::Up, kSelect},
      {QKeySequence::SelectNextLine, QTextCursor::Down, kSelect},
      {QKeySequence::MoveToNextWord, QTextCursor::WordRight, kMove},
      {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, kMove},
      {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, kMove},
      {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, kMove},
      {QKeySequence::MoveToNextLine, QTextCursor::Down, kMove},
      {QKeySequence::MoveToPreviousLine, QTextCursor::Up, kMove},
      {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, kMove},
      {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, kMove},
      {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, kMove},
      {QKeySequence::MoveToEndOfDocument, QTextCursor::End, kMove},
  };
  const KeyMove* move = nullptr;
  for (const KeyMove& candidate : kMoves) {
    if (e->matches(candidate.key)) {
      move = &candidate;
      break;
    }
  }
  if (move == nullptr) return false;
  Move(move->operation, move->mode);
  CursorChanged();
  return true;
}

// Page Up and Page Down move the cursor by a screen of display lines, and the view
// with it.
void TextArea::MoveByPage(QKeyEvent* e) {
  const bool select =
      e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage);
  const bool down =
      e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
  const int step = std::max(1, viewport()->height() / display_->LineHeight() - 1);
  MoveByDisplayLines(down ? step : -step,
                     select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + (down ? step : -step));
  CursorChanged();
}

// Up and Down move by display lines and keep to the column where the cursor stood.
void TextArea::MoveByDisplayLines(int lines, QTextCursor::MoveMode mode) {
  const int current = display_->LineOf(cursor_.position());
  const qreal goal = goalX_ >= 0 ? goalX_ : cursorRect().left();
  const int target = current + lines;
  if (target < 0) {
    cursor_.movePosition(QTextCursor::Start, mode);
  } else if (target >= display_->LineCount()) {
    cursor_.movePosition(QTextCursor::End, mode);
  } else {
    cursor_.setPosition(PositionAt(target, goal), mode);
  }
  goalX_ = goal;
}

int TextArea::DisplayLineCount() const {
  return display_->LineCount();
}

int TextArea::DisplayLineStart(int line) const {
  const Display::Line found = display_->LineAt(line);
  return found.block.position() + found.start;
}

int TextArea::HitTest(const QPoint& point) const {
  const int index = verticalScrollBar()->value() + (point.y() - kMargin) / display_->LineHeight();
  if (point.y() < kMargin && verticalScrollBar()->value() == 0) return 0;
  if (index >= display_->LineCount()) return doc_->characterCount() - 1;
  return PositionAt(std::max(index, 0), point.x());
}

// The place nearest to x on a display line; the end of a cut line is the next one's
// start, so a line that is cut ends a character before it.
int TextArea::PositionAt(int lineIndex, qreal x) const {
  const Display::Line line = display_->LineAt(lineIndex);
  const std::unique_ptr<QTextLayout> layout = display_->LayoutOf(line);
  int relative = layout->lineAt(0).xToCursor(x - kMargin);
  relative = std::clamp(relative, 0, line.end - line.start);
  if (relative == line.end - line.start && !display_->IsLastOfBlock(line) && relative > 0)
    --relative;
  return line.block.position() + line.start + relative;
}

QTextCursor TextArea::cursorForPosition(const QPoint& pos) const {
  QTextCursor cursor(doc_);
  cursor.setPosition(HitTest(pos));
  return cursor;
}

QRect TextArea::cursorRect(const QTextCursor& cursor) const {
  if (cursor.isNull()) return {};
  const int index = display_->LineOf(cursor.position());
  const Display::Line line = display_->LineAt(index);
  const std::unique_ptr<QTextLayout> layout = display_->LayoutOf(line);
  const int relative = cursor.position() - line.block.position() - line.start;
  const qreal x = layout->lineAt(0).cursorToX(relative);
  const int y = kMargin + (index - verticalScrollBar()->value()) * display_->LineHeight();
  return QRect(static_cast<int>(x) + kMargin, y, kCursorWidth, display_->LineHeight());
}

void TextArea::ensureCursorVisible() {
  const int index = display_->LineOf(cursor_.position());
  QScrollBar* bar = verticalScrollBar();
  const int visible = std::max(1, (viewport()->height() - kMargin) / display_->LineHeight());
  if (index < bar->value()) {
    bar->setValue(index);
  } else if (index >= bar->value() + visible) {
    bar->setValue(index - visible + 1);
  }
}

void TextArea::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const int visible = std::max(1, (viewport()->height() - kMargin) / display_->LineHeight());
  bar->setPageStep(visible);
  bar->setRange(0, std::max(0, display_->LineCount() - visible));
}

void TextArea::scrollContentsBy(int, int) {
  viewport()->update();
}

void TextArea::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int height = display_->LineHeight();
  const int top = verticalScrollBar()->value();
  const int count = display_->LineCount();
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const int selectionStart = cursor_.selectionStart();
  const int selectionEnd = cursor_.selectionEnd();
  painter.setPen(palette().color(group, QPalette::Text));
  for (int index = top + std::max(0, (area.top() - kMargin) / height); index < count; ++index) {
    const int y = kMargin + (index - top) * height;
    if (y > area.bottom()) break;
    const Display::Line line = display_->LineAt(index);
    const int start = line.block.position() + line.start;
    const int end = line.block.position() + line.end;
    const bool hasCursor =
        cursor_.position() >= start &&
        (cursor_.position() < end || (cursor_.position() == end && display_->IsLastOfBlock(line)));
    const bool composing = hasCursor && !preedit_.isEmpty();
    const int cursorAt = cursor_.position() - start;
    const std::unique_ptr<QTextLayout> layout =
        display_->LayoutOf(line, composing ? cursorAt : -1, preedit_);
    QList<QTextLayout::FormatRange> selections;
    if (selectionEnd > start && selectionStart < end + 1 && cursor_.hasSelection()) {
      QTextLayout::FormatRange range;
      range.start = std::max(selectionStart, start) - start;
      range.length = std::min(selectionEnd, end) - start - range.start;
      range.format = selected;
      if (range.length > 0) selections.append(range);
      if (selectionEnd > end && display_->IsLastOfBlock(line)) {
        // The line break is selected too.
        const qreal x = layout->lineAt(0).naturalTextWidth() + kMargin;
        painter.fillRect(QRectF(x, y, height / 2.0, height), selected.background());
      }
    }
    layout->draw(&painter, QPointF(kMargin, y), selections);
    if (hasCursor && cursorOn_) {
      int at = cursorAt;
      if (composing) at += preeditCursor_;
      layout->drawCursor(&painter, QPointF(kMargin, y), at, kCursorWidth);
    }
  }
  if (!dropCursor_.isNull()) {
    const QRect rect = cursorRect(dropCursor_);
    painter.fillRect(rect, palette().color(QPalette::Text));
  }
}

void TextArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const qreal width = viewport()->width() - 2 * kMargin;
  if (std::abs(width - display_->Width()) >= 1) {
    display_->SetGeometry(font(), width);
    display_->Rebuild();
  }
  UpdateScrollBar();
}

void TextArea::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    doc_->setDefaultFont(font());
    display_->SetGeometry(font(), viewport()->width() - 2 * kMargin);
    display_->Rebuild();
    UpdateScrollBar();
    viewport()->update();
  }
}

void TextArea::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blinkTimer_.stop();
  cursorOn_ = false;
  viewport()->update();
}

void TextArea::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blinkTimer_.timerId()) {
    cursorOn_ = !cursorOn_ && !readOnly_;
    viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
  } else if (event->timerId() == tripleClickTimer_.timerId()) {
    tripleClickTimer_.stop();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TextArea::mousePressEvent(QMouseEvent* event) {
  Unpack();
  const QPoint pos = event->position().toPoint();
  mousePressPoint_ = pos;
  mightStartDrag_ = false;
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  mousePressed_ = true;
  if (!preedit_.isEmpty()) {
    // A click ends the composition: what was composed stays.
    QInputMethodEvent commit;
    commit.setCommitString(preedit_);
    QGuiApplication::inputMethod()->reset();
    inputMethodEvent(&commit);
  }
  if (tripleClickTimer_.isActive() &&
      (pos - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    cursor_.movePosition(QTextCursor::StartOfBlock);
    cursor_.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor_.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    selectedBlockOnTripleClick_ = cursor_;
    tripleClickTimer_.stop();
  } else {
    const int position = HitTest(pos);
    if (event->modifiers() == Qt::ShiftModifier) {
      ExtendSelection(position);
    } else {
      if (cursor_.hasSelection() && position >= cursor_.selectionStart() &&
          position <= cursor_.selectionEnd()) {
        mightStartDrag_ = true;
        return;
      }
      selectedWordOnDoubleClick_ = QTextCursor();
      selectedBlockOnTripleClick_ = QTextCursor();
      cursor_.setPosition(position);
    }
  }
  goalX_ = -1;
  CursorChanged();
}

void TextArea::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint pos = event->position().toPoint();
  if (mightStartDrag_) {
    if ((pos - mousePressPoint_).manhattanLength() > QApplication::startDragDistance()) StartDrag();
    return;
  }
  if (!mousePressed_) return;
  ExtendSelection(HitTest(pos));
  goalX_ = -1;
  CursorChanged();
}

void TextArea::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (mightStartDrag_ && event->button() == Qt::LeftButton) {
    mousePressed_ = false;
    cursor_.setPosition(HitTest(pos));
    mightStartDrag_ = false;
    CursorChanged();
  }
  if (mousePressed_) {
    mousePressed_ = false;
    SetClipboardSelection();
  } else if (event->button() == Qt::MiddleButton && Editable() &&
             QGuiApplication::clipboard()->supportsSelection()) {
    cursor_.setPosition(HitTest(pos));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (mime != nullptr) insertFromMimeData(mime);
  }
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  Unpack();
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint pos = event->position().toPoint();
  mightStartDrag_ = false;
  cursor_.setPosition(HitTest(pos));
  if (cursor_.block().length() > 1) cursor_.select(QTextCursor::WordUnderCursor);
  selectedWordOnDoubleClick_ = cursor_;
  tripleClickPoint_ = pos;
  tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
  SetClipboardSelection();
  goalX_ = -1;
  CursorChanged();
}

// A selection made by lines after a triple click, by words after a double click,
// else by characters.
void TextArea::ExtendSelection(int position) {
  if (selectedBlockOnTripleClick_.hasSelection()) {
    ExtendBlockwiseSelection(position);
  } else if (selectedWordOnDoubleClick_.hasSelection()) {
    ExtendWordwiseSelection(position);
  } else {
    cursor_.setPosition(position, QTextCursor::KeepAnchor);
  }
}

void TextArea::ExtendWordwiseSelection(int position) {
  const QTextCursor& word = selectedWordOnDoubleClick_;
  if (position >= word.selectionStart() && position <= word.selectionEnd()) {
    cursor_ = word;
    return;
  }
  QTextCursor other(doc_);
  other.setPosition(position);
  if (position < word.position()) {
    other.movePosition(QTextCursor::StartOfWord);
    cursor_.setPosition(word.selectionEnd());
  } else {
    other.movePosition(QTextCursor::EndOfWord);
    cursor_.setPosition(word.selectionStart());
  }
  cursor_.setPosition(other.position(), QTextCursor::KeepAnchor);
}

void TextArea::ExtendBlockwiseSelection(int position) {
  const QTextCursor& block = selectedBlockOnTripleClick_;
  if (position >= block.selectionStart() && position <= block.selectionEnd()) {
    cursor_ = block;
    return;
  }
  if (position < block.position()) {
    cursor_.setPosition(block.selectionEnd());
    cursor_.setPosition(position, QTextCursor::KeepAnchor);
    cursor_.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  } else {
    cursor_.setPosition(block.selectionStart());
    cursor_.setPosition(position, QTextCursor::KeepAnchor);
    cursor_.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor_.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  }
}

void TextArea::StartDrag() {
  mousePressed_ = false;
  mightStartDrag_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(createMimeDataFromSelection());
  Qt::DropActions actions = Qt::CopyAction;
  Qt::DropAction action;
  if (Editable()) {
    actions |= Qt::MoveAction;
    action = drag->exec(actions, Qt::MoveAction);
  } else {
    action = drag->exec(actions, Qt::CopyAction);
  }
  if (action == Qt::MoveAction && drag->target() != this && drag->target() != viewport()) {
    cursor_.removeSelectedText();
    CursorChanged();
  }
}

void TextArea::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The toolkit's own wording, in the user's language where it has it.
  const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, auto action) {
    const QKeySequence sequence(key);
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    if (!sequence.isEmpty()) label += u'\t' + sequence.toString(QKeySequence::NativeText);
    menu->addAction(label, this, action)->setEnabled(enabled);
  };
  const bool selection = cursor_.hasSelection();
  if (Editable()) {
    add("&Undo", QKeySequence::Undo, doc_->isUndoAvailable(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, doc_->isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, selection, [this] { cut(); });
  }
  add("&Copy", QKeySequence::Copy, selection, [this] { copy(); });
  if (Editable()) {
    add("&Paste", QKeySequence::Paste, canPaste(), [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, selection, [this] {
      cursor_.removeSelectedText();
      CursorChanged();
    });
  }
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, !doc_->isEmpty(), [this] { selectAll(); });
  menu->popup(event->globalPos());
}

void TextArea::dragEnterEvent(QDragEnterEvent* event) {
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  dropCursor_ = QTextCursor();
  event->acceptProposedAction();
}

void TextArea::dragMoveEvent(QDragMoveEvent* event) {
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  dropCursor_ = QTextCursor(doc_);
  dropCursor_.setPosition(HitTest(event->position().toPoint()));
  viewport()->update();
  event->acceptProposedAction();
}

void TextArea::dragLeaveEvent(QDragLeaveEvent*) {
  dropCursor_ = QTextCursor();
  viewport()->update();
}

void TextArea::dropEvent(QDropEvent* event) {
  Unpack();
  dropCursor_ = QTextCursor();
  if (!Editable() || !canInsertFromMimeData(event->mimeData())) {
    event->ignore();
    return;
  }
  QTextCursor insertion(doc_);
  insertion.setPosition(HitTest(event->position().toPoint()));
  // One edit: the text moved away and the text dropped.
  insertion.beginEditBlock();
  if (event->dropAction() == Qt::MoveAction &&
      (event->source() == this || event->source() == viewport()))
    cursor_.removeSelectedText();
  cursor_ = insertion;
  inDrop_ = true;
  insertFromMimeData(event->mimeData());
  inDrop_ = false;
  insertion.endEditBlock();
  // Kept exactly only once the drop's edit is complete, so that Undo takes it back.
  KeepPastedValue();
  event->acceptProposedAction();
  CursorChanged();
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
  Unpack();
  if (readOnly_) {
    e->ignore();
    return;
  }
  const bool gettingInput =
      !e->commitString().isEmpty() || e->preeditString() != preedit_ || e->replacementLength() > 0;
  cursor_.beginEditBlock();
  if (gettingInput) cursor_.removeSelectedText();
  if (!e->commitString().isEmpty() || e->replacementLength() != 0) {
    QTextCursor c = cursor_;
    c.setPosition(c.position() + e->replacementStart());
    c.setPosition(c.position() + e->replacementLength(), QTextCursor::KeepAnchor);
    c.insertText(e->commitString());
  }
  for (const QInputMethodEvent::Attribute& attribute : e->attributes()) {
    if (attribute.type == QInputMethodEvent::Selection) {
      const int blockStart = attribute.start + cursor_.block().position();
      cursor_.setPosition(blockStart, QTextCursor::MoveAnchor);
      cursor_.setPosition(blockStart + attribute.length, QTextCursor::KeepAnchor);
    }
  }
  if (gettingInput) preedit_ = e->preeditString();
  preeditCursor_ = static_cast<int>(e->preeditString().size());
  for (const QInputMethodEvent::Attribute& attribute : e->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
  }
  cursor_.endEditBlock();
  e->accept();
  goalX_ = -1;
  CursorChanged();
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Around the cursor only: a line may hold megabytes.
  constexpr int kAround = 1000;
  const QTextBlock block = cursor_.block();
  const int inBlock = cursor_.position() - block.position();
  const int from = std::max(0, inBlock - kAround);
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImCursorRectangle:
      return cursorRect();
    case Qt::ImAnchorRectangle: {
      QTextCursor anchor(doc_);
      anchor.setPosition(cursor_.anchor());
      return cursorRect(anchor);
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return inBlock - from;
    case Qt::ImAnchorPosition:
      return std::clamp(cursor_.anchor() - block.position(), 0, block.length() - 1) - from;
    case Qt::ImSurroundingText:
      return BlockText(block, from, std::min(block.length() - 1, inBlock + kAround));
    case Qt::ImCurrentSelection:
      return TextBetween(cursor_.selectionStart(), cursor_.selectionEnd());
    case Qt::ImMaximumTextLength:
      return QVariant();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
      return cursor_.position();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace Framework
