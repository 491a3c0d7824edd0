/*
 * Tests the byte-level text helpers in Framework: UTF-8 validation, conversion between std::string
 * bytes and QString in both directions, and the short excerpt quoted in messages. Each test is a
 * table of inputs with expected results, so a new edge case is one more row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/Text.h"

namespace {

TEST(Text, Utf8ValidityFollowsTheStandardsBoundaries) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // Valid rows sit just inside the limits UTF-8 allows and invalid rows just past them: overlong
  // forms, surrogates, values above the last code point, and sequences cut short at the end or
  // before more text. The nul row is given an explicit length of 10 so that the zero byte stays
  // inside the string.
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {std::string("nul\0inside", 10), true},
      {"\xC2\xA0", true},           // U+00A0
      {"\xE2\x80\xA8", true},       // U+2028
      {"\xEF\xBF\xBF", true},       // U+FFFF
      {"\xF0\x9F\x93\x84", true},   // U+1F4C4
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
      {"\x80", false},              // continuation without lead
      {"\xC0\xAF", false},          // overlong "/"
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong three-byte form
      {"\xED\xA0\x80", false},      // U+D800, a surrogate
      {"\xED\xBF\xBF", false},      // U+DFFF
      {"\xF0\x8F\xBF\xBF", false},  // overlong four-byte form
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},  // no such lead byte
      {"\xFF", false},
      {"\xE2\x80", false},    // cut short at the end
      {"\xE2\x80 x", false},  // cut short before more text
      {"ok \xC3\xA9 then \xC3", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Framework::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// What a message quotes of a text it found: a short piece, with every character
// that cannot be seen written out.
TEST(Text, AnExcerptIsShortAndShowsWhatCannotBeSeen) {
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string euros;
  for (int i = 0; i < 40; ++i) euros += "\xE2\x82\xAC";
  // The bound is 60 characters: 60 x's pass unchanged, and 61 become 60 plus the ellipsis. It
  // counts characters, not bytes: 30 x's followed by 40 three-byte characters keep 30 of those, 90
  // bytes, before the ellipsis. A written-out escape counts as one character, so 59 x's and two
  // control characters stop after the first escape.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"plain", "SymmetricKey32", "SymmetricKey32"},
      {"exactly the bound", std::string(60, 'x'), std::string(60, 'x')},
      {"one over the bound", std::string(61, 'x'), std::string(60, 'x') + ellipsis},
      {"a million characters", std::string(1'000'000, 'x'), std::string(60, 'x') + ellipsis},
      {"the bound counts characters, not bytes", std::string(30, 'x') + euros,
       std::string(30, 'x') + euros.substr(0, 30 * 3) + ellipsis},
      {"visible characters of any script", "caf\xC3\xA9 \xF0\x9F\x93\x84",
       "caf\xC3\xA9 \xF0\x9F\x93\x84"},
      {"byte order mark", "\xEF\xBB\xBFKeys", "<U+FEFF>Keys"},
      {"zero-width space", "Key\xE2\x80\x8Bs", "Key<U+200B>s"},
      {"right-to-left override", "\xE2\x80\xAEsyeK", "<U+202E>syeK"},
      {"no-break space", "Keys\xC2\xA0", "Keys<U+00A0>"},
      {"control characters", std::string("a\0b\x01\x7F\t\r\n", 8),
       "a<U+0000>b<U+0001><U+007F><U+0009><U+000D><U+000A>"},
      {"line separator", "a\xE2\x80\xA8z", "a<U+2028>z"},
      {"bytes that are not UTF-8", "J\xE9r\xF4me\xC3", "J<0xE9>r<0xF4>me<0xC3>"},
      {"an escape counts as one character", std::string(59, 'x') + "\x01\x02",
       std::string(59, 'x') + "<U+0001>" + ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Framework::Excerpt(c.text), c.shown);
  }
}

// Bytes that are not valid UTF-8 map one to one onto characters with the same code value, so three
// such bytes give three characters, while a valid two-byte sequence gives a single character.
TEST(Text, BytesThatAreNotUtf8BecomeOneCharacterEach) {
  const QString shown = Framework::ToQString("\xFF\x41\xC3");
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0].unicode(), 0xFF);
  EXPECT_EQ(shown[1].unicode(), 0x41);
  EXPECT_EQ(shown[2].unicode(), 0xC3);
  EXPECT_EQ(Framework::ToQString("\xC3\xA9").size(), 1);
}

TEST(Text, Utf8SurvivesTheRoundTrip) {
  // The explicit length of 14 keeps the zero byte before the final z. Line ends, multibyte
  // sequences and that zero must all come back byte for byte.
  const std::string text = std::string("a\r\n\xC2\xA0\xE2\x80\xA9\xF0\x9F\x93\x84\0z", 14);
  EXPECT_EQ(Framework::ToStdString(Framework::ToQString(text)), text);
  // A byte order mark at the start is a character like any other.
  EXPECT_EQ(Framework::ToStdString(Framework::ToQString("\xEF\xBB\xBFz")), "\xEF\xBB\xBFz");
}

// Whatever QString::toUtf8 makes of a string, unpaired surrogate units included, ToStdString must
// give the same bytes. The expected value is taken from toUtf8 itself, not written out.
TEST(Text, ToolkitStringsBecomeTheToolkitsOwnUtf8LoneSurrogatesIncluded) {
  const char16_t high = 0xD83D;
  const char16_t low = 0xDCC4;
  // The rows are: empty, ASCII, proper multibyte text, a lone high unit, a lone low unit before
  // text, a high unit doubled before a pair, and a high unit at the very end.
  const QString cases[] = {
      QString(),
      QStringLiteral("plain"),
      QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x84"),
      QString(QChar(high)),
      QString(QChar(low)) + u'x',
      QString(QChar(high)) + QChar(high) + QChar(low),
      QStringLiteral("end") + QChar(high),
  };
  for (const QString& text : cases) {
    const QByteArray expected = text.toUtf8();
    EXPECT_EQ(Framework::ToStdString(text), std::string(expected.constData(), expected.size()));
  }
}

}  // namespace
