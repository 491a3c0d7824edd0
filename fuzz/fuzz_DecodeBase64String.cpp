#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

// Any text either decodes, and then encodes back to the same bytes, or is refused
// with the service's error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  try {
    bytes = StringEncryption::DecodeBase64String(text);
  } catch (const RuntimeException&) {
    return 0;
  }
  for (std::int64_t width : {0, 76}) {
    if (StringEncryption::DecodeBase64String(StringEncryption::EncodeBase64String(bytes, width)) !=
        bytes)
      __builtin_trap();
  }
  return 0;
}
