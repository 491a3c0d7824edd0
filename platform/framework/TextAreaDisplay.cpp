#include "platform/framework/TextAreaDisplay.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace Framework {

namespace TextAreaDetail {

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

QTextDocument* NewTextAreaDocument(QObject* parent) {
  auto* document = new QTextDocument(parent);
  document->setDocumentLayout(new NoLayout(document));
  document->setUndoRedoEnabled(true);
  return document;
}

}  // namespace TextAreaDetail

using namespace TextAreaDetail;

namespace {

// After an edit in a long line, its display lines are cut afresh this many
// characters past the edit at most; beyond, the old cuts stand, the first of them
// ending a display line that may be shorter than the area. Without a bound, a line
// of characters of one width (CJK, digits) would be cut again to its end on every
// keystroke, since no new cut ever meets an old one there.
constexpr int kResync = 4096;

// Display lines near a long line's end are cut from this many characters before
// the place asked for, when cutting from the line's start would take far longer.
constexpr int kTailBack = 16 * 1024;

// Characters of context the line-break finder sees past the place where a display
// line must end.
constexpr int kBreakContext = 16;

bool IsAsciiLetterOrDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The length of a word of ASCII letters and digits, with one closing punctuation
// mark, that starts at a place and ends before a blank; 0 where there is none. Such
// a word allows no line break inside it.
qsizetype PlainWordLength(QStringView text, qsizetype at) {
  constexpr qsizetype kLongestWord = 24;
  qsizetype end = at;
  while (end < text.size() && end - at < kLongestWord && IsAsciiLetterOrDigit(text[end])) ++end;
  if (end == at) return 0;
  if (end < text.size() && QStringView(u".,;:!?").contains(text[end])) ++end;
  if (end < text.size() && !IsHangingBlank(text[end])) return 0;
  return end - at;
}

// Whether a line may break at a place because blanks end there and a plain word
// begins, after a plain word or its closing mark: the line-break finder says so for
// such text, and prose asks it at every display line.
bool AfterBlanksBeforeWord(QStringView text, qsizetype at) {
  if (at <= 0 || at >= text.size() || text[at - 1] != u' ' || !IsAsciiLetterOrDigit(text[at]))
    return false;
  qsizetype before = at - 1;
  while (before > 0 && text[before] == u' ') --before;
  return text[before] != u' ' &&
         (IsAsciiLetterOrDigit(text[before]) || QStringView(u".,;:!?").contains(text[before]));
}

// The cuts of a run of display lines that stand after an edit at a place: those
// before the line before the edit's, since a word joined there may move up a line.
std::vector<int> CutsBeforeEdit(const std::vector<int>& cuts, int position) {
  const auto edited = std::upper_bound(cuts.begin(), cuts.end(), position);
  return std::vector<int>(cuts.begin(), edited == cuts.begin() ? edited : edited - 1);
}

}  // namespace

TextArea::Display::Display(TextArea* area) : area_(area) {}

void TextArea::Display::SetGeometry(const QFont& font, qreal width) {
  font_ = font;
  width_ = width;
  widths_ = std::make_unique<CharacterWidths>(font);
  lineHeight_ = std::max(1, QFontMetrics(font).lineSpacing());
  averageWidth_ = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
}

int TextArea::Display::Guess(int characters) const {
  if (characters <= 0) return 1;
  const qreal lines =
      std::ceil(characters * averageWidth_ / std::max<qreal>(width_, averageWidth_));
  return static_cast<int>(std::clamp<qreal>(lines, 1, characters));
}

TextArea::Display::BlockLines TextArea::Display::Fresh(const QTextBlock& block) const {
  BlockLines lines;
  lines.length = block.length() - 1;
  lines.complete = lines.length == 0;
  Guess(lines);
  return lines;
}

void TextArea::Display::Rebuild() {
  allCut_ = false;
  direction_.first = -1;
  blocks_.clear();
  blocks_.reserve(static_cast<std::size_t>(area_->doc_->blockCount()));
  for (QTextBlock block = area_->doc_->begin(); block.isValid(); block = block.next())
    blocks_.push_back(Fresh(block));
  prefixDirty_ = true;
}

