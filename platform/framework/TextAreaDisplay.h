#pragma once

#include <QFont>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/TextArea.h"
#include "platform/framework/TextAreaCharacters.h"

namespace Framework {
namespace TextAreaDetail {

// Space between the area's edge and its text, as the toolkit's plain text area keeps.
constexpr int kMargin = 4;
constexpr int kCursorWidth = 1;

// A document for a text area. The area lays it out a display line at a time; the
// document's own layout does nothing, which keeps it from laying out a whole line
// behind the area's back, at a cost of seconds on a long one.
QTextDocument* NewTextAreaDocument(QObject* parent);

}  // namespace TextAreaDetail

// The display lines of the document: where each line of the text is cut to fit the
// area's width, worked out only as far as something asks for them.
//
// A line of up to kLongLine characters is cut as the toolkit's plain text area cuts
// it: with the toolkit's own layout, of the same font, width and options. A longer line is cut a
// display line at a time from where the last one ended: at the last place the
// toolkit's line-break finder allows that fits, after the blanks that hang there, or
// else after the last character that fits; widths are those of its characters, as
// the eye sees them, one by one. Lines not yet cut count as many display lines as
// their length suggests until they are.
class TextArea::Display {
 public:
  struct Line {
    QTextBlock block;
    int start = 0;  // within the block
    int end = 0;
  };

  explicit Display(TextArea* area);

  void SetGeometry(const QFont& font, qreal width);
  qreal Width() const { return width_; }
  int LineHeight() const { return lineHeight_; }
  // The toolkit's plain text area puts tab stops 80 pixels apart.
  static qreal TabWidth() { return 80; }

  // Forgets every cut, for a new document, width or font.
  void Rebuild();
  // Cuts again what an edit changed.
  void Changed(int position, int removed, int added);

  int LineCount();
  // Cuts every line; whether anything was left to cut.
  bool CutAll();
  Line LineAt(int index);
  // The display line that shows a position: a position where a line is cut is
  // shown at the start of the line after the cut.
  int LineOf(int position);
  bool IsLastOfBlock(const Line& line) const { return line.end == line.block.length() - 1; }

  // Lays a display line out, with the text an input method is composing where the
  // cursor stands in it.
  std::unique_ptr<QTextLayout> LayoutOf(const Line& line, int preeditAt = -1,
                                        const QString& preedit = {}) const;
  Qt::LayoutDirection DirectionAt(int position) const;

 private:
  struct BlockLines {
    int length = 0;         // characters, without the block's separator
    std::vector<int> cuts;  // where display lines after the first start
    bool complete = false;  // whether the cuts reach the block's end
    int rest = 0;           // display lines guessed after the last one cut, up to HeadEnd()
    // Display lines cut from a place near the block's end, where a line there was
    // asked for before those above it were cut: they start at tailFrom and reach
    // the block's end. The lines between the last cut above and tailFrom are
    // guessed until cutting from above reaches tailFrom.
    int tailFrom = -1;
    std::vector<int> tail;  // where its display lines after the first start
    int HeadEnd() const { return tailFrom >= 0 ? tailFrom : length; }
    int HeadCount() const { return 1 + static_cast<int>(cuts.size()) + rest; }
    int Count() const {
      return HeadCount() + (tailFrom >= 0 ? 1 + static_cast<int>(tail.size()) : 0);
    }
    int LastStart() const { return cuts.empty() ? 0 : cuts.back(); }
  };

  void Follow();
  void UpdatePrefix();
  BlockLines Fresh(const QTextBlock& block) const;
  int Guess(int characters) const;
  // Cuts one more display line of a block, or the whole of a short one.
  void CutMore(const QTextBlock& block, BlockLines& lines);
  void CutWhole(const QTextBlock& block, BlockLines& lines);
  // Where the display line of a long block that starts at `start` ends.
  int LineEnd(const QTextBlock& block, int start, int length, bool* separator);
  bool Append(BlockLines& lines, int end, bool separator);
  void ChangedInBlock(const QTextBlock& block, BlockLines& lines, int position, int removed,
                      int added);
  void Guess(BlockLines& lines) const;
  // Cuts afresh from a display line's start up to `limit` after an edit; whether it
  // reached `limit` (see the .cpp).
  bool Recut(const QTextBlock& block, int length, int limit, int start, int settled,
             const std::vector<int>& after, std::vector<int>& cuts);
  // Cuts the display lines near a block's end, or more of them above those.
  bool CutTail(const QTextBlock& block, BlockLines& lines, int position);
  bool ExtendTail(const QTextBlock& block, BlockLines& lines);
  int RunStart(const QTextBlock& block, int position) const;

  TextArea* area_;
  QFont font_;
  qreal width_ = 0;
  int lineHeight_ = 1;
  qreal averageWidth_ = 8;
  std::unique_ptr<TextAreaDetail::CharacterWidths> widths_;
  std::vector<BlockLines> blocks_;
  std::vector<int> prefix_;
  bool prefixDirty_ = true;
  bool allCut_ = false;
  // The way the line last asked about runs, by where that line starts.
  mutable std::pair<int, Qt::LayoutDirection> direction_{-1, Qt::LeftToRight};
};

}  // namespace Framework
