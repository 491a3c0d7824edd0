#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reading a text by characters. A text is UTF-8, but any byte string must be
// readable without loss: a byte that does not belong to a well-formed UTF-8
// sequence is one character whose code point is the byte's value (0 to 255).
namespace StringEncryption::Utf8 {

// NextCodePoint for a character whose first byte is not ASCII.
char32_t NextNonAsciiCodePoint(std::string_view text, std::size_t& position);

// The code point of the character that starts at text[position]; moves position
// past it. position must be below text.size().
inline char32_t NextCodePoint(std::string_view text, std::size_t& position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  return NextNonAsciiCodePoint(text, position);
}

// Writes the character of a code point from 0 to 255 as UTF-8 (one byte up to
// 0x7F, two above; code point 0 is a NUL byte) to out, which has room for two
// bytes. Returns the number of bytes written. Free of branches, since cipher
// output falls on either side of 0x80 at random.
inline std::size_t WriteByteCharacter(char* out, std::uint8_t codePoint) {
  const unsigned twoBytes = codePoint >> 7;
  const unsigned lead = 0xC0u | (codePoint >> 6);
  out[0] = static_cast<char>(codePoint + twoBytes * (lead - codePoint));
  out[1] = static_cast<char>(0x80u | (codePoint & 0x3Fu));
  return 1 + twoBytes;
}

inline void AppendByteCharacter(std::string& out, std::uint8_t codePoint) {
  char bytes[2];
  out.append(bytes, WriteByteCharacter(bytes, codePoint));
}

}  // namespace StringEncryption::Utf8
