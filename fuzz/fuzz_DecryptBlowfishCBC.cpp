#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/random/SharedRandom.h"
#include "string_encryption/StringEncryption.h"

// Byte 0 picks the key: below 64 the next (byte 0) bytes, key sizes the cipher
// refuses included; otherwise the fixed 32-byte key. The rest is the envelope text.
// The routine never raises: any exception escaping it ends the run. A text that
// comes back encrypts to the same envelope bytes under the same IV.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view key = "k3Y!fR9@Lw2#Qz7$Mn5%Tb8^Hx4&Vc6*";
  if (data[0] < 64) {
    const std::size_t keySize = std::min<std::size_t>(data[0], input.size());
    key = input.substr(0, keySize);
    input.remove_prefix(keySize);
  }
  const std::string text = StringEncryption::DecryptBlowfishCBC(input, key);
  if (text.empty()) return 0;
  const std::string bytes = StringEncryption::DecodeBase64String(input);
  std::size_t next = 0;
  SharedRandom::ScopedOverride sameIv([&](std::int64_t, std::int64_t) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[next++ % 16]));
  });
  if (StringEncryption::DecodeBase64String(StringEncryption::EncryptBlowfishCBC(text, key)) !=
      bytes) {
    __builtin_trap();
  }
  return 0;
}
