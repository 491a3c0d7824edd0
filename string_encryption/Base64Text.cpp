/*
 * Passes Base64 encoding, with a caller-chosen line width, and decoding straight through to the
 * platform routines.
 */
#include "platform/base64/Base64.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

std::string EncodeBase64String(std::string_view text, std::int64_t lineWidth) {
  return Base64::Encode(text, lineWidth);
}

std::string DecodeBase64String(std::string_view text) {
  return Base64::Decode(text);
}

}  // namespace StringEncryption