// Inside an edit block the document tells of its changes only at the end; what asks
// for display lines before then gets them afresh.
void TextArea::Display::Follow() {
  if (static_cast<int>(blocks_.size()) != area_->doc_->blockCount()) Rebuild();
}

void TextArea::Display::UpdatePrefix() {
  if (!prefixDirty_) return;
  prefix_.resize(blocks_.size() + 1);
  int sum = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    prefix_[i] = sum;
    sum += blocks_[i].Count();
  }
  prefix_[blocks_.size()] = sum;
  prefixDirty_ = false;
}

void TextArea::Display::CutWhole(const QTextBlock& block, BlockLines& lines) {
  lines.cuts.clear();
  lines.complete = true;
  lines.rest = 0;
  prefixDirty_ = true;
  if (lines.length == 0) return;
  QTextLayout layout(block.text(), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(TabWidth());
  option.setTextDirection(
      DirectionOf(TextLine{block, block.position(), block.position() + lines.length}));
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width_);
    if (line.textStart() > 0) lines.cuts.push_back(line.textStart());
  }
  layout.endLayout();
}

void TextArea::Display::CutMore(const QTextBlock& block, BlockLines& lines) {
  if (lines.complete) return;
  if (lines.length <= kLongLine) {
    CutWhole(block, lines);
    return;
  }
  bool separator = false;
  const int end = LineEnd(block, lines.LastStart(), lines.length, &separator);
  Append(lines, end, separator);
}

// Adds the end of the last display line cut; a line separator at the block's end
// still opens a display line after it. Where the lines cut from above reach the
// lines cut near the end, the line that reaches them ends where they begin.
bool TextArea::Display::Append(BlockLines& lines, int end, bool separator) {
  prefixDirty_ = true;
  if (lines.tailFrom >= 0 && end >= lines.tailFrom) {
    lines.cuts.push_back(lines.tailFrom);
    lines.cuts.insert(lines.cuts.end(), lines.tail.begin(), lines.tail.end());
    lines.tailFrom = -1;
    lines.tail.clear();
    lines.complete = true;
    lines.rest = 0;
    return true;
  }
  if (end < lines.length || separator) lines.cuts.push_back(end);
  lines.complete = end >= lines.length;
  Guess(lines);
  return lines.complete;
}

void TextArea::Display::Guess(BlockLines& lines) const {
  lines.rest = lines.complete ? 0 : Guess(lines.HeadEnd() - lines.LastStart()) - 1;
}

// Where display lines cut from somewhere in a long block begin: at the start of a
// word, after blanks, where there is one shortly before the place, or else at the
// character there; a line is cut from such a place as it would be after a break.
int TextArea::Display::RunStart(const QTextBlock& block, int position) const {
  constexpr int kLookBack = 256;
  const int from = std::max(0, position - kLookBack);
  const QString before = BlockText(block, from, position + 1);
  for (qsizetype at = before.size() - 1; at > 0; --at) {
    if (IsHangingBlank(before[at - 1]) && !IsHangingBlank(before[at]) &&
        !before[at].isLowSurrogate() && before[at].category() != QChar::Mark_NonSpacing)
      return from + static_cast<int>(at);
  }
  return CharacterStartAtOrBefore(area_->doc_, block.position() + position, area_->packed_) -
         block.position();
}

// Cuts the display lines of a long block from near a place close to its end to the
// end, where that place is far below what was cut from above: a paste or Ctrl+End
// then costs what the last few screens of the line cost.
bool TextArea::Display::CutTail(const QTextBlock& block, BlockLines& lines, int position) {
  if (lines.complete || lines.tailFrom >= 0 || lines.length - position > kTailBack ||
      position - lines.LastStart() < 4 * kTailBack)
    return false;
  const int from = RunStart(block, position - kTailBack);
  std::vector<int> tail;
  Recut(block, lines.length, lines.length, from, lines.length, {}, tail);
  lines.tailFrom = from;
  lines.tail = std::move(tail);
  Guess(lines);
  prefixDirty_ = true;
  return true;
}

