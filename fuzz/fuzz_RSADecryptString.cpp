#include <openssl/bio.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace {

StringEncryption::KeyPairDictionary gPair;
std::string gCipherText;

// The public key text of a private key text, as the key window would show it.
std::string PublicKeyOf(const std::string& privateKey) {
  std::unique_ptr<BIO, decltype(&BIO_free)> in(
      BIO_new_mem_buf(privateKey.data(), static_cast<int>(privateKey.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
  if (!key || !out || PEM_write_bio_PUBKEY(out.get(), key.get()) != 1) __builtin_trap();
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

// One fixed key pair for the whole run keeps every input fast, and lets the seeds
// in fuzz/corpus hold real cipher texts under it: the published Wycheproof
// RSA-OAEP-2048 key.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(ZELMORA_FUZZ_RSA_PRIVATE_KEY, std::ios::binary);
  std::string privateKey((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (privateKey.empty()) __builtin_trap();
  gPair.emplace(StringEncryption::kPublicKeyEntry, PublicKeyOf(privateKey));
  gPair.emplace(StringEncryption::kPrivateKeyEntry, std::move(privateKey));
  gCipherText = StringEncryption::RSAEncryptString("a known text", gPair.at("Public"));
  return 0;
}

// Byte 0 modulo 3 picks what the rest is: 0, a cipher text for the pair's private
// key; 1, a private-key text for a known cipher text; 2, a text that must come
// back unchanged through RSAEncryptString and RSADecryptString. Only the
// program's error kinds may come out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0:
        StringEncryption::RSADecryptString(input, gPair.at("Private"));
        break;
      case 1:
        StringEncryption::RSADecryptString(gCipherText, input);
        break;
      default: {
        const std::string_view text = input.substr(0, 600);
        const std::string cipherText = StringEncryption::RSAEncryptString(text, gPair.at("Public"));
        if (StringEncryption::RSADecryptString(cipherText, gPair.at("Private")) != text) {
          __builtin_trap();
        }
      }
    }
  } catch (const RuntimeException&) {
  }
  return 0;
}
