/*
 * Makes 2048-bit RSA key pairs as a two-entry map, and encrypts and decrypts with them, carrying
 * cipher text as Base64 in envelope lines.
 */
#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

// Stops the build if the platform default size ever differs from the 2048 bits this routine's name
// promises.
static_assert(Crypto::kRsaDefaultBits == 2048, "GenerateRSAKeyPair2048 makes 2048-bit pairs");

KeyPairDictionary GenerateRSAKeyPair2048() {
  Crypto::RsaKeyPair keys;
  // Any generation failure is thrown again with one fixed message in place of the platform's own.
  try {
    keys = Crypto::RSAGenerateKeyPair(Crypto::kRsaDefaultBits);
  } catch (const RuntimeException&) {
    // The program reports every failure of the generation in the same words.
    throw RuntimeException("RSA key-pair generation failed.");
  }
  KeyPairDictionary pair;
  pair.emplace(kPrivateKeyEntry, std::move(keys.privateKey));
  pair.emplace(kPublicKeyEntry, std::move(keys.publicKey));
  return pair;
}

std::string RSAEncryptString(std::string_view text, std::string_view publicKey) {
  return Base64::Encode(Crypto::RSAEncrypt(text, publicKey), kEnvelopeLineWidth);
}

// Reverses RSAEncryptString: the Base64 text is decoded to cipher bytes, which are then decrypted
// with the private key.
std::string RSADecryptString(std::string_view cipherText, std::string_view privateKey) {
  return Crypto::RSADecrypt(Base64::Decode(cipherText), privateKey);
}

}  // namespace StringEncryption
