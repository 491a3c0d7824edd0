#pragma once

#include <string_view>

#include "string_encryption/AuthenticatedScheme.h"

namespace StringEncryption::Authenticated {

inline constexpr int kStretchingRounds = 10'000;

// h = the key's bytes; then kStretchingRounds times h = SHA-512(h ‖ salt). Returns the
// last h, 64 bytes.
SecretBytes StretchKey(std::string_view key, std::string_view salt);

}  // namespace StringEncryption::Authenticated
