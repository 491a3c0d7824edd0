#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

KeyPairDictionary GenerateRSAKeyPair2048() {
  std::string privateKey;
  std::string publicKey;
  if (!Crypto::RSAGenerateKeyPair(2048, privateKey, publicKey)) {
    throw RuntimeException("RSA key-pair generation failed.");
  }
  KeyPairDictionary pair;
  pair.emplace(kPrivateKeyEntry, std::move(privateKey));
  pair.emplace(kPublicKeyEntry, std::move(publicKey));
  return pair;
}

std::string RSAEncryptString(std::string_view text, std::string_view publicKey) {
  return Base64::Encode(Crypto::RSAEncrypt(text, publicKey), kEnvelopeLineWidth);
}

std::string RSADecryptString(std::string_view cipherText, std::string_view privateKey) {
  return Crypto::RSADecrypt(Base64::Decode(cipherText), privateKey);
}

}  // namespace StringEncryption
