#include "platform/framework/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Framework {

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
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
      return false;
    }
    if (end - p < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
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
