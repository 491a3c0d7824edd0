#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string_encryption/Utf8.h"

namespace {

using StringEncryption::Utf8::AppendByteCharacter;
using StringEncryption::Utf8::NextCodePoint;

std::vector<char32_t> CodePointsOf(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t position = 0; position < text.size();)
    out.push_back(NextCodePoint(text, position));
  return out;
}

TEST(Utf8, WellFormedSequencesAreOneCharacterEach) {
  const struct {
    std::string text;
    std::vector<char32_t> codePoints;
  } cases[] = {
      {std::string("\0a\x7f", 3), {0x00, 0x61, 0x7F}},
      {"\xc2\x80\xdf\xbf", {0x80, 0x7FF}},
      {"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", {0x800, 0xD7FF, 0xE000, 0xFFFF}},
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {0x10000, 0x10FFFF}},
      {"\xe2\x82\xac\xc3\xa9z", {0x20AC, 0xE9, 0x7A}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePointsOf(c.text), c.codePoints) << c.text;
}

TEST(Utf8, EveryByteOfAnIllFormedSequenceIsACharacterOfItsValue) {
  const struct {
    const char* why;
    std::string text;
    std::vector<char32_t> codePoints;
  } cases[] = {
      {"lone continuation", "\x80\xbf", {0x80, 0xBF}},
      {"overlong two bytes", "\xc0\x80\xc1\xbf", {0xC0, 0x80, 0xC1, 0xBF}},
      {"overlong three bytes", "\xe0\x9f\xbf", {0xE0, 0x9F, 0xBF}},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", {0xF0, 0x8F, 0xBF, 0xBF}},
      {"surrogate", "\xed\xa0\x80", {0xED, 0xA0, 0x80}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
      {"no such lead byte", "\xf5\x80\xff", {0xF5, 0x80, 0xFF}},
      {"cut short at the end", "a\xe2\x82", {0x61, 0xE2, 0x82}},
      {"cut short by ASCII",
       "\xe2\x82"
       "A\xc3",
       {0xE2, 0x82, 0x41, 0xC3}},
      {"bad third byte", "\xe2\x82\x41", {0xE2, 0x82, 0x41}},
      {"valid after invalid", "\xff\xc3\xa9", {0xFF, 0xE9}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePointsOf(c.text), c.codePoints) << c.why;
}

TEST(Utf8, ByteCharactersAreWrittenAsUtf8AndReadBack) {
  std::string text;
  for (int codePoint = 0; codePoint < 256; ++codePoint)
    AppendByteCharacter(text, static_cast<std::uint8_t>(codePoint));
  EXPECT_EQ(text.size(), 128u + 2 * 128u);
  EXPECT_EQ(text.substr(128, 4), "\xc2\x80\xc2\x81");
  const auto codePoints = CodePointsOf(text);
  ASSERT_EQ(codePoints.size(), 256u);
  for (std::size_t n = 0; n < codePoints.size(); ++n) EXPECT_EQ(codePoints[n], n);
}

}  // namespace
