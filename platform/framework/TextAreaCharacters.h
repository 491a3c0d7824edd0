#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// What the text area knows of characters and of the text its document holds: where
// a character as the eye sees one begins and ends, where a word does, which way a
// line runs, how wide a character is, and the user's text between two places.
//
// The toolkit's text cursor finds characters and words by analysing the whole line
// it stands in, which costs a second on a line of megabytes. These look at a bounded
// stretch of text around the place, with the toolkit's own boundary finder, and
// give the places the toolkit's cursor gives.
namespace Framework::TextAreaDetail {

// Characters of a block read at a time.
constexpr int kReadPiece = 4096;

// Whether the document gives back this text from what it holds: LF line breaks and
// nothing that the document changes or that reads back otherwise.
bool DocumentKeepsExactly(QStringView text);

// Line breaks as the document holds a packed text: one line separator each, CR LF
// included, as one block separator stands for it in the toolkit's document.
QString PackedLines(QString piece);

// Whether the document is telling of a change; it allows no edit block then.
extern bool tellingOfChange;

// Places a cursor. Outside the document's report of a change, the cursor moves
// inside an edit block, where it does not analyse the whole line for its place on
// screen (which the area does not use); the block holds no change, so it adds no undo
// step.
void PlaceQuietly(QTextCursor& cursor, int anchor, int position);

// The text of a block between two of its positions.
QString BlockText(const QTextBlock& block, int from, int to);

// A line of the user's text as the document holds it: a block, or, where the
// document holds a text packed, the stretch of a block between line separators.
// Positions are the document's; end is the position of the line's break.
struct TextLine {
  QTextBlock block;
  int start = 0;
  int end = 0;
};
TextLine TextLineAt(const QTextDocument* document, int position, bool packed);

// Where the toolkit's cursor goes from a position by a character (a base with its
// marks, an emoji with its modifiers, a flag, CR LF) or by a word, forward or back;
// from the end of a line to the next line's start and back.
int NextCharacterPosition(const QTextDocument* document, int position, bool packed);
int PreviousCharacterPosition(const QTextDocument* document, int position, bool packed);
int NextWordPosition(const QTextDocument* document, int position, bool packed);
int PreviousWordPosition(const QTextDocument* document, int position, bool packed);
// The start and the end of the word at a position, as the toolkit's cursor finds
// them; nothing where its cursor refuses the move.
std::optional<int> StartOfWord(const QTextDocument* document, int position, bool packed);
std::optional<int> EndOfWord(const QTextDocument* document, int position, bool packed);
// The character boundary at or before a position.
int CharacterStartAtOrBefore(const QTextDocument* document, int position, bool packed);

// The way a line runs, from its first letter that has one, as the toolkit decides it
// for a block; only the line's first characters are looked at (see the .cpp).
Qt::LayoutDirection DirectionOf(const TextLine& line);

// Whether a character is a blank that may hang past the end of a display line, as
// blanks do where the toolkit wraps a line: no-break spaces do not.
bool IsHangingBlank(QChar c);

// Advance widths of characters (as the eye sees them) in one font, kept once
// measured.
class CharacterWidths {
 public:
  explicit CharacterWidths(const QFont& font) : metrics_(font) {
    latin1_.fill(-1);
    kerning_.fill(kUnknown);
  }

  // What shaping two ASCII characters side by side adds to their two widths (kerning,
  // mostly less than nothing).
  qreal Kerning(QChar first, QChar second) {
    if (first.unicode() >= kAscii || second.unicode() >= kAscii) return 0;
    qreal& kerning = kerning_[first.unicode() * kAscii + second.unicode()];
    if (kerning == kUnknown) {
      const QChar pair[] = {first, second};
      kerning = Fixed(metrics_.horizontalAdvance(QString(pair, 2))) - Of(QStringView(&first, 1)) -
                Of(QStringView(&second, 1));
    }
    return kerning;
  }

  qreal Of(QStringView cluster) {
    const QChar c = cluster[0];
    if (cluster.size() == 1 && c.unicode() < latin1_.size()) {
      qreal& width = latin1_[c.unicode()];
      if (width < 0) width = Fixed(metrics_.horizontalAdvance(c));
      return width;
    }
    // Looked up without making a string of it: this runs for every word of a line.
    const std::u16string_view key(reinterpret_cast<const char16_t*>(cluster.utf16()),
                                  static_cast<std::size_t>(cluster.size()));
    auto found = others_.find(key);
    if (found == others_.end())
      found = others_.emplace(key, Fixed(metrics_.horizontalAdvance(cluster.toString()))).first;
    return found->second;
  }

 private:
  // The toolkit's layout adds widths in 64ths of a pixel.
  static qreal Fixed(qreal width) { return std::round(width * 64) / 64; }

  static constexpr int kAscii = 128;
  static constexpr qreal kUnknown = -1e9;
  QFontMetricsF metrics_;
  std::array<qreal, 256> latin1_;
  std::array<qreal, kAscii * kAscii> kerning_;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>()(text);
    }
  };
  std::unordered_map<std::u16string, qreal, Hash, std::equal_to<>> others_;
};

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

}  // namespace Framework::TextAreaDetail
