/*
 * Decodes one character that starts with a non-ASCII byte. It accepts only well-formed UTF-8;
 * anything else yields the lone lead byte as its own code point, so every byte string reads
 * without loss.
 */
#include "string_encryption/Utf8.h"

namespace StringEncryption::Utf8 {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t NextNonAsciiCodePoint(std::string_view text, std::size_t& position) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[position + k]); };
  const unsigned char lead = at(0);
  const std::size_t left = text.size() - position;
  // Well-formed sequences only: no overlong forms, no surrogates, nothing above
  // U+10FFFF. The second byte's range depends on the lead byte.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  // left is tested before at(1) is read, so a sequence cut off by the end of text falls back to
  // its lead byte and nothing past the end is read.
  bool wellFormed = length != 0 && left >= length && at(1) >= low && at(1) <= high;
  for (std::size_t k = 2; wellFormed && k < length; ++k) wellFormed = IsContinuation(at(k));
  if (!wellFormed) {
    ++position;
    return lead;
  }
  // The lead byte keeps 7 - length payload bits. For length 3, 0x7F >> 3 is 0x0F, so lead 0xE2
  // contributes 0x2, and each following byte then adds six bits.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) codePoint = (codePoint << 6) | (at(k) & 0x3F);
  position += length;
  return codePoint;
}

}  // namespace StringEncryption::Utf8
