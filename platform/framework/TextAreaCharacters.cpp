#include "platform/framework/TextAreaCharacters.h"

#include <QTextBoundaryFinder>

namespace Framework::TextAreaDetail {

bool tellingOfChange = false;

namespace {

// Only a line's first characters are searched for the way it runs: a line of
// megabytes of digits would otherwise be read whole for each display line painted.
constexpr int kDirectionScan = 4096;

// Characters around a place first read to find character boundaries.
constexpr int kAround = 64;

char32_t CodePointAt(QStringView text, qsizetype at) {
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(c, text[at + 1]);
  if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
    return QChar::surrogateToUcs4(text[at - 1], c);
  return c.unicode();
}

bool IsJamo(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xD7B0 && c <= 0xD7FF);
}

bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether a code point may join what stands before it into one character: marks,
// joiners, format characters, emoji modifiers, Hangul jamo, flags, and the few
// letters that combine as vowel signs.
bool MayJoinBefore(char32_t c) {
  if (c < 0x300) return false;
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
      return true;
    default:
      break;
  }
  return IsJamo(c) || IsRegionalIndicator(c) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0xFF9E ||
         c == 0xFF9F || c == 0x0E33 || c == 0x0EB3;
}

// Whether a code point may join what follows it: joiners and prepended signs, Hangul
// jamo, flags.
bool MayJoinAfter(char32_t c) {
  if (c < 0x300) return false;
  const QChar::Category category = QChar::category(c);
  return category == QChar::Other_Format || category == QChar::Other_Surrogate || IsJamo(c) ||
         IsRegionalIndicator(c) || c == 0x0D4E || (c >= 0x110BD && c <= 0x111C3);
}

// Whether a character boundary certainly falls before text[at], whatever stands
// further away: the boundary finder may then start or stop there.
bool CertainBoundary(QStringView text, qsizetype at) {
  if (at <= 0 || at >= text.size()) return true;
  const QChar before = text[at - 1];
  const QChar after = text[at];
  if (before == u'\r' && after == u'\n') return false;
  if (before.unicode() < 0x300 && after.unicode() < 0x300) return true;
  if (after.isLowSurrogate() && before.isHighSurrogate()) return false;
  return !MayJoinBefore(CodePointAt(text, at)) && !MayJoinAfter(CodePointAt(text, at - 1));
}

// The text of a line, read a piece at a time, for scans that may run far (over a
// long run of blanks, say) but mostly stop soon.
class LineReader {
 public:
  explicit LineReader(const TextLine& line) : line_(line) {}

  // The character at a position of the line (relative to its start).
  QChar At(int at) {
    if (at < from_ || at >= from_ + static_cast<int>(piece_.size())) {
      from_ = std::max(0, at - kReadPiece / 2);
      const int base = line_.start - line_.block.position();
      const int to = std::min(Length(), from_ + kReadPiece);
      piece_ = BlockText(line_.block, base + from_, base + to);
    }
    return piece_[at - from_];
  }
  int Length() const { return line_.end - line_.start; }

 private:
  TextLine line_;
  QString piece_;
  int from_ = 0;
};

// As the toolkit finds words: separators are these ASCII punctuation characters,
// blanks are what QChar calls space.
bool IsWordSeparator(QChar c) {
  switch (c.unicode()) {
    case '.':
    case ',':
    case '?':
    case '!':
    case '@':
    case '#':
    case '$':
    case ':':
    case ';':
    case '-':
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case '/':
    case '+':
    case '%':
    case '&':
    case '^':
    case '*':
    case '\'':
    case '"':
    case '`':
    case '~':
    case '|':
    case '\\':
      return true;
    default:
      return false;
  }
}

// The end of the run of separators, or of other characters than blanks and
// separators, that starts at a place of a line: a word, as the toolkit's cursor sees
// one.
int WordEndIn(LineReader& text, int at) {
  const int length = text.Length();
  if (IsWordSeparator(text.At(at))) {
    ++at;
    while (at < length && IsWordSeparator(text.At(at))) ++at;
  } else {
    while (at < length && !text.At(at).isSpace() && !IsWordSeparator(text.At(at))) ++at;
  }
  return at;
}

