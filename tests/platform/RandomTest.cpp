#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "platform/crypto/Crypto.h"
#include "platform/random/SharedRandom.h"

namespace {

TEST(RandomBytes, GivesTheCountAskedForAndFreshBytes) {
  EXPECT_TRUE(Crypto::RandomBytes(0).empty());
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string r = Crypto::RandomBytes(16);
    ASSERT_EQ(r.size(), 16u);
    EXPECT_TRUE(seen.insert(r).second) << "a 16-byte draw came twice";
  }
  EXPECT_EQ(Crypto::RandomBytes(1 << 21).size(), std::size_t{1} << 21);
}

TEST(RandomBytes, SmallDrawsAcrossRefillsNeverRepeatABlock) {
  // 4-byte draws served from the buffer: across several refills no two 8-byte
  // neighbours coincide, which they would if a byte were handed out twice.
  std::set<std::string> pairs;
  for (int i = 0; i < 10000; ++i)
    EXPECT_TRUE(pairs.insert(Crypto::RandomBytes(4) + Crypto::RandomBytes(4)).second);
}

TEST(RandomBytes, ScopedSourceReplacesTheSourceAndRestoresIt) {
  {
    Crypto::ScopedRandomSource fixed([](unsigned char* out, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i);
    });
    EXPECT_EQ(Crypto::RandomBytes(4), std::string("\x00\x01\x02\x03", 4));
  }
  EXPECT_NE(Crypto::RandomBytes(16), Crypto::RandomBytes(16));
}

TEST(SharedRandom, IsOneInstanceAndStaysInItsRange) {
  EXPECT_EQ(&SharedRandom::Instance(), &SharedRandom::Instance());
  std::set<std::int64_t> seen;
  for (int i = 0; i < 20000; ++i) {
    const auto v = SharedRandom::Instance().InRange(0, 255);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 255);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(SharedRandom::Instance().InRange(7, 7), 7);
  const auto lo = std::numeric_limits<std::int64_t>::min();
  const auto hi = std::numeric_limits<std::int64_t>::max();
  (void)SharedRandom::Instance().InRange(lo, hi);
  const auto swapped = SharedRandom::Instance().InRange(10, 5);
  EXPECT_GE(swapped, 5);
  EXPECT_LE(swapped, 10);
}

TEST(SharedRandom, ScopedOverrideFixesTheDraws) {
  SharedRandom::ScopedOverride fixed([](std::int64_t lo, std::int64_t) { return lo; });
  EXPECT_EQ(SharedRandom::Instance().InRange(3, 9), 3);
}

}  // namespace
