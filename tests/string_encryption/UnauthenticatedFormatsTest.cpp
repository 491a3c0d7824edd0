// What the formats without a tag do not protect against, shown as it stands: a
// changed AES-256 or Blowfish envelope decrypts to changed bytes without an error, the
// blocks of an RSA text can be dropped or reordered, and RC4 output under one key
// reuses one keystream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace {

using namespace StringEncryption;

std::string Decoded(const std::string& text) {
  return DecodeBase64String(text);
}
std::string Encoded(const std::string& bytes) {
  return EncodeBase64String(bytes, kEnvelopeLineWidth);
}

TEST(FormatLimits, AesAndBlowfishEnvelopesCarryNoIntegrityCheck) {
  struct Method {
    const char* name;
    std::string (*encrypt)(std::string_view, std::string_view);
    std::string (*decrypt)(std::string_view, std::string_view);
  };
  const std::string key(32, 'k');
  const std::string text = "Pay 100 to Alice, thank you.";
  for (const Method& method : {Method{"AES-256", EncryptAES256, DecryptAES256},
                               Method{"Blowfish (CBC)", EncryptBlowfishCBC, DecryptBlowfishCBC}}) {
    SCOPED_TRACE(method.name);
    // Flipping IV bits flips the same bits of the text: "100" becomes "900".
    std::string envelope = Decoded(method.encrypt(text, key));
    envelope[4] = static_cast<char>(envelope[4] ^ ('1' ^ '9'));
    EXPECT_EQ(method.decrypt(Encoded(envelope), key), "Pay 900 to Alice, thank you.");
  }
}

TEST(FormatLimits, RsaTextBlocksCanBeDroppedOrReordered) {
  const KeyPairDictionary pair = GenerateRSAKeyPair2048();
  std::string text;
  for (int i = 0; i < 400; ++i) text += static_cast<char>('a' + i % 26);
  const std::string cipher = Decoded(RSAEncryptString(text, pair.at(kPublicKeyEntry)));
  constexpr std::size_t kBlock = 256;  // one RSA-2048 operation
  ASSERT_EQ(cipher.size(), 3 * kBlock);
  const std::string first =
      RSADecryptString(Encoded(cipher.substr(0, kBlock)), pair.at(kPrivateKeyEntry));
  const std::string second =
      RSADecryptString(Encoded(cipher.substr(kBlock, kBlock)), pair.at(kPrivateKeyEntry));
  const std::string third =
      RSADecryptString(Encoded(cipher.substr(2 * kBlock)), pair.at(kPrivateKeyEntry));
  ASSERT_EQ(first + second + third, text);

  const std::string reordered =
      cipher.substr(kBlock, kBlock) + cipher.substr(0, kBlock) + cipher.substr(2 * kBlock);
  EXPECT_EQ(RSADecryptString(Encoded(reordered), pair.at(kPrivateKeyEntry)),
            second + first + third);
  const std::string dropped = cipher.substr(0, kBlock) + cipher.substr(2 * kBlock);
  EXPECT_EQ(RSADecryptString(Encoded(dropped), pair.at(kPrivateKeyEntry)), first + third);
}

// The code points of a UTF-8 text whose characters all lie at or below U+00FF.
std::vector<int> CodePoints(const std::string& text) {
  std::vector<int> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      points.push_back(c);
    } else {
      points.push_back(((c & 0x1f) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3f));
    }
  }
  return points;
}

TEST(FormatLimits, Rc4HasNoIvSoOneKeyReusesOneKeystream) {
  const std::string key(32, 'k');
  const std::string a = "Meet me at the station at noon.";
  const std::string b = "The password is in the drawer..";
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(RC4(a, key), RC4(a, key));
  // The XOR of two outputs is the XOR of the two texts: the key cancels out.
  const std::vector<int> outA = CodePoints(RC4(a, key)), outB = CodePoints(RC4(b, key));
  ASSERT_EQ(outA.size(), a.size());
  ASSERT_EQ(outB.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(outA[i] ^ outB[i], a[i] ^ b[i]) << "character " << i;
}

}  // namespace
