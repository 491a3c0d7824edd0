#include "string_encryption/KeyStretching.h"

#include <cstring>

namespace StringEncryption::Authenticated {

SecretBytes StretchKey(std::string_view key, std::string_view salt) {
  constexpr std::size_t kDigestSize = 64;
  // One context serves every round. The running value and the salt sit side by side,
  // so each round after the first hashes one buffer and writes over its front.
  Crypto::Hasher hasher(Crypto::DigestAlgorithm::SHA512);
  SecretBytes block(kDigestSize + salt.size());
  if (!salt.empty()) std::memcpy(block.Data() + kDigestSize, salt.data(), salt.size());
  hasher.Update(key);
  hasher.Update(salt);
  hasher.Final(block.Data());
  for (int round = 1; round < kStretchingRounds; ++round) {
    hasher.Reset();
    hasher.Update(block.Data(), block.Size());
    hasher.Final(block.Data());
  }
  SecretBytes stretched(kDigestSize);
  std::memcpy(stretched.Data(), block.Data(), kDigestSize);
  return stretched;
}

}  // namespace StringEncryption::Authenticated
