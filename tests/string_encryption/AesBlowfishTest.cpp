/*
 * Tests the AES-256 and Blowfish CBC string functions, whose envelope is a 16-byte IV followed by
 * the padded cipher text, written as Base64 in lines of 76. FixedIv swaps both random generators
 * for fixed bytes so that encryption can be compared with stored envelopes. It also records which
 * generator each cipher draws from. Other tests check envelope sizes, fresh IVs, and round trips
 * with and without CR line breaks. The rest check failures: AES reports a bad key before looking
 * at the envelope, Blowfish decryption answers every failure with the empty text, and Blowfish
 * encryption leaves key length to the service.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"
#include "platform/random/SharedRandom.h"
#include "string_encryption/StringEncryption.h"
#include "support/TestData.h"

namespace {

using namespace StringEncryption;
using TestData::FromHex;
using ::testing::StartsWith;

// 32 bytes: the tests below build 31- and 33-byte keys from it by dropping or adding one byte.
const std::string kAesKey = "Zq8#mV2!pL4@xR7$tN1%wB5^yC9&hJ3*";
// Also 32 bytes, so as an AES key it passes the length check and fails only at decryption.
const std::string kBlowfishKey = "k3Y!fR9@Lw2#Qz7$Mn5%Tb8^Hx4&Vc6*";
// Holds multi-byte UTF-8 sequences, so round trips cover bytes above 0x7F.
const std::string kUtf8Text =
    "Gr\xc3\xbc\xc3\x9f"
    "e, \xe4\xb8\x96\xe7\x95\x8c \xe2\x82\xac";

// blockSize is used in the expected envelope length: IV + (length / blockSize + 1) blocks.
struct Cipher {
  const char* name;
  std::function<std::string(std::string_view, std::string_view)> encrypt, decrypt;
  std::string key;
  std::size_t blockSize;
};

// The order matters: the known-answer test picks index 0 for AES rows and index 1 for the others.
const Cipher kCiphers[] = {
    {"AES-256", EncryptAES256, DecryptAES256, kAesKey, 16},
    {"Blowfish", EncryptBlowfishCBC, DecryptBlowfishCBC, kBlowfishKey, 8},
};

// Removes every CR, so decryption is also tried on envelopes whose line breaks are LF alone.
std::string LfOnly(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Serves fixed IV bytes to whichever generator a cipher draws from and records
// every request: the secure source for AES, the shared generator for Blowfish.
class FixedIv {
 public:
  // Members initialise in declaration order, so iv_ and position_ exist before the two overrides
  // capture this. In reverse order the overrides end before iv_ is destroyed.
  explicit FixedIv(std::string iv)
      : iv_(std::move(iv)),
        secure_([this](unsigned char* out, std::size_t count) {
          // Each request is recorded with its size; one AES encryption is expected to make a
          // single request of 16.
          secureRequests.push_back(count);
          for (std::size_t i = 0; i < count; ++i) out[i] = Next();
        }),
        shared_([this](std::int64_t lowest, std::int64_t highest) {
          // Next yields 0 to 255, so a draw stays inside the {0, 255} range that Blowfish asks
          // for.
          sharedDraws.emplace_back(lowest, highest);
          return static_cast<std::int64_t>(Next());
        }) {}

  std::vector<std::size_t> secureRequests;
  std::vector<std::pair<std::int64_t, std::int64_t>> sharedDraws;

 private:
  // Past the end of the IV, it records a test failure and returns 0 so that the encryption still
  // finishes.
  unsigned char Next() {
    if (position_ >= iv_.size()) {
      ADD_FAILURE() << "more random bytes drawn than an IV has";
      return 0;
    }
    return static_cast<unsigned char>(iv_[position_++]);
  }

  std::string iv_;
  std::size_t position_ = 0;
  // The secure source is the AES generator and the shared override is the Blowfish one; both stay
  // in force for the object's lifetime.
  Crypto::ScopedRandomSource secure_;
  SharedRandom::ScopedOverride shared_;
};

// The envelopes in tests/data/string_encryption were made by Python's
// cryptography package from the same key, IV and text.
TEST(IvPrefixedEnvelope, MatchesAnIndependentImplementationBothWays) {
  int checked = 0;
  // Row columns: case name, cipher, key in hex, IV in hex, text in hex, envelope file name.
  for (const auto& row : TestData::ReadTable("string_encryption/envelopes.tsv")) {
    const std::string& name = row[0];
    const bool isAes = row[1] == "aes";
    const std::string key = FromHex(row[2]), iv = FromHex(row[3]), text = FromHex(row[4]);
    const std::string envelope = TestData::ReadFile("string_encryption/" + row[5]);
    const auto& cipher = kCiphers[isAes ? 0 : 1];
    {
      // Scoped so that the fixed sources are gone before decryption, which then runs on the real
      // generators.
      FixedIv fixed(iv);
      EXPECT_EQ(cipher.encrypt(text, key), envelope) << name;
      if (isAes) {
        EXPECT_EQ(fixed.secureRequests, std::vector<std::size_t>{16}) << name;
        EXPECT_TRUE(fixed.sharedDraws.empty()) << name;
      } else {
        EXPECT_TRUE(fixed.secureRequests.empty()) << name;
        // Sixteen draws of one byte each in the range 0 to 255 fill Blowfish's 16-byte IV prefix.
        EXPECT_EQ(fixed.sharedDraws,
                  (std::vector<std::pair<std::int64_t, std::int64_t>>(16, {0, 255})))
            << name;
      }
    }
    EXPECT_EQ(cipher.decrypt(envelope, key), text) << name;
    EXPECT_EQ(cipher.decrypt(LfOnly(envelope), key), text) << name << " with LF-only breaks";
    ++checked;
  }
  // The table has 11 rows; a missing or shorter table would otherwise pass silently.
  EXPECT_EQ(checked, 11);
}

TEST(IvPrefixedEnvelope, IsTheIvAndCipherTextInBase64LinesOf76) {
  for (const auto& cipher : kCiphers) {
    // Long texts cross the pieces in which the envelope text is built.
    for (std::size_t length :
         {0u, 1u, 7u, 8u, 15u, 16u, 17u, 32u, 33u, 40u, 41u, 100u, 1000u, 58400u, 200000u}) {
      std::string text(length, '\0');
      // 37 is odd, so over any 256 consecutive positions i * 37 + 1 takes every byte value mod
      // 256, zero included.
      for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 37 + 1);
      const std::string envelope = cipher.encrypt(text, cipher.key);
      const std::string bytes = DecodeBase64String(envelope);
      // AES, 15 bytes: 16 + (0 + 1) * 16 = 32. AES, 16 bytes: 16 + 2 * 16 = 48. Blowfish, 8 bytes:
      // 16 + 2 * 8 = 32. A whole-block text gains a full padding block.
      EXPECT_EQ(bytes.size(), 16 + (length / cipher.blockSize + 1) * cipher.blockSize)
          << cipher.name << " " << length;
      // Exactly the Base64 service's text of those bytes in lines of 76.
      EXPECT_EQ(EncodeBase64String(bytes, 76), envelope) << cipher.name << " " << length;
      EXPECT_EQ(cipher.decrypt(envelope, cipher.key), text) << cipher.name << " " << length;
    }
  }
}

TEST(IvPrefixedEnvelope, RoundTripsTextsAndNeverRepeatsAnEnvelope) {
  // The explicit length 10 keeps the embedded NUL, which a C-string constructor would cut off.
  const std::string texts[] = {"", "Attack at dawn!", kUtf8Text, std::string("nul\0inside", 10),
                               std::string(5000, 'x') + kUtf8Text};
  for (const auto& cipher : kCiphers) {
    for (const auto& text : texts) {
      const std::string first = cipher.encrypt(text, cipher.key);
      const std::string second = cipher.encrypt(text, cipher.key);
      // Equal envelopes for the same text and key would mean the IV was reused.
      EXPECT_NE(first, second) << cipher.name << ": the IV must be fresh";
      EXPECT_EQ(cipher.decrypt(first, cipher.key), text) << cipher.name;
      EXPECT_EQ(cipher.decrypt(LfOnly(second), cipher.key), text) << cipher.name;
    }
  }
}

// InvalidArgument cases are matched on the whole message and error number 0; ServiceError cases
// only on the start of the message.
enum class Kind { InvalidArgument, ServiceError };

struct AesFailure {
  const char* what;
  std::string envelope, key;
  Kind kind;
  const char* message;  // the start of the message for service errors
};

// A known AES envelope of "Attack at dawn!" under kAesKey.
std::string AesEnvelope() {
  return TestData::ReadFile("string_encryption/aes_ascii.b64");
}

TEST(DecryptAES256, ReportsTheKeyThenTheEnvelope) {
  const std::string good = AesEnvelope();
  // A line length of 0 is passed, giving the Base64 text of 15, 16 and 17 bytes.
  const std::string fifteen = EncodeBase64String(std::string(15, 'i'), 0);
  const std::string sixteen = EncodeBase64String(std::string(16, 'i'), 0);
  const std::string seventeen = EncodeBase64String(std::string(17, 'i'), 0);
  const std::string nonAsciiKey = "\xc3\xa9" + kAesKey.substr(1);  // 32 characters, 33 bytes
  const char* kKeyMessage = "key must be 32 bytes (256-bit).";
  // The cases with both a bad key and a bad envelope still expect the key message, so the key is
  // checked first. Fewer than 16 bytes is "too short"; 16 bytes passes that check and fails in the
  // service.
  const AesFailure cases[] = {
      {"31-byte key", good, kAesKey.substr(1), Kind::InvalidArgument, kKeyMessage},
      {"33-byte key", good, kAesKey + "!", Kind::InvalidArgument, kKeyMessage},
      {"32 characters, 33 bytes", good, nonAsciiKey, Kind::InvalidArgument, kKeyMessage},
      {"empty key", good, "", Kind::InvalidArgument, kKeyMessage},
      {"bad key before bad Base64", "not base64!", kAesKey.substr(1), Kind::InvalidArgument,
       kKeyMessage},
      {"bad key before short envelope", fifteen, "", Kind::InvalidArgument, kKeyMessage},
      {"not Base64", "not base64!", kAesKey, Kind::ServiceError, "invalid Base64 text"},
      {"empty envelope", "", kAesKey, Kind::InvalidArgument, "cipher text too short."},
      {"15 bytes", fifteen, kAesKey, Kind::InvalidArgument, "cipher text too short."},
      {"16 bytes: an IV and no cipher text", sixteen, kAesKey, Kind::ServiceError,
       "AES decryption failed: wrong key or damaged cipher text."},
      {"17 bytes", seventeen, kAesKey, Kind::ServiceError,
       "AES decryption failed: the cipher text is not a whole number of 16-byte blocks."},
      {"wrong key", good, kBlowfishKey, Kind::ServiceError,
       "AES decryption failed: wrong key or damaged cipher text."},
      {"cut short", EncodeBase64String(DecodeBase64String(good).substr(0, 24), 76), kAesKey,
       Kind::ServiceError, "AES decryption failed: the cipher text is not a whole number"},
  };
  for (const auto& c : cases) {
    try {
      DecryptAES256(c.envelope, c.key);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const InvalidArgumentException& e) {
      EXPECT_EQ(c.kind, Kind::InvalidArgument) << c.what << ": " << e.what();
      EXPECT_STREQ(e.what(), c.message) << c.what;
      EXPECT_EQ(e.ErrorNumber(), 0) << c.what;
    } catch (const RuntimeException& e) {
      EXPECT_EQ(c.kind, Kind::ServiceError) << c.what << ": " << e.what();
      EXPECT_THAT(e.what(), StartsWith(c.message)) << c.what;
    }
  }
}

TEST(EncryptAES256, RefusesABadKeyBeforeDrawingAnything) {
  for (const std::string& key :
       {std::string(), kAesKey.substr(1), kAesKey + "!", "\xc3\xa9" + kAesKey.substr(1)}) {
    // With 16 bytes ready, any draw before the key check would show up in secureRequests.
    FixedIv fixed(std::string(16, 'i'));
    try {
      EncryptAES256("text", key);
      ADD_FAILURE() << "no error for a key of " << key.size() << " bytes";
    } catch (const InvalidArgumentException& e) {
      EXPECT_STREQ(e.what(), "key must be 32 bytes (256-bit).");
      EXPECT_EQ(e.ErrorNumber(), 0);
    }
    EXPECT_TRUE(fixed.secureRequests.empty());
  }
}

// Every malformed envelope and every unusable key must return "" and never throw.
TEST(DecryptBlowfishCBC, AnswersEveryFailureWithTheEmptyText) {
  const std::string good = TestData::ReadFile("string_encryption/blowfish_ascii.b64");
  ASSERT_EQ(DecryptBlowfishCBC(good, kBlowfishKey), "Attack at dawn!");
  const std::string bytes = DecodeBase64String(good);
  const struct {
    const char* what;
    std::string envelope, key;
  } cases[] = {
      {"empty envelope", "", kBlowfishKey},
      {"not Base64", "not base64!", kBlowfishKey},
      {"15 bytes", EncodeBase64String(bytes.substr(0, 15), 76), kBlowfishKey},
      {"16 bytes: an IV and no cipher text", EncodeBase64String(bytes.substr(0, 16), 76),
       kBlowfishKey},
      {"cipher text not whole blocks", EncodeBase64String(bytes.substr(0, 28), 76), kBlowfishKey},
      {"wrong key", good, kAesKey},
      {"empty key", good, ""},
      {"3-byte key", good, "k3Y"},
      {"57-byte key", good, std::string(57, 'k')},
  };
  for (const auto& c : cases) {
    // The sentinel keeps a thrown call from passing: result stays non-empty and the next check
    // fails as well.
    std::string result = "not called";
    EXPECT_NO_THROW(result = DecryptBlowfishCBC(c.envelope, c.key)) << c.what;
    EXPECT_EQ(result, "") << c.what;
  }
}

// Keys of 0, 3 and 57 bytes fall outside 4 to 56. The refusal must come as the service's
// RuntimeException, not the module's InvalidArgumentException.
TEST(EncryptBlowfishCBC, LetsTheServiceRefuseKeysItCannotUse) {
  for (const std::string& key : {std::string(), std::string("k3Y"), std::string(57, 'k')}) {
    try {
      EncryptBlowfishCBC("text", key);
      ADD_FAILURE() << "no error for a key of " << key.size() << " bytes";
    } catch (const InvalidArgumentException& e) {
      ADD_FAILURE() << "the module checks no Blowfish key: " << e.what();
    } catch (const RuntimeException& e) {
      EXPECT_STREQ(e.what(), "Blowfish needs a key of 4 to 56 bytes.");
    }
  }
}

}  // namespace
