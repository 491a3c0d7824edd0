#include <algorithm>
#include <cstddef>
#include <exception>

#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "platform/random/SharedRandom.h"
#include "string_encryption/StringEncryption.h"

// Both ciphers write the same envelope: Base64 of a 16-byte IV followed by the CBC
// output. Nothing in it names the cipher or reveals a wrong key.
namespace StringEncryption {
namespace {

constexpr std::size_t kIvSize = 16;

void CheckAesKey(std::string_view key) {
  if (key.size() != Crypto::kAesKeySize) {
    throw InvalidArgumentException("key must be 32 bytes (256-bit).");
  }
}

// The Base64 text of the IV followed by the cipher output, made without first
// joining the two into one more copy of a long text: 57 bytes make exactly one line
// of 76 characters, so pieces that start on a line boundary encode on their own.
std::string EnvelopeText(std::string_view iv, std::string_view cipher) {
  constexpr auto kLineBytes = static_cast<std::size_t>(kEnvelopeLineWidth / 4 * 3);
  constexpr std::size_t kPieceBytes = kLineBytes * 1024;
  const std::size_t head = std::min(kLineBytes - iv.size(), cipher.size());
  std::string firstLine(iv);
  firstLine.append(cipher.substr(0, head));
  std::string text = Base64::Encode(firstLine, kEnvelopeLineWidth);
  const std::size_t size = iv.size() + cipher.size();
  const std::size_t lines = (size + kLineBytes - 1) / kLineBytes;
  text.reserve((size + 2) / 3 * 4 + (lines - 1) * Base64::kLineBreak.size());
  for (std::size_t pos = head; pos < cipher.size(); pos += kPieceBytes) {
    text.append(Base64::kLineBreak);
    text.append(Base64::Encode(cipher.substr(pos, kPieceBytes), kEnvelopeLineWidth));
  }
  return text;
}

// Blowfish's IV comes from the shared generator, one draw per byte, byte 0 first.
std::string SharedRandomIv() {
  std::string iv(kIvSize, '\0');
  for (char& byte : iv) byte = static_cast<char>(SharedRandom::Instance().InRange(0, 255));
  return iv;
}

}  // namespace

std::string EncryptAES256(std::string_view text, std::string_view key) {
  CheckAesKey(key);
  const std::string iv = Crypto::RandomBytes(kIvSize);
  return EnvelopeText(iv, Crypto::AESEncrypt(key, text, Crypto::BlockMode::CBC, iv));
}

std::string DecryptAES256(std::string_view envelope, std::string_view key) {
  CheckAesKey(key);
  const std::string bytes = Base64::Decode(envelope);
  if (bytes.size() < kIvSize) throw InvalidArgumentException("cipher text too short.");
  const std::string_view view(bytes);
  return Crypto::AESDecrypt(key, view.substr(kIvSize), Crypto::BlockMode::CBC,
                            view.substr(0, kIvSize));
}

std::string EncryptBlowfishCBC(std::string_view text, std::string_view key) {
  const std::string iv = SharedRandomIv();
  return EnvelopeText(iv, Crypto::BlowfishEncrypt(key, text, Crypto::BlockMode::CBC, iv));
}

std::string DecryptBlowfishCBC(std::string_view envelope, std::string_view key) {
  // This routine answers every failure, whatever raised it, with the empty text.
  try {
    const std::string bytes = Base64::Decode(envelope);
    if (bytes.size() < kIvSize) return {};
    const std::string_view view(bytes);
    return Crypto::BlowfishDecrypt(key, view.substr(kIvSize), Crypto::BlockMode::CBC,
                                   view.substr(0, kIvSize));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace StringEncryption
