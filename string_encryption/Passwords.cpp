#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

namespace {

constexpr std::string_view kLowercase = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSpecial = "!@#$%^&*()-_=+[]{};:,.<>/?|`~";

}  // namespace

std::int64_t GenerateSecureRandomInteger(std::int64_t lowerBound, std::int64_t upperBound) {
  std::array<unsigned char, 4> bytes{};
  Crypto::RandomBytesInto(bytes.data(), bytes.size());
  const std::uint32_t v =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  // Unsigned arithmetic wraps where the signed range size would overflow: an
  // empty, inverted or oversized range maps onto its low 32 bits, and a size that
  // is a multiple of 2^32 takes v whole.
  const auto lower = static_cast<std::uint64_t>(lowerBound);
  const auto rangeSize =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(upperBound) - lower + 1);
  const std::uint32_t offset = rangeSize == 0 ? v : v % rangeSize;
  return static_cast<std::int64_t>(lower + offset);
}

std::string GenerateSecurePassword(std::int64_t length, bool includeUppercase,
                                   bool includeLowercase, bool includeNumbers,
                                   bool includeSpecial) {
  if (length <= 0) return {};
  if (length > kMaxPasswordLength) {
    throw InvalidArgumentException("A password can have at most " +
                                   std::to_string(kMaxPasswordLength) + " characters; " +
                                   std::to_string(length) + " were asked for.");
  }
  std::string pool;
  if (includeLowercase) pool += kLowercase;
  if (includeUppercase) pool += kUppercase;
  if (includeNumbers) pool += kDigits;
  if (includeSpecial) pool += kSpecial;
  if (pool.empty()) pool = kLowercase;

  // Sized up front so that no partial copy of the password is left behind in freed
  // memory as it grows.
  std::string password(static_cast<std::size_t>(length), '\0');
  const auto lastPosition = static_cast<std::int64_t>(pool.size()) - 1;
  for (char& character : password) {
    character = pool[static_cast<std::size_t>(GenerateSecureRandomInteger(0, lastPosition))];
  }
  return password;
}

}  // namespace StringEncryption
