// What the authenticated envelopes do not protect against, shown as it stands, so
// that changing any of it is a decision and not an accident. The tag is an HMAC whose
// key is the covered bytes: HMAC pads a key shorter than its hash block with zeros and
// replaces a longer one by its digest, so both forms of the covered bytes give the
// same tag. The Hybrid 1024 tag does not cover the IV.
#include <gtest/gtest.h>

#include <string>

#include "string_encryption/AuthenticatedSchemes.h"

namespace {

using namespace AuthenticatedSchemes;

std::string KeyFor(const Scheme& scheme) {
  return std::string(scheme.keyBound, 'k');
}

// The decoded envelope with `bytes` put between the covered bytes and the tag.
std::string WithBytesBeforeTag(const Scheme& scheme, const std::string& envelope,
                               const std::string& bytes) {
  std::string changed = envelope;
  changed.insert(changed.size() - scheme.tagSize, bytes);
  return changed;
}

TEST(FormatLimits, ZeroBytesAddedToShortCoveredBytesKeepTheTagValid) {
  for (const Scheme& scheme : kSchemes) {
    SCOPED_TRACE(scheme.name);
    const std::string key = KeyFor(scheme);
    const std::string envelope = Decoded(scheme.encrypt("", key));
    const std::size_t covered = envelope.size() - scheme.tagSize - scheme.coveredFrom;
    ASSERT_LT(covered, scheme.hmacBlockSize);

    // A byte other than zero is caught.
    EXPECT_EQ(
        DecryptOutcome(scheme, Encoded(WithBytesBeforeTag(scheme, envelope, "\x01")), key).value,
        kAuthenticationFailed);
    // Eight zero bytes pass the tag check; AES then refuses a cipher text that is not
    // a whole number of blocks.
    EXPECT_EQ(DecryptOutcome(
                  scheme, Encoded(WithBytesBeforeTag(scheme, envelope, std::string(8, '\0'))), key)
                  .value,
              "AES decryption failed: the cipher text is not a whole number of 16-byte blocks.");
    // Zeros up to the hash block pass it too, and decryption runs on the forged bytes.
    const Outcome filled =
        DecryptOutcome(scheme,
                       Encoded(WithBytesBeforeTag(
                           scheme, envelope, std::string(scheme.hmacBlockSize - covered, '\0'))),
                       key);
    EXPECT_NE(filled.value, kAuthenticationFailed);
    EXPECT_FALSE(filled.ok && filled.value.empty())
        << "the forged envelope gave the original text back";
    // One zero byte beyond the block makes the key longer than a block: caught.
    EXPECT_EQ(DecryptOutcome(
                  scheme,
                  Encoded(WithBytesBeforeTag(
                      scheme, envelope, std::string(scheme.hmacBlockSize - covered + 1, '\0'))),
                  key)
                  .value,
              kAuthenticationFailed);
  }
}

TEST(FormatLimits, LongCoveredBytesReplacedByTheirDigestKeepTheTagValid) {
  // TwoFish: the MAC key comes from the key alone, so salt ‖ IV ‖ masked text may be
  // replaced by its SHA-256 digest (32 bytes: a new salt and IV, no cipher text).
  {
    const std::string key = KeyFor(kTwofish);
    const std::string envelope = Decoded(kTwofish.encrypt(std::string(100, 'x'), key));
    const std::string body = envelope.substr(0, envelope.size() - kTwofish.tagSize);
    ASSERT_GT(body.size(), kTwofish.hmacBlockSize);
    const std::string forged =
        Crypto::Digest(body, Crypto::DigestAlgorithm::SHA256) + envelope.substr(body.size());
    EXPECT_EQ(DecryptOutcome(kTwofish, Encoded(forged), key).value,
              "AES decryption failed: wrong key or damaged cipher text.");
  }
  // Hybrid 1024: the outer cipher text may be replaced by its SHA-512 digest (64 bytes,
  // four blocks), which then goes through both AES layers.
  {
    const std::string key = KeyFor(kHybrid1024);
    const std::string envelope = Decoded(kHybrid1024.encrypt(std::string(200, 'x'), key));
    const std::string outer = envelope.substr(32, envelope.size() - 32 - kHybrid1024.tagSize);
    ASSERT_GT(outer.size(), kHybrid1024.hmacBlockSize);
    const std::string forged = envelope.substr(0, 32) +
                               Crypto::Digest(outer, Crypto::DigestAlgorithm::SHA512) +
                               envelope.substr(envelope.size() - kHybrid1024.tagSize);
    const Outcome outcome = DecryptOutcome(kHybrid1024, Encoded(forged), key);
    EXPECT_NE(outcome.value, kAuthenticationFailed);
    EXPECT_NE(outcome.value, std::string(200, 'x'));
  }
  // Quantum Resistant 512: the digest would also replace the salt, from which the MAC
  // key is stretched, so this forgery is caught there.
  {
    const std::string key = KeyFor(kQuantumResistant512);
    const std::string envelope = Decoded(kQuantumResistant512.encrypt(std::string(100, 'x'), key));
    const std::string body = envelope.substr(0, envelope.size() - kQuantumResistant512.tagSize);
    ASSERT_GT(body.size(), kQuantumResistant512.hmacBlockSize);
    const std::string forged =
        Crypto::Digest(body, Crypto::DigestAlgorithm::SHA512) + envelope.substr(body.size());
    EXPECT_EQ(DecryptOutcome(kQuantumResistant512, Encoded(forged), key).value,
              kAuthenticationFailed);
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
