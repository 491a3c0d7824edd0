#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace {

StringEncryption::KeyPairDictionary gPair;
std::string gCipherText;

}  // namespace

// One key pair for the whole run keeps every input fast.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPair = StringEncryption::GenerateRSAKeyPair2048();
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
