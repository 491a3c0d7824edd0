#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {
namespace {

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

}  // namespace

std::string EncodeHash256(std::string_view text) {
  return Crypto::Digest(text, Crypto::DigestAlgorithm::SHA256);
}

std::string EncodeHash512(std::string_view text) {
  return Crypto::Digest(text, Crypto::DigestAlgorithm::SHA512);
}

std::string SHA256Hash(std::string_view text) {
  return LowerHex(Crypto::Digest(text, Crypto::DigestAlgorithm::SHA256));
}

std::string SHA3_256Hash(std::string_view text) {
  return LowerHex(Crypto::Digest(text, Crypto::DigestAlgorithm::SHA3_256));
}

}  // namespace StringEncryption
