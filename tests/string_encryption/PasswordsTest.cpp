#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/FixedModulo.h"
#include "string_encryption/StringEncryption.h"
#include "support/TestData.h"

namespace {

using StringEncryption::GenerateSecurePassword;
using StringEncryption::GenerateSecureRandomInteger;
using StringEncryption::kMaxPasswordLength;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";
// The special set by its bytes: no space, quote or backslash.
const std::string kSpecial =
    TestData::FromHex("21402324255e262a28292d5f3d2b5b5d7b7d3b3a2c2e3c3e2f3f7c607e");

// Serves 32-bit values in turn, least significant byte first, and records the
// size of every request for random bytes.
class FixedRandom {
 public:
  explicit FixedRandom(std::vector<std::uint32_t> values)
      : values_(std::move(values)), seam_([this](unsigned char* out, std::size_t count) {
          requests_.push_back(count);
          for (std::size_t b = 0; b < count; ++b) {
            out[b] = static_cast<unsigned char>(values_[(next_ + b / 4) % values_.size()] >>
                                                (8 * (b % 4)));
          }
          next_ += (count + 3) / 4;
        }) {}

  const std::vector<std::size_t>& Requests() const { return requests_; }

 private:
  std::vector<std::uint32_t> values_;
  std::size_t next_ = 0;
  std::vector<std::size_t> requests_;
  Crypto::ScopedRandomSource seam_;
};

std::vector<std::uint32_t> Counting(std::uint32_t first, std::size_t count) {
  std::vector<std::uint32_t> values(count);
  for (std::size_t n = 0; n < count; ++n) values[n] = first + static_cast<std::uint32_t>(n);
  return values;
}

TEST(GenerateSecureRandomInteger, MapsFourRandomBytesOntoTheBounds) {
  const struct {
    std::int64_t lower, upper;
    std::uint32_t v;
    std::int64_t expected;
  } cases[] = {
      {0, 0, 0xFFFFFFFF, 0},
      {-3, 3, 0, -3},
      {-3, 3, 6, 3},
      {-3, 3, 7, -3},
      {-3, 3, 0xFFFFFFFF, 0},
      // Empty range: m is 0, so v itself.
      {0, -1, 0, 0},
      {0, -1, 0xFFFFFFFF, 4294967295},
      // Inverted range: m is 4,294,967,294; every result lies above the upper bound.
      {5, 2, 0xFFFFFFFE, 5},
      {5, 2, 0xFFFFFFFF, 6},
      {5, 2, 0xFFFFFFFD, 4294967298},
      // 2^32 values (m is 0) and 2^32 + 1 values (m is 1).
      {0, 4294967295, 123456789, 123456789},
      {0, 4294967295, 0xFFFFFFFF, 4294967295},
      {0, 4294967296, 0xFFFFFFFF, 0},
      // The size of the full range wraps to 0; other sizes wrap to small ones.
      {kMin, kMax, 0, kMin},
      {kMin, kMax, 0xFFFFFFFF, kMin + 4294967295},
      {kMax, kMax, 0xFFFFFFFF, kMax},
      {kMin, kMin, 0xFFFFFFFF, kMin},
      {kMin, 0, 0xFFFFFFFF, kMin},
      {0, kMax, 0xFFFFFFFF, 4294967295},
      // The sum wraps past the largest integer.
      {kMax, kMin, 1, kMin},
      {kMax, kMin, 2, kMax},
      {kMax, kMax - 1, 0xFFFFFFFF, kMin + 4294967294},
  };
  for (const auto& c : cases) {
    FixedRandom random({c.v});
    EXPECT_EQ(GenerateSecureRandomInteger(c.lower, c.upper), c.expected)
        << "bounds " << c.lower << ", " << c.upper << " v " << c.v;
    EXPECT_EQ(random.Requests(), std::vector<std::size_t>{4});
  }
}

TEST(GenerateSecureRandomInteger, ReadsTheBytesLeastSignificantFirst) {
  FixedRandom random({0x04030201});
  EXPECT_EQ(GenerateSecureRandomInteger(0, -1), 0x04030201);
}

TEST(GenerateSecureRandomInteger, StaysWithinSmallBoundsWithRealRandomBytes) {
  for (int n = 0; n < 2000; ++n) {
    const std::int64_t value = GenerateSecureRandomInteger(-3, 3);
    ASSERT_GE(value, -3);
    ASSERT_LE(value, 3);
    const std::int64_t inverted = GenerateSecureRandomInteger(5, 2);
    ASSERT_GE(inverted, 5);
    ASSERT_LE(inverted, 4294967298);
  }
}

TEST(GenerateSecurePassword, EachFlagCombinationDrawsFromItsPoolInPoolOrder) {
  const struct {
    bool upper, lower, numbers, special;
    std::string pool;
  } cases[] = {
      {false, false, false, false, kLower},
      {false, false, false, true, kSpecial},
      {false, false, true, false, kDigits},
      {false, false, true, true, kDigits + kSpecial},
      {false, true, false, false, kLower},
      {false, true, false, true, kLower + kSpecial},
      {false, true, true, false, kLower + kDigits},
      {false, true, true, true, kLower + kDigits + kSpecial},
      {true, false, false, false, kUpper},
      {true, false, false, true, kUpper + kSpecial},
      {true, false, true, false, kUpper + kDigits},
      {true, false, true, true, kUpper + kDigits + kSpecial},
      {true, true, false, false, kLower + kUpper},
      {true, true, false, true, kLower + kUpper + kSpecial},
      {true, true, true, false, kLower + kUpper + kDigits},
      {true, true, true, true, kLower + kUpper + kDigits + kSpecial},
  };
  for (const auto& c : cases) {
    const auto length = static_cast<std::int64_t>(c.pool.size());
    // v = 0, 1, ... walks the pool once; v = L, L + 1, ... walks it again.
    FixedRandom random(Counting(0, 2 * c.pool.size()));
    EXPECT_EQ(GenerateSecurePassword(2 * length, c.upper, c.lower, c.numbers, c.special),
              c.pool + c.pool)
        << "flags " << c.upper << c.lower << c.numbers << c.special;
  }
}

TEST(GenerateSecurePassword, PositionIsTheRandomValueModuloThePoolLength) {
  const struct {
    bool upper, lower, numbers, special;
    std::uint32_t v;
    char expected;
  } cases[] = {
      {true, true, true, true, 0xFFFFFFFF, '_'},      // position 73: special character 11
      {true, true, true, true, 91 + 52, '0'},         // position 52: the first digit
      {false, false, false, false, 0xFFFFFFFF, 'v'},  // position 21
      {false, false, true, false, 0xFFFFFFFF, '5'},  {false, false, false, true, 28, '~'},
  };
  for (const auto& c : cases) {
    FixedRandom random({c.v});
    EXPECT_EQ(GenerateSecurePassword(1, c.upper, c.lower, c.numbers, c.special),
              std::string(1, c.expected))
        << c.v;
  }
}

// The draws come in chunks, but each character still takes its own four bytes of the
// stream and nothing more is drawn.
TEST(GenerateSecurePassword, EveryCharacterTakesItsOwnFourBytesOfTheStream) {
  for (std::int64_t length : {1, 50, 4095, 4096, 4097, 10'001}) {
    FixedRandom random({7});
    EXPECT_EQ(GenerateSecurePassword(length, true, true, true, true),
              std::string(static_cast<std::size_t>(length), 'h'));
    std::size_t drawn = 0;
    for (std::size_t request : random.Requests()) drawn += request;
    EXPECT_EQ(drawn, 4 * static_cast<std::size_t>(length)) << length;
  }
}

// On a fixed stream of bytes, every character is pool[v mod pool length] of its own
// draw v, across the chunks in which the draws are fetched.
TEST(GenerateSecurePassword, FollowsAFixedByteStreamDrawByDraw) {
  std::mt19937 generator(20'261'217);
  std::vector<std::uint32_t> values(9'000);
  for (auto& v : values) v = static_cast<std::uint32_t>(generator());
  values[0] = 0xFFFFFFFF;
  values[1] = 0;
  const struct {
    bool upper, lower, numbers, special;
    std::string pool;
  } cases[] = {
      {true, true, true, true, kLower + kUpper + kDigits + kSpecial},
      {false, false, true, false, kDigits},
      {false, true, false, true, kLower + kSpecial},
  };
  for (const auto& c : cases) {
    FixedRandom random(values);
    std::string expected;
    for (std::uint32_t v : values) expected += c.pool[v % c.pool.size()];
    EXPECT_EQ(GenerateSecurePassword(static_cast<std::int64_t>(values.size()), c.upper, c.lower,
                                     c.numbers, c.special),
              expected)
        << c.pool;
  }
}

// The remainder without a division agrees with % for every divisor a password pool
// can have and some that stress it: every x at both ends of the 32-bit range, every
// x near a multiple of the divisor, and a sweep across the whole range.
TEST(FixedModulo, AgreesWithTheRemainderOperator) {
  const std::uint32_t divisors[] = {1,  2,  3,        7,          10,       26,         29,
                                    36, 39, 52,       55,         62,       65,         81,
                                    88, 91, 1u << 16, 0x7FFFFFFF, 1u << 31, 0xFFFFFFFB, 0xFFFFFFFF};
  for (std::uint32_t d : divisors) {
    const StringEncryption::FixedModulo modulo(d);
    std::size_t wrong = 0;
    const auto check = [&](std::uint32_t x) {
      if (modulo.Of(x) != x % d) ++wrong;
    };
    for (std::uint32_t x = 0; x < (1u << 20); ++x) {
      check(x);
      check(0xFFFFFFFF - x);
    }
    const std::uint64_t step = d * ((std::uint64_t{0x10001} + d - 1) / d);
    for (std::uint64_t m = d; m <= 0xFFFFFFFF; m += step) {
      check(static_cast<std::uint32_t>(m - 1));
      check(static_cast<std::uint32_t>(m));
      if (m < 0xFFFFFFFF) check(static_cast<std::uint32_t>(m + 1));
    }
    for (std::uint64_t x = 12'345; x <= 0xFFFFFFFF; x += 4'099)
      check(static_cast<std::uint32_t>(x));
    EXPECT_EQ(wrong, 0u) << "divisor " << d;
  }
}

TEST(GenerateSecurePassword, LengthZeroOrBelowGivesEmptyTextAndDrawsNothing) {
  for (std::int64_t length : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-8}, kMin}) {
    for (bool flag : {false, true}) {
      FixedRandom random({0});
      EXPECT_EQ(GenerateSecurePassword(length, flag, flag, flag, flag), "") << length;
      EXPECT_TRUE(random.Requests().empty()) << length;
    }
  }
}

TEST(GenerateSecurePassword, RefusesLengthsAboveTheLimitBeforeDrawing) {
  for (std::int64_t length : {kMaxPasswordLength + 1, kMax}) {
    FixedRandom random({0});
    try {
      GenerateSecurePassword(length, true, true, true, true);
      ADD_FAILURE() << "no error for length " << length;
    } catch (const InvalidArgumentException& error) {
      EXPECT_NE(error.Message().find("1000000"), std::string::npos) << error.Message();
      EXPECT_EQ(error.ErrorNumber(), 0);
    }
    EXPECT_TRUE(random.Requests().empty());
  }
}

TEST(GenerateSecurePassword, MakesPasswordsOfTheLongestLength) {
  const std::string password =
      GenerateSecurePassword(kMaxPasswordLength, false, false, true, false);
  ASSERT_EQ(password.size(), static_cast<std::size_t>(kMaxPasswordLength));
  EXPECT_EQ(password.find_first_not_of(kDigits), std::string::npos);
}

TEST(GenerateSecurePassword, RealRandomDrawsReachEveryPoolPosition) {
  const std::string pool = kLower + kUpper + kDigits + kSpecial;
  // 1000 draws expected per position. By Chernoff bounds, some position drawn fewer
  // than 500 or more than 1500 times has probability below 1e-40.
  const std::string password = GenerateSecurePassword(91'000, true, true, true, true);
  ASSERT_EQ(password.size(), 91'000u);
  std::map<char, int> counts;
  for (char c : password) ++counts[c];
  for (const auto& [c, count] : counts)
    EXPECT_NE(pool.find(c), std::string::npos) << "not in the pool: " << c;
  for (char c : pool) {
    EXPECT_GE(counts[c], 500) << c;
    EXPECT_LE(counts[c], 1500) << c;
  }
}

TEST(GenerateSecurePassword, PassesAnErrorOfTheRandomSourceThrough) {
  Crypto::ScopedRandomSource failing([](unsigned char*, std::size_t) {
    throw RuntimeException("The secure random source failed.");
  });
  try {
    GenerateSecurePassword(8, false, true, false, false);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeException& error) {
    EXPECT_EQ(error.Message(), "The secure random source failed.");
  }
}

}  // namespace