// Cuts display lines above those cut near the end, up to where they start; the line
// that reaches them ends there.
bool TextArea::Display::ExtendTail(const QTextBlock& block, BlockLines& lines) {
  if (lines.tailFrom < 0 || lines.tailFrom - lines.LastStart() < 4 * kTailBack) return false;
  const int from = RunStart(block, lines.tailFrom - kTailBack);
  std::vector<int> cuts;
  Recut(block, lines.length, lines.tailFrom, from, lines.tailFrom, {}, cuts);
  cuts.insert(cuts.end(), lines.tail.begin(), lines.tail.end());
  lines.tail = std::move(cuts);
  lines.tailFrom = from;
  Guess(lines);
  prefixDirty_ = true;
  return true;
}

int TextArea::Display::LineEnd(const QTextBlock& block, int start, int length, bool* separator) {
  const qreal width = std::max<qreal>(width_, 0);
  *separator = false;
  int window = static_cast<int>(width / averageWidth_) * 2 + 32;
  for (;;) {
    const int to = std::min(length, start + window);
    const bool reachesEnd = to == length;
    const QString text = BlockText(block, start, to);
    std::unique_ptr<QTextBoundaryFinder> characters;
    qreal x = 0;
    qsizetype limit = -1;  // where the first character that does not fit starts
    bool simple = true;    // ASCII letters and digits alone, which never allow a break
    for (qsizetype at = 0; at < text.size();) {
      const QChar c = text[at];
      if (c == QChar::LineSeparator) {
        *separator = true;
        return start + static_cast<int>(at) + 1;
      }
      qsizetype next = at + 1;
      if (c.unicode() >= 0x80 || (next < text.size() && text[next].unicode() >= 0x300)) {
        if (characters == nullptr)
          characters = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Grapheme, text);
        characters->setPosition(at);
        next = characters->toNextBoundary();
        if (next < 0) next = text.size();
      }
      if (next == text.size() && !reachesEnd) break;  // the character may go on
      // A plain word after a blank fits whole or goes to the next display line. Its
      // width is its letters' with the kerning between them, as the toolkit shapes
      // it; measuring each word whole would shape every new word of a text.
      if (at > 0 && IsHangingBlank(text[at - 1])) {
        const qsizetype word = PlainWordLength(text, at);
        if (word > 0 && (at + word < text.size() || reachesEnd)) {
          qreal advance = 0;
          for (qsizetype i = at; i < at + word; ++i)
            advance +=
                widths_->Of(QStringView(text).mid(i, 1)) + widths_->Kerning(text[i - 1], text[i]);
          if (x + advance > width) {
            limit = at;
            simple = false;
            break;
          }
          simple = false;
          x += advance;
          at += word;
          continue;
        }
      }
      const qreal advance = c == u'\t' ? TabWidth() - std::fmod(x, TabWidth())
                                       : widths_->Of(QStringView(text).mid(at, next - at)) +
                                             (at > 0 ? widths_->Kerning(text[at - 1], c) : 0);
      // Blanks hang past the edge, but no further than the area is wide: a run of
      // hundreds of thousands of them would otherwise be one display line, laid out
      // whole on every paint.
      const bool overflows = IsHangingBlank(c) ? x > 2 * width : x + advance > width;
      if (overflows && at > 0) {
        limit = at;
        simple = simple && IsAsciiLetterOrDigit(c);
        break;
      }
      simple = simple && IsAsciiLetterOrDigit(c);
      x += advance;
      at = next;
    }
    if (limit < 0) {
      if (reachesEnd) return length;
      window *= 2;  // one display line longer than the window
      continue;
    }
    if (!simple && AfterBlanksBeforeWord(text, limit)) return start + static_cast<int>(limit);
    if (!simple) {
      // The last place before the limit where the toolkit allows a line to break;
      // blanks before it hang past the edge.
      const QStringView context =
          QStringView(text).left(std::min<qsizetype>(text.size(), limit + kBreakContext));
      QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, context);
      breaks.setPosition(limit);
      const qsizetype found = breaks.isAtBoundary() ? limit : breaks.toPreviousBoundary();
      if (found > 0) return start + static_cast<int>(found);
    }
    // One word longer than the line: it is cut after its last character that fits.
    return start + static_cast<int>(limit);
  }
}

