#include <gtest/gtest.h>

#include "string_encryption/StringEncryption.h"
#include "support/TestData.h"

namespace {

using namespace StringEncryption;

// Published FIPS 180-4 / FIPS 202 values for "" and "abc"; the rest from Python's
// hashlib. Two texts were picked so that a digest starts with a zero byte.
TEST(Digests, MatchPublishedAndIndependentValues) {
  int checked = 0;
  for (const auto& row : TestData::ReadTable("string_encryption/digests.tsv")) {
    const std::string text = TestData::FromHex(row[1]);
    const std::string raw256 = EncodeHash256(text);
    const std::string raw512 = EncodeHash512(text);
    EXPECT_EQ(raw256.size(), 32u) << row[0];
    EXPECT_EQ(raw512.size(), 64u) << row[0];
    EXPECT_EQ(TestData::ToHex(raw256), row[2]) << row[0];
    EXPECT_EQ(TestData::ToHex(raw512), row[3]) << row[0];
    // The expected hex is lower case, so an exact match also rules out capitals.
    EXPECT_EQ(SHA256Hash(text), row[2]) << row[0];
    EXPECT_EQ(SHA3_256Hash(text), row[4]) << row[0];
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

}  // namespace
