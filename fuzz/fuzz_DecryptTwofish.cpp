#include "AuthenticatedFuzz.h"
#include "platform/crypto/Crypto.h"

namespace {

// TwoFish's tag: HMAC-SHA-256 keyed with salt ‖ IV ‖ masked text over the second half
// of SHA-512(key).
std::string Seal(std::string_view body, std::string_view key) {
  const std::string macKey = Crypto::Digest(key, Crypto::DigestAlgorithm::SHA512).substr(32);
  return std::string(body) + Crypto::Hmac(body, macKey, Crypto::DigestAlgorithm::SHA256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AuthenticatedFuzz::Target target{StringEncryption::EncryptTwofish,
                                                StringEncryption::DecryptTwofish, 32, Seal};
  return AuthenticatedFuzz::Run(target, data, size);
}