// The toolkit's cursor moves by words within a line so.
int NextWordIn(LineReader& text, int at) {
  const int length = text.Length();
  if (at < 0 || at >= length) return at;
  at = WordEndIn(text, at);
  while (at < length && text.At(at).isSpace()) ++at;
  return at;
}

int PreviousWordIn(LineReader& text, int at) {
  if (at <= 0 || at > text.Length()) return at;
  while (at > 0 && text.At(at - 1).isSpace()) --at;
  if (at > 0 && IsWordSeparator(text.At(at - 1))) {
    --at;
    while (at > 0 && IsWordSeparator(text.At(at - 1))) --at;
  } else {
    while (at > 0 && !text.At(at - 1).isSpace() && !IsWordSeparator(text.At(at - 1))) --at;
  }
  return at;
}

// The character boundaries of a line around a position (relative to the line's
// start): the finder looks at a stretch that starts and ends where a boundary is
// certain, so that what lies beyond cannot change what it finds.
struct Boundaries {
  int from = 0;  // where the stretch starts, relative to the line
  QTextBoundaryFinder finder;
};

Boundaries BoundariesAround(const TextLine& line, int at) {
  // Each edge is moved out, a code unit at a time within a little slack, to where a
  // boundary is certain: halves of a surrogate pair must not keep it from one.
  constexpr int kSlack = 16;
  const int length = line.end - line.start;
  const int base = line.start - line.block.position();
  int before = kAround;
  int after = kAround;
  for (;;) {
    const int wantFrom = std::max(0, at - before);
    const int wantTo = std::min(length, at + after);
    const int readFrom = std::max(0, wantFrom - kSlack - 1);
    const int readTo = std::min(length, wantTo + kSlack + 1);
    const QString read = BlockText(line.block, base + readFrom, base + readTo);
    int from = wantFrom;
    while (from > 0 && from > readFrom && !CertainBoundary(read, from - readFrom)) --from;
    int to = wantTo;
    while (to < length && to < readTo && !CertainBoundary(read, to - readFrom)) ++to;
    const bool startCertain =
        from == 0 || (from > readFrom && CertainBoundary(read, from - readFrom));
    const bool endCertain = to == length || (to < readTo && CertainBoundary(read, to - readFrom));
    if (startCertain && endCertain) {
      Boundaries found;
      found.from = from;
      found.finder =
          QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, read.mid(from - readFrom, to - from));
      return found;
    }
    if (!startCertain) before *= 2;
    if (!endCertain) after *= 2;
  }
}

int CharacterBoundaryAfter(const TextLine& line, int at) {
  Boundaries b = BoundariesAround(line, at);
  b.finder.setPosition(at - b.from);
  const qsizetype next = b.finder.toNextBoundary();
  const int length = line.end - line.start;
  return next < 0 ? length : std::min(length, b.from + static_cast<int>(next));
}

int CharacterBoundaryBefore(const TextLine& line, int at) {
  Boundaries b = BoundariesAround(line, at);
  b.finder.setPosition(at - b.from);
  const qsizetype previous = b.finder.toPreviousBoundary();
  return previous < 0 ? 0 : b.from + static_cast<int>(previous);
}

}  // namespace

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

QString PackedLines(QString piece) {
  piece.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  for (const char16_t lineBreak :
       {u'\r', u'\n', char16_t(0x2029), char16_t(0xFDD0), char16_t(0xFDD1)})
    piece.replace(QChar(lineBreak), QChar::LineSeparator);
  return piece;
}

void PlaceQuietly(QTextCursor& cursor, int anchor, int position) {
  if (!tellingOfChange) cursor.beginEditBlock();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  if (!tellingOfChange) cursor.endEditBlock();
}

QString BlockText(const QTextBlock& block, int from, int to) {
  if (to <= from) return {};
  QTextCursor cursor(const_cast<QTextDocument*>(block.document()));
  PlaceQuietly(cursor, block.position() + from, block.position() + to);
  return cursor.selectedText();
}

