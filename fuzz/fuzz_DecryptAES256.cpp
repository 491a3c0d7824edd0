#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

// Byte 0 picks the key: below 0x80 the fixed 32-byte key, otherwise the next
// (byte 0 & 0x3f) bytes. The rest is the envelope text. Every input either
// decrypts, and then encrypts back to the same envelope bytes under the same IV,
// or raises one of the program's error kinds; a key of the wrong size is always
// the error reported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view key = "Zq8#mV2!pL4@xR7$tN1%wB5^yC9&hJ3*";
  if (data[0] >= 0x80) {
    const std::size_t keySize = std::min<std::size_t>(data[0] & 0x3f, input.size());
    key = input.substr(0, keySize);
    input.remove_prefix(keySize);
  }
  std::string text;
  try {
    text = StringEncryption::DecryptAES256(input, key);
  } catch (const InvalidArgumentException& e) {
    const bool keyReported = std::strcmp(e.what(), "key must be 32 bytes (256-bit).") == 0;
    if (keyReported != (key.size() != 32)) __builtin_trap();
    return 0;
  } catch (const RuntimeException&) {
    if (key.size() != 32) __builtin_trap();
    return 0;
  }
  if (key.size() != 32) __builtin_trap();
  const std::string bytes = StringEncryption::DecodeBase64String(input);
  Crypto::ScopedRandomSource sameIv([&](unsigned char* out, std::size_t count) {
    std::memcpy(out, bytes.data(), std::min<std::size_t>(count, 16));
  });
  if (StringEncryption::DecodeBase64String(StringEncryption::EncryptAES256(text, key)) != bytes) {
    __builtin_trap();
  }
  return 0;
}
