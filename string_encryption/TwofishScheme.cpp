// The method labelled "TwoFish": AES-256-CBC whose output is masked with a SHA-256
// seed and authenticated with HMAC-SHA-256. No Twofish cipher is involved.
//
// Envelope: salt (16) ‖ IV (16) ‖ masked cipher text (n) ‖ tag (32); the tag covers
// everything before it.
#include <cstdint>
#include <cstring>

#include "platform/crypto/Crypto.h"
#include "string_encryption/AuthenticatedScheme.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {
namespace {

using namespace Authenticated;
using Crypto::BlockMode;
using Crypto::DigestAlgorithm;

constexpr std::size_t kMinimumKeyBytes = 32;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kTagSize = 32;
constexpr std::size_t kMaskedOffset = kSaltSize + kIvSize;
constexpr std::size_t kSeedSize = 32;
constexpr const char* kKeyMessage = "Key must be at least 32 bytes (256 bits) for strong security.";
constexpr const char* kTooShortMessage = "Encrypted data is too short.";

// KeyDigest = SHA-512 of the key: CipherKey is its first half, MacKey its second.
struct Keys {
  explicit Keys(std::string_view key) : digest(SecretDigest({key}, DigestAlgorithm::SHA512)) {}
  std::string_view CipherKey() const { return digest.View(0, 32); }
  std::string_view MacKey() const { return digest.View(32, 32); }
  SecretBytes digest;
};

// XORs the bytes with SHA-256(CipherKey ‖ salt) repeated; the same call masks and
// unmasks. Whole 32-byte stretches go eight bytes at a time.
void ApplyMask(char* bytes, std::size_t size, std::string_view cipherKey, std::string_view salt) {
  SecretBytes seed = SecretDigest({cipherKey, salt}, DigestAlgorithm::SHA256);
  constexpr std::size_t kWords = kSeedSize / sizeof(std::uint64_t);
  std::uint64_t words[kWords];
  std::memcpy(words, seed.Data(), kSeedSize);
  std::size_t i = 0;
  for (; i + kSeedSize <= size; i += kSeedSize) {
    for (std::size_t w = 0; w < kWords; ++w) {
      std::uint64_t x;
      std::memcpy(&x, bytes + i + w * sizeof x, sizeof x);
      x ^= words[w];
      std::memcpy(bytes + i + w * sizeof x, &x, sizeof x);
    }
  }
  for (; i < size; ++i) bytes[i] = static_cast<char>(bytes[i] ^ seed.Data()[i % kSeedSize]);
  Crypto::Wipe(words, sizeof words);
}

}  // namespace

std::string EncryptTwofish(std::string_view text, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  // Refused before the envelope, which is larger than the text, is set aside.
  Crypto::CheckCipherInput(text.size());
  const Keys keys(key);
  const std::size_t cipherSize = Crypto::CbcPaddedSize(text.size(), Crypto::kAesBlockSize);
  Envelope::EncodedText envelope(kMaskedOffset + cipherSize + kTagSize);
  unsigned char* bytes = envelope.Bytes();
  // The IV is drawn first and the salt second, but the salt is stored first.
  Crypto::RandomBytesInto(bytes + kSaltSize, kIvSize);
  Crypto::RandomBytesInto(bytes, kSaltSize);
  Crypto::AESEncryptInto(keys.CipherKey(), text, BlockMode::CBC, envelope.View(kSaltSize, kIvSize),
                         bytes + kMaskedOffset);
  ApplyMask(reinterpret_cast<char*>(bytes + kMaskedOffset), cipherSize, keys.CipherKey(),
            envelope.View(0, kSaltSize));
  return SealEnvelope(envelope, 0, keys.MacKey(), DigestAlgorithm::SHA256);
}

std::string DecryptTwofish(std::string_view envelopeText, std::string_view key) {
  RequireKeyLength(key, kMinimumKeyBytes, kKeyMessage);
  const Keys keys(key);
  std::string envelope =
      DecodeEnvelope(envelopeText, kSaltSize + kIvSize + kTagSize, kTooShortMessage);
  const auto [body, tag] = SplitTag(envelope, kTagSize);
  CheckTag(body, keys.MacKey(), tag, DigestAlgorithm::SHA256);

  const std::string_view salt = body.substr(0, kSaltSize);
  const std::string_view iv = body.substr(kSaltSize, kIvSize);
  const std::size_t maskedSize = body.size() - kMaskedOffset;
  ApplyMask(envelope.data() + kMaskedOffset, maskedSize, keys.CipherKey(), salt);
  const std::size_t size =
      Crypto::AESDecryptInto(keys.CipherKey(), body.substr(kMaskedOffset), BlockMode::CBC, iv,
                             Envelope::Bytes(envelope) + kMaskedOffset);
  return Envelope::TakeFront(std::move(envelope), kMaskedOffset, size);
}

}  // namespace StringEncryption
