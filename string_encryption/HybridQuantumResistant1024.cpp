// "Hybrid Quantum Resistant 1024": two AES-256-CBC layers under one 32-byte IV (the
// AES service uses its first 16 bytes), HMAC-SHA-512 over the outer cipher text.
//
// Envelope: IV (32) ‖ outer cipher text (n) ‖ tag (64); the tag covers the outer
// cipher text only, not the IV.
#include "platform/crypto/Crypto.h"
#include "string_encryption/AuthenticatedScheme.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {
namespace {

using namespace Authenticated;
using Crypto::BlockMode;
using Crypto::DigestAlgorithm;

constexpr std::size_t kMinimumKeyBytes = 128;
constexpr std::size_t kIvSize = 32;
constexpr std::size_t kTagSize = 64;
constexpr const char* kKeyMessage =
    "key must be at least 128 bytes (1024-bit) for quantum resistance.";
constexpr const char* kTooShortMessage = "cipher text too short.";

// FirstKeyDigest = SHA-512(key), SecondKeyDigest = SHA-512(key ‖ FirstKeyDigest). The
// second half of the first digest is not used.
struct Keys {
  explicit Keys(std::string_view key)
      : first(SecretDigest({key}, DigestAlgorithm::SHA512)),
        second(SecretDigest({key, first.View()}, DigestAlgorithm::SHA512)) {}
  std::string_view InnerCipherKey() const { return first.View(0, 32); }
  std::string_view OuterCipherKey() const { return second.View(0, 32); }
  std::string_view MacKey() const { return second.View(32, 32); }
  SecretBytes first;
  SecretBytes second;
};

}  // namespace

std::string EncryptHybridQuantumResistant1024(std::string_view text, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  // The outer layer takes in the inner one, which is longer than the text; both are
  // refused before the envelope is set aside.
  Crypto::CheckCipherInput(text.size());
  const std::size_t innerSize = Crypto::CbcPaddedSize(text.size(), Crypto::kAesBlockSize);
  Crypto::CheckCipherInput(innerSize);
  const Keys keys(key);
  const std::size_t outerSize = Crypto::CbcPaddedSize(innerSize, Crypto::kAesBlockSize);
  Envelope::EncodedText envelope(kIvSize + outerSize + kTagSize);
  unsigned char* bytes = envelope.Bytes();
  Crypto::RandomBytesInto(bytes, kIvSize);
  const std::string_view iv = envelope.View(0, kIvSize);
  // The outer layer encrypts the inner one where it stands.
  Crypto::AESEncryptInto(keys.InnerCipherKey(), text, BlockMode::CBC, iv, bytes + kIvSize);
  Crypto::AESEncryptInto(keys.OuterCipherKey(), envelope.View(kIvSize, innerSize), BlockMode::CBC,
                         iv, bytes + kIvSize);
  return SealEnvelope(envelope, kIvSize, keys.MacKey(), DigestAlgorithm::SHA512);
}

std::string DecryptHybridQuantumResistant1024(std::string_view envelopeText, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  const Keys keys(key);
  std::string envelope = DecodeEnvelope(envelopeText, kIvSize + kTagSize, kTooShortMessage);
  const auto [body, tag] = SplitTag(envelope, kTagSize);
  const std::string_view iv = body.substr(0, kIvSize);
  const std::string_view outer = body.substr(kIvSize);
  CheckTag(outer, keys.MacKey(), tag, DigestAlgorithm::SHA512);
  // Both layers are decrypted where the outer one stands.
  unsigned char* layers = Envelope::Bytes(envelope) + kIvSize;
  const std::size_t innerSize =
      Crypto::AESDecryptInto(keys.OuterCipherKey(), outer, BlockMode::CBC, iv, layers);
  const std::string_view inner(reinterpret_cast<const char*>(layers), innerSize);
  const std::size_t size =
      Crypto::AESDecryptInto(keys.InnerCipherKey(), inner, BlockMode::CBC, iv, layers);
  return Envelope::TakeFront(std::move(envelope), kIvSize, size);
}

}  // namespace StringEncryption
