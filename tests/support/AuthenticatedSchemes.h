#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

// The three authenticated schemes as the tests see them: their routines and the
// layout figures of their envelopes.
namespace AuthenticatedSchemes {

struct Scheme {
  const char* name;
  std::string (*encrypt)(std::string_view text, std::string_view key);
  std::string (*decrypt)(std::string_view envelope, std::string_view key);
  std::size_t keyBound;
  const char* keyMessage;
  const char* tooShortMessage;
  std::size_t fixedSize;    // envelope bytes besides the cipher text
  std::size_t coveredFrom;  // the tag covers the bytes from here up to the tag
  std::size_t tagSize;
  std::size_t hmacBlockSize;  // the block of the HMAC's hash
  int aesLayers;
  std::vector<std::size_t> drawSizes;  // secure random draws of one encryption, in order
};

inline const Scheme kTwofish{
    .name = "twofish",
    .encrypt = StringEncryption::EncryptTwofish,
    .decrypt = StringEncryption::DecryptTwofish,
    .keyBound = 32,
    .keyMessage = "Key must be at least 32 bytes (256 bits) for strong security.",
    .tooShortMessage = "Encrypted data is too short.",
    .fixedSize = 64,
    .coveredFrom = 0,
    .tagSize = 32,
    .hmacBlockSize = 64,
    .aesLayers = 1,
    .drawSizes = {16, 16},
};
inline const Scheme kQuantumResistant512{
    .name = "qr512",
    .encrypt = StringEncryption::EncryptQuantumResistant512,
    .decrypt = StringEncryption::DecryptQuantumResistant512,
    .keyBound = 64,
    .keyMessage = "key must be at least 64 bytes (512-bit) for improved quantum resistance.",
    .tooShortMessage = "cipher text too short.",
    .fixedSize = 112,
    .coveredFrom = 0,
    .tagSize = 64,
    .hmacBlockSize = 128,
    .aesLayers = 1,
    .drawSizes = {32, 16},
};
inline const Scheme kHybrid1024{
    .name = "hybrid1024",
    .encrypt = StringEncryption::EncryptHybridQuantumResistant1024,
    .decrypt = StringEncryption::DecryptHybridQuantumResistant1024,
    .keyBound = 128,
    .keyMessage = "key must be at least 128 bytes (1024-bit) for quantum resistance.",
    .tooShortMessage = "cipher text too short.",
    .fixedSize = 96,
    .coveredFrom = 32,
    .tagSize = 64,
    .hmacBlockSize = 128,
    .aesLayers = 2,
    .drawSizes = {32},
};
// Names the scheme in test failures.
inline void PrintTo(const Scheme& scheme, std::ostream* out) {
  *out << scheme.name;
}

inline const Scheme kSchemes[] = {kTwofish, kQuantumResistant512, kHybrid1024};

inline const char* kAuthenticationFailed =
    "Authentication failed: data may be corrupted or tampered with.";

// The length of the AES-256-CBC output (PKCS#7) of n bytes after the given number of layers.
inline std::size_t CipherSize(std::size_t n, int layers) {
  for (int i = 0; i < layers; ++i) n = (n / 16 + 1) * 16;
  return n;
}

inline std::string Decoded(const std::string& envelopeText) {
  return StringEncryption::DecodeBase64String(envelopeText);
}

inline std::string Encoded(const std::string& envelope) {
  return StringEncryption::EncodeBase64String(envelope, StringEncryption::kEnvelopeLineWidth);
}

// What a decryption ends in: the bytes it returns, or the message of the error it raises.
struct Outcome {
  bool ok;
  std::string value;
};
inline Outcome DecryptOutcome(const Scheme& scheme, const std::string& envelopeText,
                              std::string_view key) {
  try {
    return {true, scheme.decrypt(envelopeText, key)};
  } catch (const RuntimeException& e) {
    return {false, e.what()};
  }
}

// Hands out the given bytes in order in place of the secure random source, and notes
// the size of every draw.
class FixedDraws {
 public:
  explicit FixedDraws(std::string bytes)
      : bytes_(std::move(bytes)), source_([this](unsigned char* out, std::size_t count) {
          if (count > bytes_.size() - used_)
            throw std::runtime_error("more random bytes drawn than fixed");
          bytes_.copy(reinterpret_cast<char*>(out), count, used_);
          used_ += count;
          sizes_.push_back(count);
        }) {}

  const std::vector<std::size_t>& Sizes() const { return sizes_; }
  std::size_t Left() const { return bytes_.size() - used_; }

 private:
  std::string bytes_;
  std::size_t used_ = 0;
  std::vector<std::size_t> sizes_;
  Crypto::ScopedRandomSource source_;
};

}  // namespace AuthenticatedSchemes
