/*
 * Gives baseline work for the string encryption routines. Each row of kSchemes pairs a routine's
 * encrypt and decrypt functions with flags. EncryptFloor, FloorEnvelope and DecryptFloor read
 * those flags to call Crypto, key stretching and Base64 directly. The three share fixed keys, salt
 * and IVs, so their outputs repeat from call to call. Results that nothing uses pass through
 * benchmark::DoNotOptimize so that their work is still done.
 */
#pragma once

// The five envelope routines and, for each, its floor: the service calls that its
// work cannot avoid (the key stretching where there is one, the AES or Blowfish
// layers, the HMAC over the cipher text, the Base64 text), each the plain way.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/KeyStretching.h"
#include "string_encryption/StringEncryption.h"

namespace EnvelopeWork {

using Crypto::BlockMode;
using Crypto::DigestAlgorithm;

// Byte i is the low byte of i times a fixed multiplier, shifted right by 13, so any call with the
// same n gives the same text.
inline std::string Data(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 2654435761u >> 13);
  return s;
}

// Flags read by the floor functions. blowfish selects Blowfish over AES for every layer, and a
// layers value of 2 applies the cipher twice. stretches adds StretchKey, and authenticated adds an
// HMAC with digest mac.
struct Scheme {
  const char* name;
  std::string (*encrypt)(std::string_view, std::string_view);
  std::string (*decrypt)(std::string_view, std::string_view);
  std::size_t keySize;
  std::size_t ivSize;
  bool blowfish;
  int layers;
  bool stretches;
  bool authenticated;
  DigestAlgorithm mac;
};

// Of the five rows, only QuantumResistant512 stretches, and only HybridQuantumResistant1024 has
// two layers and a 32-byte IV. TwoFish lacks the blowfish flag, so its floor uses AES layers.
inline const Scheme kSchemes[] = {
    {"AES256", StringEncryption::EncryptAES256, StringEncryption::DecryptAES256, 32, 16, false, 1,
     false, false, DigestAlgorithm::SHA256},
    {"BlowfishCBC", StringEncryption::EncryptBlowfishCBC, StringEncryption::DecryptBlowfishCBC, 32,
     16, true, 1, false, false, DigestAlgorithm::SHA256},
    {"TwoFish", StringEncryption::EncryptTwofish, StringEncryption::DecryptTwofish, 32, 16, false,
     1, false, true, DigestAlgorithm::SHA256},
    {"QuantumResistant512", StringEncryption::EncryptQuantumResistant512,
     StringEncryption::DecryptQuantumResistant512, 64, 16, false, 1, true, true,
     DigestAlgorithm::SHA512},
    {"HybridQuantumResistant1024", StringEncryption::EncryptHybridQuantumResistant1024,
     StringEncryption::DecryptHybridQuantumResistant1024, 128, 32, false, 2, false, true,
     DigestAlgorithm::SHA512},
};

// These are fixed 32-byte values, so a floor's cipher text depends only on the scheme and the
// input.
inline const std::string kCipherKey(32, 'a'), kMacKey(32, 'm'), kSalt(32, 's');

inline std::string Iv(const Scheme& scheme) {
  return std::string(scheme.ivSize, 'i');
}

// CBC runs with the same key and the same IV on every call, so encrypting the same data twice
// gives the same bytes.
inline std::string Cipher(const Scheme& scheme, std::string_view data, bool encrypt) {
  if (scheme.blowfish) {
    return encrypt ? Crypto::BlowfishEncrypt(kCipherKey, data, BlockMode::CBC, Iv(scheme))
                   : Crypto::BlowfishDecrypt(kCipherKey, data, BlockMode::CBC, Iv(scheme));
  }
  return encrypt ? Crypto::AESEncrypt(kCipherKey, data, BlockMode::CBC, Iv(scheme))
                 : Crypto::AESDecrypt(kCipherKey, data, BlockMode::CBC, Iv(scheme));
}

inline void Stretch(const Scheme& scheme, std::string_view key) {
  if (scheme.stretches) {
    benchmark::DoNotOptimize(StringEncryption::Authenticated::StretchKey(key, kSalt).Data());
  }
}

// One encryption's floor; returns the Base64 text.
inline std::string EncryptFloor(const Scheme& scheme, std::string_view text, std::string_view key) {
  Stretch(scheme, key);
  std::string cipher = Cipher(scheme, text, true);
  if (scheme.layers == 2) cipher = Cipher(scheme, cipher, true);
  // The HMAC covers the last layer's output, which is the text that is then Base64-encoded.
  if (scheme.authenticated) benchmark::DoNotOptimize(Crypto::Hmac(cipher, kMacKey, scheme.mac));
  return Base64::Encode(cipher, StringEncryption::kEnvelopeLineWidth);
}

// The text that DecryptFloor takes: the floor's own cipher text of text.
inline std::string FloorEnvelope(const Scheme& scheme, std::string_view text) {
  // Applies the same layers as EncryptFloor but without stretching or the HMAC, so for one scheme
  // and text the result equals what EncryptFloor returns.
  std::string cipher = Cipher(scheme, text, true);
  if (scheme.layers == 2) cipher = Cipher(scheme, cipher, true);
  return Base64::Encode(cipher, StringEncryption::kEnvelopeLineWidth);
}

// One decryption's floor; returns the plain text.
inline std::string DecryptFloor(const Scheme& scheme, std::string_view envelopeText,
                                std::string_view key) {
  const std::string decoded = Base64::Decode(envelopeText);
  Stretch(scheme, key);
  // The HMAC runs on the decoded cipher text before any layer is removed, which reverses
  // EncryptFloor's order.
  if (scheme.authenticated) benchmark::DoNotOptimize(Crypto::Hmac(decoded, kMacKey, scheme.mac));
  std::string plain = Cipher(scheme, decoded, false);
  // With two layers, the outer encryption, applied last, is removed first; both layers use the
  // same key and IV.
  if (scheme.layers == 2) plain = Cipher(scheme, plain, false);
  return plain;
}

}  // namespace EnvelopeWork
