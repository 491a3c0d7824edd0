#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "string_encryption/StringEncryption.h"
#include "support/TestData.h"

namespace {

using StringEncryption::RC4;

// Each byte as the character of that code point, written as UTF-8.
std::string Chars(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// The code points of a UTF-8 text whose characters all lie at or below U+00FF,
// one byte each; anything else fails the test.
std::string CodePoints(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && k + 1 < text.size() && (text[k + 1] & 0xC0) == 0x80) {
      out += static_cast<char>(((b & 0x03) << 6) | (text[++k] & 0x3F));
    } else {
      ADD_FAILURE() << "not a character from U+0000 to U+00FF at byte " << k;
      return out;
    }
  }
  return out;
}

std::string AllByteCharacters() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return Chars(bytes);
}

TEST(RC4, MatchesPublishedKeystreams) {
  const auto rows = TestData::ReadTable("rc4/rfc6229.tsv");
  ASSERT_EQ(rows.size(), 252u);
  for (const auto& row : rows) {
    const std::string key = Chars(TestData::FromHex(row[0]));
    const std::size_t offset = std::stoul(row[1]);
    const std::string zeros(offset + 16, '\0');
    const std::string out = CodePoints(RC4(zeros, key));
    ASSERT_EQ(out.size(), zeros.size());
    EXPECT_EQ(TestData::ToHex(out.substr(offset)), row[2])
        << "key " << row[0] << " offset " << offset;
  }
}

TEST(RC4, MatchesKnownAnswersForTextsAndKeysOfEveryByteValue) {
  const auto rows = TestData::ReadTable("rc4/known_answers.tsv");
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) {
    const std::string key = Chars(TestData::FromHex(row[1]));
    const std::string text = Chars(TestData::FromHex(row[2]));
    EXPECT_EQ(TestData::ToHex(CodePoints(RC4(text, key))), row[3]) << row[0];
  }
}

TEST(RC4, EmptyKeyCountsAsTheCharacterU0000) {
  const std::string text = "Attack at dawn";
  EXPECT_EQ(RC4(text, ""), RC4(text, std::string(1, '\0')));
  // Known answer for a key of zero bytes, which schedules alike at any length.
  EXPECT_EQ(TestData::ToHex(CodePoints(RC4(text, ""))), "9f6cfd20c05c7d5bfe267a062000");
}

TEST(RC4, EmptyTextGivesEmptyText) {
  EXPECT_EQ(RC4("", "key"), "");
  EXPECT_EQ(RC4("", ""), "");
}

TEST(RC4, TwiceWithTheSameKeyGivesBackEveryTextUpToU00FF) {
  const std::string all = AllByteCharacters();
  const std::string keys[] = {"", "k", "0123456789abcdefABCDEFGHIJKLMNOP",
                              "\xc5\x81\xe2\x82\xac\xf0\x9f\x98\x80",  // "Ł€😀"
                              std::string(300, 'q') + all};
  for (const auto& key : keys) {
    EXPECT_EQ(RC4(RC4(all, key), key), all);
    for (std::size_t length = 0; length <= 300; length += 7) {
      std::string bytes(length, '\0');
      for (std::size_t k = 0; k < length; ++k) bytes[k] = static_cast<char>(k * 37 + length);
      const std::string text = Chars(bytes);
      EXPECT_EQ(RC4(RC4(text, key), key), text) << "length " << length;
    }
  }
}

TEST(RC4, CharactersAboveU00FFComeBackAsTheirLowEightBits) {
  const struct {
    std::string text, roundTrip;
  } cases[] = {
      {"\xe2\x82\xac", "\xc2\xac"},  // U+20AC -> U+00AC
      {"a\xe2\x82\xac"
       "b",
       "a\xc2\xac"
       "b"},                                         // one character, not three
      {"\xc5\x81", "A"},                             // U+0141 -> U+0041
      {"\xc4\x80", std::string(1, '\0')},            // U+0100 -> U+0000
      {"\xf0\x9f\x98\x80!", std::string("\0!", 2)},  // U+1F600 -> U+0000
  };
  const std::string key = "0123456789abcdefABCDEFGHIJKLMNOP";
  for (const auto& c : cases) EXPECT_EQ(RC4(RC4(c.text, key), key), c.roundTrip) << c.text;
}

