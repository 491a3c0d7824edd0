#include <cstddef>
#include <cstring>
#include <exception>

#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "platform/random/SharedRandom.h"
#include "string_encryption/Envelope.h"
#include "string_encryption/StringEncryption.h"

// Both ciphers write the same envelope: Base64 of a 16-byte IV followed by the CBC
// output. Nothing in it names the cipher or reveals a wrong key.
namespace StringEncryption {
namespace {

constexpr std::size_t kIvSize = 16;

using CipherInto = std::size_t (*)(std::string_view, std::string_view, Crypto::BlockMode,
                                   std::string_view, unsigned char*);

void CheckAesKey(std::string_view key) {
  if (key.size() != Crypto::kAesKeySize) {
    throw InvalidArgumentException("key must be 32 bytes (256-bit).");
  }
}

// The IV and the cipher output are written straight into the envelope's text buffer.
std::string EncryptEnvelope(CipherInto cipher, std::size_t blockSize, std::string_view text,
                            std::string_view key, const unsigned char* iv) {
  // Refused before the buffer, which is larger than the text, is set aside.
  Crypto::CheckCipherInput(text.size());
  Envelope::EncodedText envelope(kIvSize + Crypto::CbcPaddedSize(text.size(), blockSize));
  std::memcpy(envelope.Bytes(), iv, kIvSize);
  cipher(key, text, Crypto::BlockMode::CBC, envelope.View(0, kIvSize), envelope.Bytes() + kIvSize);
  return std::move(envelope).Finish();
}

// The decoded envelope, which holds at least the IV, is decrypted in place behind
// the IV and becomes the result.
std::string DecryptEnvelope(CipherInto cipher, std::string bytes, std::string_view key) {
  const std::string_view view(bytes);
  const std::size_t size = cipher(key, view.substr(kIvSize), Crypto::BlockMode::CBC,
                                  view.substr(0, kIvSize), Envelope::Bytes(bytes) + kIvSize);
  return Envelope::TakeFront(std::move(bytes), kIvSize, size);
}

// Blowfish's IV comes from the shared generator, one draw per byte, byte 0 first.
void SharedRandomIv(unsigned char* iv) {
  for (std::size_t i = 0; i < kIvSize; ++i)
    iv[i] = static_cast<unsigned char>(SharedRandom::Instance().InRange(0, 255));
}

}  // namespace

std::string EncryptAES256(std::string_view text, std::string_view key) {
  CheckAesKey(key);
  unsigned char iv[kIvSize];
  Crypto::RandomBytesInto(iv, kIvSize);
  return EncryptEnvelope(Crypto::AESEncryptInto, Crypto::kAesBlockSize, text, key, iv);
}

std::string DecryptAES256(std::string_view envelope, std::string_view key) {
  CheckAesKey(key);
  std::string bytes = Base64::Decode(envelope);
  if (bytes.size() < kIvSize) throw InvalidArgumentException("cipher text too short.");
  return DecryptEnvelope(Crypto::AESDecryptInto, std::move(bytes), key);
}

std::string EncryptBlowfishCBC(std::string_view text, std::string_view key) {
  unsigned char iv[kIvSize];
  SharedRandomIv(iv);
  return EncryptEnvelope(Crypto::BlowfishEncryptInto, Crypto::kBlowfishBlockSize, text, key, iv);
}

std::string DecryptBlowfishCBC(std::string_view envelope, std::string_view key) {
  // This routine answers every failure, whatever raised it, with the empty text.
  try {
    std::string bytes = Base64::Decode(envelope);
    if (bytes.size() < kIvSize) return {};
    return DecryptEnvelope(Crypto::BlowfishDecryptInto, std::move(bytes), key);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace StringEncryption
