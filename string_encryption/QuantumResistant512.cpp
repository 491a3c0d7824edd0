// "Quantum Resistant 512": the key is stretched with a salt by 10,000 rounds of
// SHA-512; AES-256-CBC with HMAC-SHA-512.
//
// Envelope: salt (32) ‖ IV (16) ‖ cipher text (n) ‖ tag (64); the tag covers
// everything before it.
#include "platform/crypto/Crypto.h"
#include "string_encryption/AuthenticatedScheme.h"
#include "string_encryption/KeyStretching.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {
namespace {

using namespace Authenticated;
using Crypto::BlockMode;
using Crypto::DigestAlgorithm;

constexpr std::size_t kMinimumKeyBytes = 64;
constexpr std::size_t kSaltSize = 32;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kTagSize = 64;
constexpr std::size_t kCipherOffset = kSaltSize + kIvSize;
constexpr const char* kKeyMessage =
    "key must be at least 64 bytes (512-bit) for improved quantum resistance.";
constexpr const char* kTooShortMessage = "cipher text too short.";

// StretchedKey: CipherKey is its first half, MacKey its second.
std::string_view CipherKey(const SecretBytes& stretched) {
  return stretched.View(0, 32);
}
std::string_view MacKey(const SecretBytes& stretched) {
  return stretched.View(32, 32);
}

}  // namespace

std::string EncryptQuantumResistant512(std::string_view text, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  // Refused before the envelope, which is larger than the text, is set aside.
  Crypto::CheckCipherInput(text.size());
  const std::size_t cipherSize = Crypto::CbcPaddedSize(text.size(), Crypto::kAesBlockSize);
  Envelope::EncodedText envelope(kCipherOffset + cipherSize + kTagSize);
  unsigned char* bytes = envelope.Bytes();
  Crypto::RandomBytesInto(bytes, kSaltSize);
  const SecretBytes stretched = StretchKey(key, envelope.View(0, kSaltSize));
  Crypto::RandomBytesInto(bytes + kSaltSize, kIvSize);
  Crypto::AESEncryptInto(CipherKey(stretched), text, BlockMode::CBC,
                         envelope.View(kSaltSize, kIvSize), bytes + kCipherOffset);
  return SealEnvelope(envelope, 0, MacKey(stretched), DigestAlgorithm::SHA512);
}

std::string DecryptQuantumResistant512(std::string_view envelopeText, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  std::string envelope =
      DecodeEnvelope(envelopeText, kSaltSize + kIvSize + kTagSize, kTooShortMessage);
  const auto [body, tag] = SplitTag(envelope, kTagSize);
  const std::string_view salt = body.substr(0, kSaltSize);
  const std::string_view iv = body.substr(kSaltSize, kIvSize);
  // Stretching comes only after the length check, so a short input costs none.
  const SecretBytes stretched = StretchKey(key, salt);
  CheckTag(body, MacKey(stretched), tag, DigestAlgorithm::SHA512);
  const std::size_t size =
      Crypto::AESDecryptInto(CipherKey(stretched), body.substr(kCipherOffset), BlockMode::CBC, iv,
                             Envelope::Bytes(envelope) + kCipherOffset);
  return Envelope::TakeFront(std::move(envelope), kCipherOffset, size);
}

}  // namespace StringEncryption
