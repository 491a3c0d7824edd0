// What the authenticated envelopes do not protect against, shown as it stands, so
// that changing any of it is a decision and not an accident. The tag is an HMAC whose
// key is the covered bytes: HMAC pads a key shorter than its hash block with zeros and
// replaces a longer one by its digest, so both forms of the covered bytes give the
// same tag. The Hybrid 1024 tag does not cover the IV.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Crypto.h"
#include "support/AuthenticatedSchemes.h"

namespace {

using namespace AuthenticatedSchemes;

std::string KeyFor(const Scheme& scheme) {
  return std::string(scheme.keyBound, 'k');
}

TEST(FormatLimits, ZeroBytesAddedToShortCoveredBytesKeepTheTagValid) {
  for (const Scheme& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    const std::string key = KeyFor(scheme);
    const std::string envelope = Decoded(scheme.encrypt("", key));
    const std::size_t covered = envelope.size() - scheme.tagSize - scheme.coveredFrom;
    ASSERT_LT(covered, scheme.hmacBlockSize);
    // Decrypts the envelope with the given bytes put between the covered bytes and the tag.
    const auto withBytesBeforeTag = [&](const std::string& bytes) {
      std::string changed = envelope;
      changed.insert(changed.size() - scheme.tagSize, bytes);
      return DecryptOutcome(scheme, Encoded(changed), key);
    };

    // A byte other than zero is caught.
    EXPECT_EQ(withBytesBeforeTag("\x01").value, kAuthenticationFailed);
    // Eight zero bytes pass the tag check; AES then refuses a cipher text that is not
    // a whole number of blocks.
    EXPECT_EQ(withBytesBeforeTag(std::string(8, '\0')).value,
              "AES decryption failed: the cipher text is not a whole number of 16-byte blocks.");
    // Zeros up to the hash block pass it too, and decryption runs on the forged bytes.
    const Outcome filled = withBytesBeforeTag(std::string(scheme.hmacBlockSize - covered, '\0'));
    EXPECT_NE(filled.value, kAuthenticationFailed);
    EXPECT_FALSE(filled.ok && filled.value.empty()) << "the forged envelope gave the text back";
    // One zero byte more makes the HMAC key longer than a block: caught.
    EXPECT_EQ(withBytesBeforeTag(std::string(scheme.hmacBlockSize - covered + 1, '\0')).value,
              kAuthenticationFailed);
  }
}

TEST(FormatLimits, LongCoveredBytesReplacedByTheirDigestKeepTheTagValid) {
  struct Case {
    const Scheme& scheme;
    Crypto::DigestAlgorithm hash;
    const char* outcome;  // nullptr: anything but the authentication failure
  };
  const Case cases[] = {
      // The MAC key comes from the key alone. The 32-byte digest makes a new salt and
      // IV with no cipher text, which AES refuses.
      {kTwofish, Crypto::DigestAlgorithm::SHA256,
       "AES decryption failed: wrong key or damaged cipher text."},
      // The 64-byte digest goes through both AES layers as the outer cipher text.
      {kHybrid1024, Crypto::DigestAlgorithm::SHA512, nullptr},
      // The digest would also replace the salt, from which the MAC key is stretched,
      // so this forgery is caught.
      {kQuantumResistant512, Crypto::DigestAlgorithm::SHA512, kAuthenticationFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme.name);
    const std::string key = KeyFor(c.scheme);
    const std::string text(200, 'x');
    const std::string envelope = Decoded(c.scheme.encrypt(text, key));
    const std::size_t coveredSize = envelope.size() - c.scheme.tagSize - c.scheme.coveredFrom;
    ASSERT_GT(coveredSize, c.scheme.hmacBlockSize);
    const std::string forged =
        envelope.substr(0, c.scheme.coveredFrom) +
        Crypto::Digest(envelope.substr(c.scheme.coveredFrom, coveredSize), c.hash) +
        envelope.substr(envelope.size() - c.scheme.tagSize);
    const Outcome outcome = DecryptOutcome(c.scheme, Encoded(forged), key);
    if (c.outcome != nullptr) {
      EXPECT_EQ(outcome.value, c.outcome);
    } else {
      EXPECT_NE(outcome.value, kAuthenticationFailed);
      EXPECT_NE(outcome.value, text);
    }
  }
}

TEST(FormatLimits, Hybrid1024IvIsNotCoveredByTheTag) {
  const std::string key = KeyFor(kHybrid1024);
  const std::string text = "0123456789abcdef0123456789abcdefLAST8BYT";  // three AES blocks
  const std::string envelope = Decoded(kHybrid1024.encrypt(text, key));

  // AES uses the first 16 IV bytes; the other 16 can be anything.
  std::string unusedChanged = envelope;
  for (std::size_t i = 16; i < 32; ++i) unusedChanged[i] = static_cast<char>(~unusedChanged[i]);
  EXPECT_EQ(kHybrid1024.decrypt(Encoded(unusedChanged), key), text);

  // A change to a used IV byte goes unnoticed: the first block of the text turns to
  // noise and the second changes by exactly the flipped bits; the rest is intact.
  std::string usedChanged = envelope;
  usedChanged[0] = static_cast<char>(usedChanged[0] ^ 0x20);
  const std::string altered = kHybrid1024.decrypt(Encoded(usedChanged), key);
  ASSERT_EQ(altered.size(), text.size());
  EXPECT_NE(altered.substr(0, 16), text.substr(0, 16));
  std::string expectedTail = text.substr(16);
  expectedTail[0] = static_cast<char>(expectedTail[0] ^ 0x20);
  EXPECT_EQ(altered.substr(16), expectedTail);
}

}  // namespace
