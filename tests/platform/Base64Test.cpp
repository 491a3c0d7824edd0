/*
 * Tests Base64 encoding and decoding against the RFC 4648 vectors and round trips, and checks line
 * breaking: a width of zero or less gives one line, and a positive width gives lines of exactly
 * that many characters joined by CRLF, with no break after the last. EncodeInPlace must give the
 * same text as Encode from bytes placed at the tail of a buffer of EncodedLength characters.
 * Decoding skips blanks and line breaks anywhere, and refuses bad text with a RuntimeException
 * whose message starts with "invalid Base64 text" and whose error number is 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base64/Base64.h"
#include "platform/framework/Exceptions.h"

namespace {

// One RFC vector: the raw bytes and the text they must encode to, each NUL-terminated, so the
// empty pair checks empty input both ways.
struct Vector {
  const char* bytes;
  const char* text;
};

// RFC 4648, section 10.
constexpr Vector kRfc4648[] = {{"", ""},
                               {"f", "Zg=="},
                               {"fo", "Zm8="},
                               {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="},
                               {"fooba", "Zm9vYmE="},
                               {"foobar", "Zm9vYmFy"}};

// The multiplier 131 is odd, so any 256 consecutive indices give every byte value once: i = 0
// gives 7, i = 1 gives 138, i = 2 gives 269 & 0xFF = 13.
std::string AllBytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
  for (const auto& v : kRfc4648) {
    EXPECT_EQ(Base64::Encode(v.bytes, 0), v.text) << v.bytes;
    EXPECT_EQ(Base64::Decode(v.text), v.bytes) << v.text;
  }
}

TEST(Base64, WidthZeroGivesOneLineWhateverTheLength) {
  const std::string text = Base64::Encode(AllBytes(10000), 0);
  // 10000 bytes make ceil(10000 / 3) = 3334 groups of 4 characters, so 13336 characters with no
  // break.
  EXPECT_EQ(text.size(), 13336u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, Width76BreaksAfter57Bytes) {
  // 57 bytes are 19 groups, or exactly 76 characters, so one full line and no trailing break.
  EXPECT_EQ(Base64::Encode(AllBytes(57), 76).size(), 76u);
  EXPECT_EQ(Base64::Encode(AllBytes(57), 76).find('\n'), std::string::npos);

  const std::string two = Base64::Encode(AllBytes(58), 76);
  // 58 bytes need 20 groups, or 80 characters: a full line of 76, CRLF, then the last 4.
  ASSERT_EQ(two.size(), 76u + 2u + 4u);
  EXPECT_EQ(two.substr(76, 2), "\r\n");
  EXPECT_NE(two.back(), '\n');
}

TEST(Base64, LinesHoldExactlyTheWidthAndNoBreakFollowsTheLast) {
  // Widths 1, 3, 10 and 77 are not multiples of 4, so breaks fall inside groups as well as between
  // them.
  for (std::int64_t width : {1, 3, 4, 10, 76, 77}) {
    const std::string text = Base64::Encode(AllBytes(200), width);
    const std::string flat = Base64::Encode(AllBytes(200), 0);
    std::string joined;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find("\r\n", start);
      const std::string line =
          text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // The last line may be shorter than the width but never empty, since no break follows it.
      if (end == std::string::npos) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(width));
        EXPECT_FALSE(line.empty());
        joined += line;
        break;
      }
      EXPECT_EQ(line.size(), static_cast<std::size_t>(width)) << "width " << width;
      joined += line;
      start = end + 2;
    }
    EXPECT_EQ(joined, flat) << "width " << width;
  }
}

TEST(Base64, NegativeWidthGivesOneLine) {
  EXPECT_EQ(Base64::Encode("foobar", -5), "Zm9vYmFy");
}

TEST(Base64, RoundTripsEveryLengthAcrossGroupAndLineBoundaries) {
  // Lengths 0 to 200 cover all three remainders modulo 3 and several line boundaries for each
  // width.
  for (std::size_t n = 0; n <= 200; ++n) {
    const std::string data = AllBytes(n);
    for (std::int64_t width : {0, 4, 76, 77}) {
      ASSERT_EQ(Base64::Decode(Base64::Encode(data, width)), data)
          << n << " bytes, width " << width;
    }
  }
}

// Encoding in place, from bytes laid out at the end of the text's own buffer, gives
// Encode's text for every length across group and line boundaries.
TEST(Base64, EncodesInPlaceAsEncodeDoes) {
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string data = AllBytes(n);
    for (std::int64_t width : {0, -1, 4, 8, 76}) {
      // Every width here is a multiple of 4 or not positive; the data sits at the buffer's end and
      // is encoded over itself.
      std::string text(Base64::EncodedLength(n, width), '?');
      ASSERT_GE(text.size(), n);
      text.replace(text.size() - n, n, data);
      Base64::EncodeInPlace(text.data(), n, width);
      ASSERT_EQ(text, Base64::Encode(data, width)) << n << " bytes, width " << width;
    }
  }
  EXPECT_EQ(Base64::EncodedLength(200, 77), Base64::Encode(AllBytes(200), 77).size());
  std::string text(Base64::EncodedLength(100, 77), '\0');
  // Width 77, left out of the loop above, makes EncodeInPlace raise even with a buffer of
  // EncodedLength characters.
  EXPECT_THROW(Base64::EncodeInPlace(text.data(), 100, 77), RuntimeException);
}

TEST(Base64, DecodingSkipsLineBreaksAndBlanks) {
  EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(Base64::Decode("Zm9v\nYmFy\n"), "foobar");
  EXPECT_EQ(Base64::Decode(" Zm 9v\tYm\r\nFy \r\n"), "foobar");
  EXPECT_EQ(Base64::Decode("Zm9vYg==\r\n"), "foob");
  // Breaks may fall even between the two padding characters.
  EXPECT_EQ(Base64::Decode("Zm9vY\ng=\n="), "foob");
  EXPECT_EQ(Base64::Decode("\r\n \t"), "");
}

TEST(Base64, DecodesLfOnlyBreaksOfAnEnvelope) {
  const std::string data = AllBytes(1000);
  std::string text = Base64::Encode(data, 76);
  std::string lfOnly;
  for (char c : text)
    if (c != '\r') lfOnly += c;
  EXPECT_EQ(Base64::Decode(lfOnly), data);
}

TEST(Base64, RefusesTextThatIsNotBase64) {
  const std::string bad[] = {
      "Zm9v!mFy",                    // character outside the alphabet
      "Zm9vYmF",                     // broken length
      "Z",                           // broken length
      "Zm9vY===",                    // too much padding
      "Zg=a",                        // data after padding inside a group
      "=Zg=",                        // padding first
      "Zg==Zg==",                    // text after the padding
      "Zm9v-_==",                    // URL-safe alphabet is not this one
      std::string("Zm9v\0YmFy", 9),  // NUL
      "Zm9v\xc3\xa9",                // non-ASCII
  };
  for (const std::string& s : bad) {
    try {
      Base64::Decode(s);
      ADD_FAILURE() << "accepted: " << s;
    } catch (const RuntimeException& e) {
      // rfind at position 0 tests that the message starts with the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("invalid Base64 text", 0), 0u) << e.what();
      EXPECT_EQ(e.ErrorNumber(), 0);
    }
  }
}

}  // namespace
