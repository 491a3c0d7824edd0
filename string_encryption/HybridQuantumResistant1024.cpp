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
  const Keys keys(key);
  const std::string iv = Crypto::RandomBytes(kIvSize);
  const std::string inner = Crypto::AESEncrypt(keys.InnerCipherKey(), text, BlockMode::CBC, iv);
  const std::string outer = Crypto::AESEncrypt(keys.OuterCipherKey(), inner, BlockMode::CBC, iv);

  std::string envelope;
  envelope.reserve(kIvSize + outer.size() + kTagSize);
  envelope += iv;
  envelope += outer;
  return SealEnvelope(std::move(envelope), kIvSize, keys.MacKey(), DigestAlgorithm::SHA512);
}

std::string DecryptHybridQuantumResistant1024(std::string_view envelopeText, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  const Keys keys(key);
  const std::string envelope = DecodeEnvelope(envelopeText, kIvSize + kTagSize, kTooShortMessage);
  const auto [body, tag] = SplitTag(envelope, kTagSize);
  const std::string_view iv = body.substr(0, kIvSize);
  const std::string_view outer = body.substr(kIvSize);
  CheckTag(outer, keys.MacKey(), tag, DigestAlgorithm::SHA512);
  const std::string inner = Crypto::AESDecrypt(keys.OuterCipherKey(), outer, BlockMode::CBC, iv);
  return Crypto::AESDecrypt(keys.InnerCipherKey(), inner, BlockMode::CBC, iv);
}

}  // namespace StringEncryption