void TextArea::Display::Changed(int position, int removed, int added) {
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
  prefixDirty_ = true;
  allCut_ = false;
  direction_.first = -1;
  BlockLines& changed = blocks_[static_cast<std::size_t>(first)];
  const int relative = position - firstBlock.position();
  if (oldLength == 1 && newLength == 1) {
    ChangedInBlock(firstBlock, changed, relative, removed, added);
    return;
  }
  // The first block keeps its display lines before the one before the edit; the
  // others are cut when they are needed.
  BlockLines head = Fresh(firstBlock);
  if (head.length > kLongLine && !changed.cuts.empty()) {
    head.cuts = CutsBeforeEdit(changed.cuts, relative);
    Guess(head);
  }
  const auto at = blocks_.begin() + first;
  blocks_.erase(at, at + oldLength);
  std::vector<BlockLines> fresh;
  fresh.reserve(static_cast<std::size_t>(newLength));
  fresh.push_back(std::move(head));
  QTextBlock block = firstBlock.next();
  for (int i = 1; i < newLength && block.isValid(); ++i, block = block.next())
    fresh.push_back(Fresh(block));
  blocks_.insert(blocks_.begin() + first, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
}

// Cuts display lines afresh from `start` after an edit that ended at `settled`, up
// to `limit`, until a new cut meets one of the old cuts past the edit (`after`, where
// they stand now), or until far enough past the edit that the rest may stand: the
// rest of the old display line that holds the last new cut fits, and the old cuts
// from there on are kept. Whether it reached `limit`, where it ends a line. With no
// old cuts and `settled` at `limit`, it simply cuts from `start` to `limit`.
bool TextArea::Display::Recut(const QTextBlock& block, int length, int limit, int start,
                              int settled, const std::vector<int>& after, std::vector<int>& cuts) {
  for (;;) {
    if (start > settled + kResync) {
      cuts.insert(cuts.end(), std::upper_bound(after.begin(), after.end(), start), after.end());
      return false;
    }
    bool separator = false;
    const int end = LineEnd(block, start, length, &separator);
    if (end >= limit) {
      if (limit < length || (separator && end == length)) cuts.push_back(limit);
      return true;
    }
    cuts.push_back(end);
    if (end > settled) {
      const auto same = std::lower_bound(after.begin(), after.end(), end);
      if (same != after.end() && *same == end) {
        cuts.insert(cuts.end(), same + 1, after.end());
        return false;
      }
    }
    start = end;
  }
}

void TextArea::Display::ChangedInBlock(const QTextBlock& block, BlockLines& lines, int position,
                                       int removed, int added) {
  BlockLines old = std::move(lines);
  lines = Fresh(block);
  if (lines.length <= kLongLine) return;
  const int delta = added - removed;
  const int settled = position + added;
  // The old cuts of a run past the edit, where they stand now.
  const auto shiftedAfter = [&](const std::vector<int>& cuts) {
    std::vector<int> after;
    for (auto it = std::upper_bound(cuts.begin(), cuts.end(), position + removed); it != cuts.end();
         ++it)
      after.push_back(*it + delta);
    return after;
  };
  if (old.tailFrom >= 0 && position >= old.tailFrom) {
    // An edit among the lines cut near the end: those are cut again past it.
    lines.cuts = std::move(old.cuts);
    lines.tailFrom = old.tailFrom;
    lines.tail = CutsBeforeEdit(old.tail, position);
    const int start = lines.tail.empty() ? lines.tailFrom : lines.tail.back();
    Recut(block, lines.length, lines.length, start, settled, shiftedAfter(old.tail), lines.tail);
    Guess(lines);
    return;
  }
  if (old.tailFrom >= 0 && position + removed < old.tailFrom) {
    // An edit above the lines cut near the end moves them.
    lines.tailFrom = old.tailFrom + delta;
    for (const int cut : old.tail) lines.tail.push_back(cut + delta);
  }
  if (old.cuts.empty() || (!old.complete && position > old.LastStart())) {
    // Nothing cut, or the edit is beyond what was cut: only the guess changes.
    lines.cuts = std::move(old.cuts);
    Guess(lines);
    return;
  }
  lines.cuts = CutsBeforeEdit(old.cuts, position);
  const int start = lines.LastStart();
  if (Recut(block, lines.length, lines.HeadEnd(), start, settled, shiftedAfter(old.cuts),
            lines.cuts)) {
    // The lines cut from above reach those cut near the end, or the block's end.
    lines.cuts.insert(lines.cuts.end(), lines.tail.begin(), lines.tail.end());
    lines.tailFrom = -1;
    lines.tail.clear();
    lines.complete = true;
  } else {
    lines.complete = old.complete;
  }
  Guess(lines);
}

bool TextArea::Display::CutAll() {
  Follow();
  if (allCut_) return false;
  std::size_t number = 0;
  for (QTextBlock block = area_->doc_->begin(); block.isValid(); block = block.next(), ++number) {
    BlockLines& lines = blocks_[number];
    while (!lines.complete) CutMore(block, lines);
  }
  allCut_ = true;
  return true;
}

int TextArea::Display::LineCount() {
  Follow();
  UpdatePrefix();
  return std::max(1, prefix_.back());
}

TextArea::Display::Line TextArea::Display::LineAt(int index) {
  Follow();
  QTextDocument* document = area_->doc_;
  for (;;) {
    UpdatePrefix();
    index = std::clamp(index, 0, std::max(1, prefix_.back()) - 1);
    const int number =
        static_cast<int>(std::upper_bound(prefix_.begin(), prefix_.end() - 1, index) -
                         prefix_.begin()) -
        1;
    BlockLines& lines = blocks_[static_cast<std::size_t>(number)];
    const QTextBlock block = document->findBlockByNumber(number);
    const int inBlock = index - prefix_[static_cast<std::size_t>(number)];
    if (lines.tailFrom >= 0) {
      const int head = lines.HeadCount();
      if (inBlock >= head) {
        const int j = inBlock - head;
        Line line;
        line.block = block;
        line.start = j == 0 ? lines.tailFrom : lines.tail[static_cast<std::size_t>(j - 1)];
        line.end = j < static_cast<int>(lines.tail.size()) ? lines.tail[static_cast<std::size_t>(j)]
                                                           : lines.length;
        return line;
      }
      // Among the guessed lines: cut from the nearer side.
      const int fromAbove = inBlock - static_cast<int>(lines.cuts.size());
      if (fromAbove > 0 && head - inBlock < fromAbove && ExtendTail(block, lines)) continue;
    }
    while (!lines.complete && inBlock >= static_cast<int>(lines.cuts.size()) &&
           !(lines.tailFrom >= 0 && inBlock >= lines.HeadCount()))
      CutMore(block, lines);
    if (lines.tailFrom >= 0 && inBlock >= lines.HeadCount()) continue;  // among the end's lines
    if (inBlock >= lines.Count()) continue;  // fewer display lines than guessed: further on
    Line line;
    line.block = block;
    line.start = inBlock == 0 ? 0 : lines.cuts[static_cast<std::size_t>(inBlock - 1)];
    line.end = inBlock < static_cast<int>(lines.cuts.size())
                   ? lines.cuts[static_cast<std::size_t>(inBlock)]
                   : lines.length;
    return line;
  }
}

int TextArea::Display::LineOf(int position) {
  Follow();
  const QTextBlock block = area_->doc_->findBlock(position);
  if (!block.isValid()) return LineCount() - 1;
  BlockLines& lines = blocks_[static_cast<std::size_t>(block.blockNumber())];
  const int relative = position - block.position();
  CutTail(block, lines, relative);
  // A place nearer the lines cut near the end than those cut from above is reached
  // from below.
  while (lines.tailFrom >= 0 && relative < lines.tailFrom &&
         lines.tailFrom - relative < relative - lines.LastStart() && ExtendTail(block, lines)) {
  }
  while (!lines.complete && relative > lines.LastStart() &&
         (lines.tailFrom < 0 || relative < lines.tailFrom))
    CutMore(block, lines);
  UpdatePrefix();
  const int first = prefix_[static_cast<std::size_t>(block.blockNumber())];
  if (lines.tailFrom >= 0 && relative >= lines.tailFrom)
    return first + lines.HeadCount() +
           static_cast<int>(std::upper_bound(lines.tail.begin(), lines.tail.end(), relative) -
                            lines.tail.begin());
  return first + static_cast<int>(std::upper_bound(lines.cuts.begin(), lines.cuts.end(), relative) -
                                  lines.cuts.begin());
}

// The way the line of the text that holds a position runs; the display lines painted
// together mostly belong to one line, which is looked at once.
Qt::LayoutDirection TextArea::Display::DirectionAt(int position) const {
  const TextLine line = TextLineAt(area_->doc_, position, area_->packed_);
  if (line.start != direction_.first) direction_ = {line.start, DirectionOf(line)};
  return direction_.second;
}

std::unique_ptr<QTextLayout> TextArea::Display::LayoutOf(const Line& line, int preeditAt,
                                                         const QString& preedit) const {
  auto layout = std::make_unique<QTextLayout>(BlockText(line.block, line.start, line.end), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(TabWidth());
  // A display line goes the way its whole line does.
  option.setTextDirection(DirectionAt(line.block.position() + line.start));
  option.setAlignment(Qt::AlignLeft);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  if (preeditAt >= 0) layout->setPreeditArea(preeditAt, preedit);
  layout->beginLayout();
  QTextLine text = layout->createLine();
  text.setLeadingIncluded(true);
  text.setLineWidth(std::max<qreal>(width_, 0));
  text.setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

// Page Up and Page Down scroll by the display lines wholly in view, and the cursor
// goes to the line that stands where it stood on screen (where it stood before the
// first of several such keys in a row), as in the toolkit's plain area. Where the
// text's end is in view already, Page Down goes to the last line; at the top of the
// text, Page Up goes to the first.
void TextArea::MoveByPage(QKeyEvent* e) {
  const bool select =
      e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage);
  const bool down =
      e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
  const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  ensureCursorVisible();
  QScrollBar* bar = verticalScrollBar();
  const int height = display_->LineHeight();
  const int count = display_->LineCount();
  const int current = display_->LineOf(cursor_.position());
  if (!pageCursorY_) pageCursorY_ = LineTop(current);
  const int cursorY = *pageCursorY_;
  int target = current;
  if (down) {
    int firstNotWhole = bar->value();
    while (firstNotWhole < count && LineTop(firstNotWhole) + height <= viewport()->height())
      ++firstNotWhole;
    if (firstNotWhole >= count) {
      target = count - 1;
    } else {
      bar->setValue(firstNotWhole);
      do {
        ++target;
      } while (target < count - 1 && LineTop(target) < cursorY);
    }
  } else if (bar->value() == 0) {
    target = 0;
  } else {
    int newTop = bar->value();
    while (newTop > 0 && LineTop(newTop - 1) >= -viewport()->height()) --newTop;
    bar->setValue(newTop);
    do {
      --target;
    } while (target > 0 && LineTop(target) > cursorY);
  }
  if (target >= 0 && target < count && target != current) MoveToDisplayLine(target, mode);
  paging_ = true;
  CursorChanged();
  paging_ = false;
}

// Up and Down move by display lines and keep to the column where the cursor stood;
// on the first line Up, and on the last Down, stay where they are.
void TextArea::MoveByDisplayLines(int lines, QTextCursor::MoveMode mode) {
  const int target = display_->LineOf(cursor_.position()) + lines;
  if (target < 0 || target >= display_->LineCount()) return;
  MoveToDisplayLine(target, mode);
}

void TextArea::MoveToDisplayLine(int index, QTextCursor::MoveMode mode) {
  const qreal goal = goalX_ >= 0 ? goalX_ : CursorX(cursor_.position());
  PlaceCursor(PositionAt(index, goal + kMargin), mode);
  goalX_ = goal;
}

int TextArea::DisplayLineCount() const {
  // Every line cut, so that the count is what the text needs, not a guess.
  if (display_->CutAll()) const_cast<TextArea*>(this)->UpdateScrollBar();
  return display_->LineCount();
}

int TextArea::DisplayLineStart(int line) const {
  const Display::Line found = display_->LineAt(line);
  return found.block.position() + found.start;
}

int TextArea::LineTop(int index) const {
  const int top = verticalScrollBar()->value();
  return (top == 0 ? kMargin : 0) + (index - top) * display_->LineHeight();
}

int TextArea::HitTest(const QPoint& point) const {
  const int top = verticalScrollBar()->value();
  const int y = point.y() - LineTop(top);
  const int index = top + (y < 0 ? -((-y + display_->LineHeight() - 1) / display_->LineHeight())
                                 : y / display_->LineHeight());
  if (index < 0) return 0;
  if (index >= display_->LineCount()) return doc_->characterCount() - 1;
  return PositionAt(std::max(index, 0), point.x());
}

// The place nearest to x on a display line.
int TextArea::PositionAt(int lineIndex, qreal x) const {
  const Display::Line line = display_->LineAt(lineIndex);
  const std::unique_ptr<QTextLayout> layout = display_->LayoutOf(line);
  const int length = line.end - line.start;
  const int start = line.block.position() + line.start;
  if (!display_->IsLastOfBlock(line) && length > 0) {
    // Right of the text of a cut line (its closing blanks aside), the toolkit's
    // plain area places the cursor before the line's last character, taking the
    // character between two lines for a blank.
    int end = line.end;
    while (end > line.start && IsHangingBlank(BlockText(line.block, end - 1, end).at(0))) --end;
    if (x - kMargin >= layout->lineAt(0).cursorToX(end - line.start))
      return std::max(start, CharacterStartAtOrBefore(doc_, start + length - 1, packed_));
  }
  int relative = layout->lineAt(0).xToCursor(x - kMargin);
  relative = std::clamp(relative, 0, length);
  // Never inside a character: between an emoji's halves or before a mark.
  return CharacterStartAtOrBefore(doc_, start + relative, packed_);
}

QTextCursor TextArea::cursorForPosition(const QPoint& pos) const {
  QTextCursor cursor(doc_);
  cursor.setPosition(HitTest(pos));
  return cursor;
}

// Where the cursor stands on its display line; blanks that hang past the area's
// edge leave it at the edge, as the toolkit's plain area does.
qreal TextArea::CursorX(int position) const {
  const Display::Line line = display_->LineAt(display_->LineOf(position));
  const std::unique_ptr<QTextLayout> layout = display_->LayoutOf(line);
  const qreal x = layout->lineAt(0).cursorToX(position - line.block.position() - line.start);
  return std::min(x, std::max<qreal>(display_->Width(), 0));
}

QRect TextArea::cursorRect(const QTextCursor& cursor) const {
  if (cursor.isNull()) return {};
  const int y = LineTop(display_->LineOf(cursor.position()));
  return QRect(static_cast<int>(CursorX(cursor.position())) + kMargin, y, kCursorWidth,
               display_->LineHeight());
}

void TextArea::ensureCursorVisible() {
  ShowPosition(cursor_.position());
}

// As the toolkit's area does: a line above the view comes to its top, a line that
// reaches the view's bottom becomes the last line wholly in view.
void TextArea::ShowPosition(int position) {
  const int index = display_->LineOf(position);
  UpdateScrollBar();  // cutting may have found more display lines than guessed
  QScrollBar* bar = verticalScrollBar();
  const int height = display_->LineHeight();
  if (index < bar->value()) {
    bar->setValue(index);
  } else if (LineTop(index) + height >= viewport()->height()) {
    bar->setValue(std::max(0, index + 1 - std::max(1, viewport()->height() / height)));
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
  for (int index = top + std::max(0, (area.top() - LineTop(top)) / height); index < count;
       ++index) {
    const int y = LineTop(index);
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
      const int at = cursorAt + (composing ? preeditCursor_ : 0);
      // Blanks that hang past the edge leave the cursor at the edge.
      const qreal x =
          std::min(layout->lineAt(0).cursorToX(at), std::max<qreal>(display_->Width(), 0));
      painter.fillRect(QRectF(kMargin + x, y, kCursorWidth, height),
                       palette().color(group, QPalette::Text));
    }
  }
  if (!dropCursor_.isNull()) {
    const QRect rect = cursorRect(dropCursor_);
    painter.fillRect(rect, palette().color(QPalette::Text));
  }
  // Lines cut for this paint may be more or fewer than guessed.
  if (display_->LineCount() != count) UpdateScrollBar();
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

}  // namespace Framework
