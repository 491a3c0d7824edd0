#include "AuthenticatedFuzz.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/KeyStretching.h"

namespace {

// The tag: HMAC-SHA-512 keyed with salt ‖ IV ‖ cipher text over the second half of
// the key stretched with the body's salt (its first 32 bytes).
std::string Seal(std::string_view body, std::string_view key) {
  const auto stretched = StringEncryption::Authenticated::StretchKey(key, body.substr(0, 32));
  return std::string(body) +
         Crypto::Hmac(body, stretched.View(32, 32), Crypto::DigestAlgorithm::SHA512);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AuthenticatedFuzz::Target target{StringEncryption::EncryptQuantumResistant512,
                                                StringEncryption::DecryptQuantumResistant512, 64,
                                                Seal};
  return AuthenticatedFuzz::Run(target, data, size);
}