TextLine TextLineAt(const QTextDocument* document, int position, bool packed) {
  TextLine line;
  line.block = document->findBlock(position);
  if (!line.block.isValid()) line.block = document->lastBlock();
  line.start = line.block.position();
  line.end = line.block.position() + line.block.length() - 1;
  if (!packed) return line;
  // The lines of a packed text are separated by line separators within a block.
  const int relative = position - line.start;
  const int length = line.end - line.start;
  for (int to = relative; to > 0;) {
    const int from = std::max(0, to - kReadPiece);
    const QString piece = BlockText(line.block, from, to);
    const qsizetype found = piece.lastIndexOf(QChar::LineSeparator);
    if (found >= 0) {
      line.start = line.block.position() + from + static_cast<int>(found) + 1;
      break;
    }
    to = from;
  }
  for (int from = relative; from < length;) {
    const int to = std::min(length, from + kReadPiece);
    const QString piece = BlockText(line.block, from, to);
    const qsizetype found = piece.indexOf(QChar::LineSeparator);
    if (found >= 0) {
      line.end = line.block.position() + from + static_cast<int>(found);
      break;
    }
    from = to;
  }
  return line;
}

int NextCharacterPosition(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  if (position >= line.end) return std::min(position + 1, document->characterCount() - 1);
  return line.start + CharacterBoundaryAfter(line, position - line.start);
}

int PreviousCharacterPosition(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  if (position <= line.start) return std::max(position - 1, 0);
  return line.start + CharacterBoundaryBefore(line, position - line.start);
}

int CharacterStartAtOrBefore(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  if (position <= line.start || position >= line.end) return position;
  Boundaries b = BoundariesAround(line, position - line.start);
  b.finder.setPosition(position - line.start - b.from);
  if (b.finder.isAtBoundary()) return position;
  const qsizetype previous = b.finder.toPreviousBoundary();
  return line.start + b.from + static_cast<int>(std::max<qsizetype>(previous, 0));
}

int NextWordPosition(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  if (position >= line.end) return std::min(position + 1, document->characterCount() - 1);
  LineReader text(line);
  return line.start + NextWordIn(text, position - line.start);
}

int PreviousWordPosition(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  if (position <= line.start) return std::max(position - 1, 0);
  LineReader text(line);
  return line.start + PreviousWordIn(text, position - line.start);
}

std::optional<int> StartOfWord(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  LineReader text(line);
  int relative = position - line.start;
  if (relative == 0) return position;
  const QChar before = text.At(relative - 1);
  if (relative == text.Length() && (before.isSpace() || IsWordSeparator(before)))
    return std::nullopt;
  if (relative < text.Length()) ++relative;
  return line.start + PreviousWordIn(text, relative);
}

std::optional<int> EndOfWord(const QTextDocument* document, int position, bool packed) {
  const TextLine line = TextLineAt(document, position, packed);
  LineReader text(line);
  const int relative = position - line.start;
  if (relative >= text.Length()) return std::nullopt;
  return line.start + WordEndIn(text, relative);
}

Qt::LayoutDirection DirectionOf(const TextLine& line) {
  const int base = line.start - line.block.position();
  const QString text =
      BlockText(line.block, base, base + std::min(line.end - line.start, kDirectionScan));
  for (qsizetype at = 0; at < text.size(); ++at) {
    char32_t c = text[at].unicode();
    if (text[at].isHighSurrogate() && at + 1 < text.size()) c = CodePointAt(text, at++);
    switch (QChar::direction(c)) {
      case QChar::DirL:
        return Qt::LeftToRight;
      case QChar::DirR:
      case QChar::DirAL:
        return Qt::RightToLeft;
      default:
        break;
    }
  }
  return Qt::LeftToRight;
}

bool IsHangingBlank(QChar c) {
  if (c == u' ' || c == u'\t') return true;
  return c.unicode() >= 0x80 && c.isSpace() && c != QChar::LineSeparator &&
         c.decompositionTag() != QChar::NoBreak;
}

}  // namespace Framework::TextAreaDetail
