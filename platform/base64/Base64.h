#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Base64 service: RFC 4648's standard alphabet with '=' padding.
namespace Base64 {

// The line break written between lines of the encoded text.
inline constexpr std::string_view kLineBreak = "\r\n";

// Encodes the bytes of data. A lineWidth of 0 (or below) gives one line; a width N
// gives lines of N characters joined by CRLF, with no break after the last line.
std::string Encode(std::string_view data, std::int64_t lineWidth);

// The length of the text that Encode gives for size bytes.
std::size_t EncodedLength(std::size_t size, std::int64_t lineWidth);

// Encode in place, for callers that lay their bytes out in the text's own buffer: the
// size bytes stand at the end of text's EncodedLength(size, lineWidth) characters and
// are replaced by their Base64 text. The width must be 0 (or below) or a multiple of 4.
void EncodeInPlace(char* text, std::size_t size, std::int64_t lineWidth);

// Decodes Base64 text to its bytes. CR, LF, space and tab are skipped wherever they
// stand; any other character outside the alphabet, '=' anywhere but at the end, or
// a count of characters that is not a multiple of four raises a RuntimeException.
std::string Decode(std::string_view text);

}  // namespace Base64
