#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/AuthenticatedSchemes.h"
#include "support/TestData.h"

namespace {

using namespace AuthenticatedSchemes;
using TestData::FromHex;

// The table writes the envelope's CR LF line breaks as the four characters \r\n.
std::string WithLineBreaks(std::string text) {
  for (std::size_t at; (at = text.find("\\r\\n")) != std::string::npos;)
    text.replace(at, 4, "\r\n");
  return text;
}

// tests/data/authenticated/vectors.tsv is written by make_vectors.py beside it, which
// builds the envelopes with python3's cryptography package.
TEST(AuthenticatedKnownAnswers, EnvelopesMatchAnIndependentImplementationBothWays) {
  const std::map<std::string, const Scheme*> schemes = {
      {"twofish", &kTwofish}, {"qr512", &kQuantumResistant512}, {"hybrid1024", &kHybrid1024}};
  std::map<std::string, int> rows;
  for (const auto& row : TestData::ReadTable("authenticated/vectors.tsv")) {
    ASSERT_EQ(row.size(), 5u);
    const Scheme& scheme = *schemes.at(row[0]);
    const std::string key = FromHex(row[1]), text = FromHex(row[2]),
                      expected = WithLineBreaks(row[4]);
    SCOPED_TRACE(row[0] + " text " + row[2]);
    {
      FixedDraws draws(FromHex(row[3]));
      EXPECT_EQ(scheme.encrypt(text, key), expected);
      EXPECT_EQ(draws.Sizes(), scheme.drawSizes);
      EXPECT_EQ(draws.Left(), 0u);
    }
    EXPECT_EQ(scheme.decrypt(expected, key), text);
    ++rows[row[0]];
  }
  EXPECT_EQ(rows, (std::map<std::string, int>{{"hybrid1024", 4}, {"qr512", 4}, {"twofish", 4}}));
}

}  // namespace
