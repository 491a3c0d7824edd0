#include <algorithm>

#include "AuthenticatedFuzz.h"
#include "platform/crypto/Crypto.h"

namespace {

// The tag: HMAC-SHA-512 keyed with the outer cipher text (after the 32-byte IV) over
// the second half of SHA-512(key ‖ SHA-512(key)).
std::string Seal(std::string_view body, std::string_view key) {
  const std::string first = Crypto::Digest(key, Crypto::DigestAlgorithm::SHA512);
  const std::string macKey =
      Crypto::Digest(std::string(key) + first, Crypto::DigestAlgorithm::SHA512).substr(32);
  const std::string_view outer = body.substr(std::min<std::size_t>(32, body.size()));
  return std::string(body) + Crypto::Hmac(outer, macKey, Crypto::DigestAlgorithm::SHA512);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AuthenticatedFuzz::Target target{StringEncryption::EncryptHybridQuantumResistant1024,
                                                StringEncryption::DecryptHybridQuantumResistant1024,
                                                128, Seal};
  return AuthenticatedFuzz::Run(target, data, size);
}
