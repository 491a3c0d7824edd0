#include "platform/framework/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdint>
#include <cstdio>

namespace Framework {

namespace {

// The length of the well-formed UTF-8 sequence at p, or 0 where none starts there:
// no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut short.
int SequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  if (lead < 0x80) return 1;
  int length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (end - p < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (int i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

char32_t CodePoint(const unsigned char* p, int length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t codePoint = p[0] & kLeadBits[length];
  for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (p[i] & 0x3F);
  return codePoint;
}

// Characters that show nothing, or show as a blank that is not the space: control
// and format characters (a byte order mark, a zero-width space, direction marks),
// separators, and code points that no character is assigned to.
bool CannotBeSeen(char32_t codePoint) {
  if (codePoint == U' ') return false;
  switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

std::string Hex(std::uint32_t value, int minimumDigits) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%0*X", minimumDigits, static_cast<unsigned>(value));
  return hex;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const int length = SequenceLength(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::string Excerpt(std::string_view bytes, std::size_t maxCharacters) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  std::string shown;
  for (std::size_t characters = 0; p < end; ++characters) {
    if (characters == maxCharacters) return shown + kEllipsis;
    const int length = SequenceLength(p, end);
    if (length == 0) {
      shown += "<0x" + Hex(*p, 2) + ">";
      ++p;
      continue;
    }
    const char32_t codePoint = CodePoint(p, length);
    if (CannotBeSeen(codePoint)) {
      shown += "<U+" + Hex(codePoint, 4) + ">";
    } else {
      shown.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
    }
    p += length;
  }
  return shown;
}

QString ToQString(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  if (IsValidUtf8(bytes)) {
    // A byte order mark at the start is a character of the text, not a marker.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), size));
  }
  return QString::fromLatin1(bytes.data(), size);
}

std::string ToStdString(const QString& text) {
  // Sized exactly first and written once: a large text is not held a third time
  // in between.
  std::size_t length = 0;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at].unicode();
    if (unit < 0x80) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (!QChar::isSurrogate(unit)) {
      length += 3;
    } else if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
               text[at + 1].isLowSurrogate()) {
      length += 4;
      ++at;
    } else {
      // A lone surrogate: the toolkit's own conversion, which writes '?' for it.
      const QByteArray utf8 = text.toUtf8();
      return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
  }
  std::string bytes(length, '\0');
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  encoder.appendToBuffer(bytes.data(), text);
  return bytes;
}

}  // namespace Framework
