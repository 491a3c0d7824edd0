#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base64/Base64.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

// One driver for the three decrypting routines of the authenticated schemes. The
// first input byte picks what the rest is:
//   0  the envelope text, as a user would paste it;
//   1  the decoded envelope without its tag; the harness appends a tag that matches
//      under the key, so that decryption runs on bytes nobody encrypted;
//   2  a text, which must come back unchanged through encryption and decryption.
// Decryption may refuse its input only with the RuntimeException family.
namespace AuthenticatedFuzz {

struct Target {
  std::string (*encrypt)(std::string_view text, std::string_view key);
  std::string (*decrypt)(std::string_view envelope, std::string_view key);
  std::size_t keyBound;
  // The body followed by the tag that the scheme computes for it under key.
  std::string (*seal)(std::string_view body, std::string_view key);
};

// The key at the bound; the seeds in fuzz/corpus are made under it.
inline std::string Key(std::size_t bound) {
  std::string key;
  for (std::size_t i = 0; i < bound; ++i) key += static_cast<char>('A' + i % 26);
  return key;
}

inline int Run(const Target& target, const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string key = Key(target.keyBound);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
    case 1: {
      const std::string text =
          data[0] % 3 == 0 ? std::string(rest) : Base64::Encode(target.seal(rest, key), 76);
      try {
        (void)target.decrypt(text, key);
      } catch (const RuntimeException&) {
      }
      break;
    }
    case 2:
      if (target.decrypt(target.encrypt(rest, key), key) != rest) __builtin_trap();
      break;
  }
  return 0;
}

}  // namespace AuthenticatedFuzz
