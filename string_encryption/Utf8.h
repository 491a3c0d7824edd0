#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reading a text by characters. A text is UTF-8, but any byte string must be
// readable without loss: a byte that does not belong to a well-formed UTF-8
// sequence is one character whose code point is the byte's value (0 to 255).
namespace StringEncryption::Utf8 {

// The code point of the character that starts at text[position]; moves position
// past it. position must be below text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& position);

// Appends the character of a code point from 0 to 255 as UTF-8 (one byte up to
// 0x7F, two above); code point 0 is a NUL byte.
inline void AppendByteCharacter(std::string& out, std::uint8_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace StringEncryption::Utf8
