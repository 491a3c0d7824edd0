#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/FixedModulo.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {

namespace {

constexpr std::string_view kLowercase = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSpecial = "!@#$%^&*()-_=+[]{};:,.<>/?|`~";

// A draw's four bytes, least significant first.
std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Random draws for a password, fetched in chunks and wiped once when it goes.
class DrawBuffer {
 public:
  // Fills the buffer with up to count draws and returns how many it holds.
  std::size_t Fill(std::size_t count) {
    const std::size_t draws = std::min(count, kDraws);
    Crypto::RandomBytesInto(bytes_.Data(), draws * 4);
    return draws;
  }
  std::uint32_t Draw(std::size_t index) const { return LittleEndian32(bytes_.Data() + 4 * index); }

 private:
  // 16 KiB a chunk: few requests to the source, and one allocation a password.
  static constexpr std::size_t kDraws = 4096;
  Crypto::SecretBytes bytes_{4 * kDraws};
};

}  // namespace

std::int64_t GenerateSecureRandomInteger(std::int64_t lowerBound, std::int64_t upperBound) {
  std::array<unsigned char, 4> bytes{};
  Crypto::RandomBytesInto(bytes.data(), bytes.size());
  const std::uint32_t v = LittleEndian32(bytes.data());
  // Unsigned arithmetic wraps where the signed range size would overflow: an
  // empty, inverted or oversized range maps onto its low 32 bits, and a size that
  // is a multiple of 2^32 takes v whole.
  const auto lower = static_cast<std::uint64_t>(lowerBound);
  const auto rangeSize =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(upperBound) - lower + 1);
  const std::uint32_t offset = rangeSize == 0 ? v : v % rangeSize;
  return static_cast<std::int64_t>(lower + offset);
}

std::string PasswordTooLongMessage(std::string_view asked) {
  const std::string most =
      "A password can have at most " + std::to_string(kMaxPasswordLength) + " characters; ";
  if (asked.size() <= kMaxDigitsNamed) return most + std::string(asked) + " were asked for.";
  // A longer number would make a message that takes long to show and cannot be read.
  return most + "a number of " + std::to_string(asked.size()) + " digits was asked for.";
}

std::string GenerateSecurePassword(std::int64_t length, bool includeUppercase,
                                   bool includeLowercase, bool includeNumbers,
                                   bool includeSpecial) {
  if (length <= 0) return {};
  if (length > kMaxPasswordLength) {
    throw InvalidArgumentException(PasswordTooLongMessage(std::to_string(length)));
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
  // Each character takes its own four bytes of the stream and the position is the
  // draw modulo the pool's length, as GenerateSecureRandomInteger(0, length - 1) gives.
  const FixedModulo position(static_cast<std::uint32_t>(pool.size()));
  const char* const poolChars = pool.data();
  DrawBuffer draws;
  for (std::size_t done = 0; done < password.size();) {
    const std::size_t count = draws.Fill(password.size() - done);
    char* out = password.data() + done;
    for (std::size_t i = 0; i < count; ++i) out[i] = poolChars[position.Of(draws.Draw(i))];
    done += count;
  }
  return password;
}

}  // namespace StringEncryption
