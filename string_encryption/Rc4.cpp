#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"
#include "string_encryption/Utf8.h"

namespace StringEncryption {

namespace {

// The key schedule runs over 256 positions, so later key characters never count.
constexpr std::size_t kKeyScheduleLength = 256;
constexpr std::size_t kStateSize = 256;

}  // namespace

std::string RC4(std::string_view text, std::string_view key) {
  // The key bytes and the state, wiped however the call ends.
  Crypto::SecretBytes secret(kKeyScheduleLength + kStateSize);
  std::uint8_t* const keyBytes = secret.Data();
  std::uint8_t* const s = keyBytes + kKeyScheduleLength;
  // Only the low 8 bits of a key character's code point count. The empty key
  // counts as the one character U+0000.
  std::size_t keyLength = 0;
  for (std::size_t position = 0; position < key.size() && keyLength < kKeyScheduleLength;) {
    keyBytes[keyLength++] = static_cast<std::uint8_t>(Utf8::NextCodePoint(key, position));
  }
  if (keyLength == 0) keyLength = 1;

  for (std::size_t n = 0; n < kStateSize; ++n) s[n] = static_cast<std::uint8_t>(n);
  std::uint8_t j = 0;
  for (std::size_t i = 0, p = 0; i < kStateSize; ++i, p = (p + 1 == keyLength) ? 0 : p + 1) {
    j = static_cast<std::uint8_t>(j + s[i] + keyBytes[p]);
    std::swap(s[i], s[j]);
  }

  // One output character per input character, two UTF-8 bytes at most each.
  std::string out(2 * text.size(), '\0');
  char* const output = out.data();
  std::size_t written = 0;
  std::uint8_t i = 0;
  j = 0;
  for (std::size_t position = 0; position < text.size();) {
    const auto low = static_cast<std::uint8_t>(Utf8::NextCodePoint(text, position));
    i = static_cast<std::uint8_t>(i + 1);
    j = static_cast<std::uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    const std::uint8_t keystream = s[static_cast<std::uint8_t>(s[i] + s[j])];
    written +=
        Utf8::WriteByteCharacter(output + written, static_cast<std::uint8_t>(low ^ keystream));
  }
  out.resize(written);
  return out;
}

}  // namespace StringEncryption
