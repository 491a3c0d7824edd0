/*
 * Computes SHA-256, SHA-512 and SHA3-256 digests through the platform crypto service: the Encode
 * routines return the raw digest bytes, the Hash routines lower-case hexadecimal.
 */
#include "platform/crypto/Crypto.h"
#include "string_encryption/HexText.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

std::string EncodeHash256(std::string_view text) {
  return Crypto::Digest(text, Crypto::DigestAlgorithm::SHA256);
}

std::string EncodeHash512(std::string_view text) {
  return Crypto::Digest(text, Crypto::DigestAlgorithm::SHA512);
}

// HexText writes upper-case digits, so Lowered turns them into the lower-case form these results
// use.
std::string SHA256Hash(std::string_view text) {
  return HexText::Lowered(HexText::OfBytes(Crypto::Digest(text, Crypto::DigestAlgorithm::SHA256)));
}

std::string SHA3_256Hash(std::string_view text) {
  return HexText::Lowered(
      HexText::OfBytes(Crypto::Digest(text, Crypto::DigestAlgorithm::SHA3_256)));
}

}  // namespace StringEncryption
