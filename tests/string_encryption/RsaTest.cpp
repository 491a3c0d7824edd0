#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"
#include "support/TestData.h"

namespace {

using namespace StringEncryption;
using TestData::FromHex;

const std::string kUtf8Text =
    "Gr\xc3\xbc\xc3\x9f"
    "e, \xe4\xb8\x96\xe7\x95\x8c \xe2\x82\xac";

std::string LfOnly(std::string text) {
  std::erase(text, '\r');
  return text;
}

class RsaText : public ::testing::Test {
 protected:
  // One pair for the suite: generating one takes a noticeable moment.
  static void SetUpTestSuite() { pair_ = GenerateRSAKeyPair2048(); }
  static const std::string& Private() { return pair_.at("Private"); }
  static const std::string& Public() { return pair_.at("Public"); }

  static KeyPairDictionary pair_;
};
KeyPairDictionary RsaText::pair_;

TEST_F(RsaText, KeyPairHasExactlyPrivateAndPublicAndIsNewEachTime) {
  ASSERT_EQ(pair_.size(), 2u);
  EXPECT_FALSE(Private().empty());
  EXPECT_FALSE(Public().empty());
  const KeyPairDictionary other = GenerateRSAKeyPair2048();
  ASSERT_EQ(other.size(), 2u);
  EXPECT_NE(other.at("Private"), Private());
  EXPECT_NE(other.at("Public"), Public());
}

TEST_F(RsaText, RoundTripsTextsOfAnyLengthAsBase64InLinesOf76) {
  // One RSA-2048 block carries 190 bytes; longer texts take several blocks.
  const std::string texts[] = {"",
                               "Attack at dawn!",
                               kUtf8Text,
                               std::string("nul\0inside", 10),
                               std::string(190, 'a'),
                               std::string(191, 'b'),
                               std::string(1000, 'c') + kUtf8Text};
  for (const auto& text : texts) {
    const std::string cipherText = RSAEncryptString(text, Public());
    const std::size_t blocks = text.empty() ? 1 : (text.size() + 189) / 190;
    EXPECT_EQ(DecodeBase64String(cipherText).size(), 256 * blocks) << text.size();
    EXPECT_EQ(EncodeBase64String(DecodeBase64String(cipherText), 76), cipherText);
    EXPECT_EQ(RSADecryptString(cipherText, Private()), text) << text.size();
    EXPECT_EQ(RSADecryptString(LfOnly(cipherText), Private()), text) << text.size();
  }
  EXPECT_NE(RSAEncryptString("same", Public()), RSAEncryptString("same", Public()));
}

// Cipher texts made by Python's cryptography package under the Wycheproof key.
TEST(RsaKnownAnswers, DecryptsCipherTextsOfAnIndependentImplementation) {
  int checked = 0;
  for (const auto& row : TestData::ReadTable("string_encryption/rsa.tsv")) {
    const std::string key = TestData::ReadFile(row[1]);
    const std::string cipherText = TestData::ReadFile("string_encryption/" + row[3]);
    EXPECT_EQ(RSADecryptString(cipherText, key), FromHex(row[2])) << row[0];
    EXPECT_EQ(RSADecryptString(LfOnly(cipherText), key), FromHex(row[2])) << row[0];
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

TEST_F(RsaText, WrongKeysAndDamagedCipherTextsEndInAClearError) {
  const std::string cipherText = RSAEncryptString(std::string(300, 's'), Public());
  const KeyPairDictionary other = GenerateRSAKeyPair2048();
  const char* kNotPrivate =
      "The private key is not a valid PEM private key (\"-----BEGIN PRIVATE KEY-----\").";
  const char* kNotPublic =
      "The public key is not a valid PEM public key (\"-----BEGIN PUBLIC KEY-----\").";
  const char* kWrongKey = "RSA decryption failed: wrong private key or damaged cipher text.";
  const struct {
    const char* what;
    std::function<std::string()> call;
    const char* message;  // service errors pass through unchanged
  } cases[] = {
      {"public key where the private one belongs",
       [&] { return RSADecryptString(cipherText, Public()); }, kNotPrivate},
      {"empty private key", [&] { return RSADecryptString(cipherText, ""); }, kNotPrivate},
      {"cipher text of another pair",
       [&] { return RSADecryptString(cipherText, other.at("Private")); }, kWrongKey},
      {"a block of another pair in the middle",
       [&] {
         const std::string bytes = DecodeBase64String(cipherText);
         const std::string foreign = DecodeBase64String(RSAEncryptString("x", other.at("Public")));
         return RSADecryptString(EncodeBase64String(bytes.substr(0, 256) + foreign, 76), Private());
       },
       kWrongKey},
      {"cut short by one block",
       [&] {
         const std::string bytes = DecodeBase64String(cipherText);
         return RSADecryptString(EncodeBase64String(bytes.substr(0, 300), 76), Private());
       },
       "RSA decryption failed: the cipher text is not a whole number of 256-byte blocks."},
      {"empty cipher text", [&] { return RSADecryptString("", Private()); },
       "RSA decryption failed: the cipher text is empty."},
      {"not Base64", [&] { return RSADecryptString("#" + cipherText, Private()); },
       "invalid Base64 text"},
      {"empty public key", [&] { return RSAEncryptString("text", ""); }, kNotPublic},
      {"private key where the public one belongs",
       [&] { return RSAEncryptString("text", Private()); }, kNotPublic},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RuntimeException& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(c.message)) << c.what;
    }
  }
}

// Key pairs of several sizes made by the openssl command line (tests/data/rsa_sizes).
// A modulus of 66 bytes or less carries no byte under OAEP with SHA-256: such a key
// is refused with its size named, whatever the text, and nothing else is given back.
TEST(RsaKeySizes, KeysTooSmallForOaepAreRefusedAndLargerOnesCarryEveryText) {
  const struct {
    int bits;
    std::size_t blockSize;  // 0: the key is refused
  } keys[] = {{512, 0}, {528, 0}, {536, 67}, {2048, 256}};
  const std::string texts[] = {"", "a", "abc", std::string(200, 't') + kUtf8Text};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.bits);
    const std::string bits = std::to_string(k.bits);
    const std::string publicKey = TestData::ReadFile("rsa_sizes/public_" + bits + ".pem");
    const std::string privateKey = TestData::ReadFile("rsa_sizes/private_" + bits + ".pem");
    if (k.blockSize == 0) {
      const std::string tooSmall = " key has " + bits +
                                   " bits, too few for RSA-OAEP with SHA-256: it must have more "
                                   "than 528 bits.";
      for (const auto& text : texts) {
        try {
          const std::string result = RSAEncryptString(text, publicKey);
          ADD_FAILURE() << text.size() << " bytes gave " << result.size() << " without an error";
        } catch (const RuntimeException& e) {
          EXPECT_EQ(e.Message(), "The public" + tooSmall) << text.size();
        }
      }
      // A cipher text of any whole number of the key's blocks.
      const std::string blocks = EncodeBase64String(std::string(2 * (k.bits / 8), '\x01'), 76);
      try {
        RSADecryptString(blocks, privateKey);
        ADD_FAILURE() << "decrypted without an error";
      } catch (const RuntimeException& e) {
        EXPECT_EQ(e.Message(), "The private" + tooSmall);
      }
      continue;
    }
    const std::size_t pieceSize = k.blockSize - 66;
    for (const auto& text : texts) {
      const std::string cipherText = RSAEncryptString(text, publicKey);
      const std::size_t pieces = text.empty() ? 1 : (text.size() + pieceSize - 1) / pieceSize;
      EXPECT_EQ(DecodeBase64String(cipherText).size(), pieces * k.blockSize) << text.size();
      EXPECT_EQ(RSADecryptString(cipherText, privateKey), text) << text.size();
    }
  }
}

TEST(RsaKeySizes, APrivateKeyWithAZeroModulusIsRefused) {
  try {
    RSADecryptString("AAAA", TestData::ReadFile("rsa_sizes/private_0.pem"));
    ADD_FAILURE() << "decrypted without an error";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(),
              "The private key has 0 bits, too few for RSA-OAEP with SHA-256: it must have "
              "more than 528 bits.");
  }
}

}  // namespace
