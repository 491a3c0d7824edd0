/*
 * Checks the Base64 text helpers. Empty input stays empty both ways, non-ASCII text is encoded as
 * its UTF-8 bytes, all 256 byte values survive a round trip at widths 0 and 76, and malformed text
 * raises RuntimeException.
 */
#include <gtest/gtest.h>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace {

using namespace StringEncryption;

TEST(Base64Text, EmptyTextsStayEmpty) {
  EXPECT_EQ(EncodeBase64String("", 0), "");
  EXPECT_EQ(DecodeBase64String(""), "");
}

TEST(Base64Text, NonAsciiTextIsEncodedAsItsUtf8Bytes) {
  // "é€" is five UTF-8 bytes.
  EXPECT_EQ(EncodeBase64String("\xc3\xa9\xe2\x82\xac", 0), "w6nigqw=");
  // Five bytes give eight characters and the two bytes of "ab" give four, so a longer result shows
  // that bytes, not characters, were counted.
  EXPECT_GT(EncodeBase64String("\xc3\xa9\xe2\x82\xac", 0).size(), EncodeBase64String("ab", 0).size());
}

TEST(Base64Text, DecodingGivesBackEveryByteForEveryWidth) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (std::int64_t width : {0, 76}) EXPECT_EQ(DecodeBase64String(EncodeBase64String(bytes, width)), bytes);
}

TEST(Base64Text, BadTextRaisesTheServiceError) {
  EXPECT_THROW(DecodeBase64String("not base64!"), RuntimeException);
}

}  // namespace
