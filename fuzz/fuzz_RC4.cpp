#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "string_encryption/StringEncryption.h"
#include "string_encryption/Utf8.h"

namespace Utf8 = StringEncryption::Utf8;

// The first two bytes choose how many of the rest form the key; the others are the
// text. RC4 gives one character from U+0000 to U+00FF per text character, written
// as well-formed UTF-8, and applying it again with the same key gives back each
// character's low 8 bits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t keySize = ((std::size_t{data[0]} << 8) | data[1]) % (size - 1);
  const std::string_view key(reinterpret_cast<const char*>(data) + 2, keySize);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2 + keySize,
                              size - 2 - keySize);

  std::string lowBits;
  std::size_t characters = 0;
  for (std::size_t position = 0; position < text.size(); ++characters) {
    const char32_t codePoint = Utf8::NextCodePoint(text, position);
    Utf8::AppendByteCharacter(lowBits, static_cast<std::uint8_t>(codePoint));
  }

  const std::string out = StringEncryption::RC4(text, key);
  std::string rewritten;
  std::size_t outCharacters = 0;
  for (std::size_t position = 0; position < out.size(); ++outCharacters) {
    const char32_t codePoint = Utf8::NextCodePoint(out, position);
    if (codePoint > 0xFF) __builtin_trap();
    Utf8::AppendByteCharacter(rewritten, static_cast<std::uint8_t>(codePoint));
  }
  if (rewritten != out || outCharacters != characters) __builtin_trap();

  const std::string back = StringEncryption::RC4(out, key);
  // For UTF-8 text up to U+00FF, lowBits is the text itself.
  if (back != lowBits) __builtin_trap();
  return 0;
}