TEST(RC4, KeyCharactersActAsTheirLowEightBits) {
  const struct {
    std::string key, sameAs;
  } cases[] = {
      {"\xc5\x81", "A"},                 // U+0141 and U+0041
      {"x\xe2\x82\xacy", "x\xc2\xacy"},  // U+20AC and U+00AC, one position
      {"\xf0\x9f\x99\x81", "A"},         // U+1F641
      {"\xc4\x80", ""},                  // U+0100 acts as U+0000
      {"\xc3\xa9\xc3\xa9", "\xc3\xa9"},  // a key repeats over the schedule
  };
  const std::string text = AllByteCharacters();
  for (const auto& c : cases) EXPECT_EQ(RC4(text, c.key), RC4(text, c.sameAs)) << c.key;
  EXPECT_NE(RC4(text, "A"), RC4(text, "B"));
  EXPECT_NE(RC4(text, "\xc3\xa9"), RC4(text,
                                       "\xc3\xa9"
                                       "a"));
}

TEST(RC4, OnlyTheFirst256KeyCharactersCount) {
  const std::string text = AllByteCharacters();
  std::string twoByte, twoByteOther;  // 256 characters of 2 bytes: 512 bytes
  for (int n = 0; n < 256; ++n) twoByte += "\xc3\xa9";
  EXPECT_EQ(RC4(text, twoByte + "tail"), RC4(text, twoByte + "other tail"));
  EXPECT_EQ(RC4(text, twoByte + "tail"), RC4(text, twoByte));

  const std::string first255 = twoByte.substr(0, 2 * 255);
  EXPECT_NE(RC4(text, first255 + "X"), RC4(text, first255 + "Y"));
  // Counting bytes instead of characters would cut these keys after 128 characters.
  const std::string first200 = twoByte.substr(0, 2 * 200);
  EXPECT_NE(RC4(text, first200 + "X"), RC4(text, first200 + "Y"));
}

TEST(RC4, OutputHasOneCharacterPerInputCharacterAndKeepsU0000) {
  const std::string key = "key";
  // Encrypting the keystream itself gives code point 0 throughout.
  const std::string keystream = RC4(std::string(1000, '\0'), key);
  EXPECT_EQ(RC4(keystream, key), std::string(1000, '\0'));

  const std::string mixed =
      "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff";  // a é € 😀 and one invalid byte
  EXPECT_EQ(CodePoints(RC4(mixed, key)).size(), 5u);
  EXPECT_EQ(CodePoints(RC4(AllByteCharacters(), key)).size(), 256u);
}

TEST(RC4, InvalidUtf8BytesAreTakenAsTheirCodePoints) {
  const struct {
    std::string raw, codePoints;
  } cases[] = {
      {"\xff\xfe", "\xff\xfe"},         {"\xc3", "\xc3"},
      {"\xe2\x82", "\xe2\x82"},         {"\xc0\x80", "\xc0\x80"},
      {"\xed\xa0\x80", "\xed\xa0\x80"}, {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      {"a\xff\xc3\xa9", "a\xff\xe9"},   {"\xe2\x82\xac\x80", "\xac\x80"},
  };
  const std::string other = "0123456789abcdefABCDEFGHIJKLMNOP";
  for (const auto& c : cases) {
    const std::string asCharacters = Chars(c.codePoints);
    EXPECT_EQ(RC4(c.raw, other), RC4(asCharacters, other)) << "as text: " << TestData::ToHex(c.raw);
    EXPECT_EQ(RC4(other, c.raw), RC4(other, asCharacters)) << "as key: " << TestData::ToHex(c.raw);
    EXPECT_EQ(RC4(RC4(c.raw, other), other), asCharacters)
        << "nothing lost: " << TestData::ToHex(c.raw);
  }
}

}  // namespace
