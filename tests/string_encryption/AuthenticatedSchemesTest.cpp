/*
 * Runs one suite over every authenticated scheme in kSchemes. Each Scheme supplies its encrypt and
 * decrypt functions, plus the sizes and messages the checks compare against. The tests cover round
 * trips and the envelope size, Base64 lines of 76 split by CR LF, fresh envelopes, and the order
 * of refusals. That order is key length first, then input length, then the tag, with decryption
 * only after the tag matches. The remaining tests show that changing any covered byte, or using
 * any other key, fails authentication.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AuthenticatedSchemes.h"

namespace {

using namespace AuthenticatedSchemes;

// Each instance receives one Scheme as its parameter.
class AuthenticatedScheme : public testing::TestWithParam<Scheme> {
 protected:
  const Scheme& scheme() const { return GetParam(); }
  // keyBound copies of one character: the shortest key a scheme accepts, since one byte fewer is
  // refused below.
  std::string Key(char c = 'k') const { return std::string(scheme().keyBound, c); }
};

// The name lambda turns each scheme's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Schemes, AuthenticatedScheme, testing::ValuesIn(kSchemes),
                         [](const auto& param) { return std::string(param.param.name); });

// Expects the invalid-argument error with the given message and error number 0.
template <typename Call>
void ExpectInvalidArgument(Call call, const std::string& message) {
  // Any other exception type escapes the function, and gtest reports it as an error of the test.
  try {
    call();
    ADD_FAILURE() << "no error; expected \"" << message << "\"";
  } catch (const InvalidArgumentException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.ErrorNumber(), 0);
  }
}

// The 256 bytes 0 to 255 in order, so a round trip covers NUL and every high byte.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST_P(AuthenticatedScheme, RoundTripsTextsUnderKeysAtAndAboveTheBound) {
  const std::size_t bound = scheme().keyBound;
  std::string twoByteCharacters;  // half as many characters as the bound, as many bytes
  for (std::size_t i = 0; i < bound / 2; ++i) twoByteCharacters += "\xc3\xa9";
  // The last key is bound - 1 + 3 = bound + 2 bytes in only bound characters, so the bound is
  // counted in bytes.
  const std::vector<std::string> keys = {Key(), Key() + "!", std::string(3 * bound + 5, 'x'),
                                         twoByteCharacters, Key().substr(1) + "\xe2\x82\xac"};
  const std::vector<std::string> texts = {
      "",
      "Hello, World!",
      "Gr\xc3\xbc\xc3\x9f"
      "e, \xe4\xb8\x96\xe7\x95\x8c \xe2\x82\xac",
      "First line\r\nsecond line\nthird line\r\n",
      std::string(15, 'a'),
      std::string(16, 'b'),
      std::string(17, 'c'),
      std::string(33, 'd'),
      AllByteValues(),
      std::string(3000, 'z'),
  };
  for (const auto& key : keys) {
    for (const auto& text : texts) {
      SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes, text of " +
                   std::to_string(text.size()));
      const std::string envelope = scheme().encrypt(text, key);
      // The decoded size is the scheme's fixed fields plus the cipher text for this length and
      // number of AES layers.
      EXPECT_EQ(Decoded(envelope).size(),
                scheme().fixedSize + CipherSize(text.size(), scheme().aesLayers));
      EXPECT_EQ(scheme().decrypt(envelope, key), text);
    }
  }
}

TEST_P(AuthenticatedScheme, EnvelopeIsBase64InLinesOf76Characters) {
  // 500 bytes of text guarantee more than one line.
  const std::string envelope = scheme().encrypt(std::string(500, 'x'), Key());
  std::size_t lines = 0;
  std::size_t start = 0;
  // Every line that ends in CR LF must hold exactly 76 characters; whatever follows the last break
  // may be shorter.
  for (std::size_t end; (end = envelope.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    EXPECT_EQ(end - start, 76u);
    ++lines;
  }
  EXPECT_GT(lines, 1u);
  EXPECT_LE(envelope.size() - start, 76u);
  EXPECT_EQ(envelope.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n"),
            std::string::npos);
}

TEST_P(AuthenticatedScheme, EncryptingTwiceGivesDifferentEnvelopesThatBothDecrypt) {
  const std::string a = scheme().encrypt("same text", Key());
  const std::string b = scheme().encrypt("same text", Key());
  EXPECT_NE(a, b);
  EXPECT_EQ(scheme().decrypt(a, Key()), "same text");
  EXPECT_EQ(scheme().decrypt(b, Key()), "same text");
}

TEST_P(AuthenticatedScheme, KeyBelowTheBoundIsRefusedFirstInBothDirections) {
  const std::size_t bound = scheme().keyBound;
  std::string twoByteShort;  // bound - 1 bytes in fewer characters
  // With a bound of 32, for example: 15 two-byte characters plus "x" make 31 bytes in 16
  // characters.
  for (std::size_t i = 0; i < bound / 2 - 1; ++i) twoByteShort += "\xc3\xa9";
  twoByteShort += "x";
  const std::string good = scheme().encrypt("text", Key());
  for (const std::string& key : {std::string(), std::string(bound - 1, 'k'), twoByteShort}) {
    SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes");
    // FixedDraws with no bytes records every draw, so the check that follows shows the key was
    // refused before any randomness was used.
    FixedDraws noDraws("");
    ExpectInvalidArgument([&] { scheme().encrypt("text", key); }, scheme().keyMessage);
    EXPECT_TRUE(noDraws.Sizes().empty()) << "a refused key drew random bytes";
    // The key is checked before the input is looked at.
    ExpectInvalidArgument([&] { scheme().decrypt("not Base64 at all!", key); },
                          scheme().keyMessage);
    // A valid envelope is still refused with the key message, not an authentication failure.
    ExpectInvalidArgument([&] { scheme().decrypt(good, key); }, scheme().keyMessage);
  }
}

TEST_P(AuthenticatedScheme, InputShorterThanTheFixedFieldsIsRefusedBeforeTheTagCheck) {
  const std::size_t fixed = scheme().fixedSize;
  ExpectInvalidArgument([&] { scheme().decrypt("", Key()); }, scheme().tooShortMessage);
  // One byte fewer than the fixed fields is refused for length before any tag is computed.
  ExpectInvalidArgument([&] { scheme().decrypt(Encoded(std::string(fixed - 1, 'x')), Key()); },
                        scheme().tooShortMessage);
  // Exactly the fixed fields pass the length check and meet the tag check.
  ExpectInvalidArgument([&] { scheme().decrypt(Encoded(std::string(fixed, 'x')), Key()); },
                        kAuthenticationFailed);
}

TEST_P(AuthenticatedScheme, TextThatIsNotBase64GivesTheServiceError) {
  try {
    scheme().decrypt("@@@@ not Base64", Key());
    ADD_FAILURE() << "no error";
  } catch (const InvalidArgumentException& e) {
    ADD_FAILURE() << "an error of the scheme: " << e.what();
  } catch (const RuntimeException& e) {
    // rfind at position 0 returns 0 only when the message starts with the service's Base64 error.
    EXPECT_EQ(std::string(e.what()).rfind("invalid Base64 text", 0), 0u) << e.what();
  }
}

// Every byte that the tag covers, and the tag itself: changing any one of them is
// caught before anything is decrypted.
TEST_P(AuthenticatedScheme, ChangingAnyCoveredByteOrTheTagFailsAuthentication) {
  // The text is 40 bytes, so there are several AES blocks whose bytes get flipped.
  const std::string text = "A text of forty bytes, three AES blocks.";
  const std::string envelope = Decoded(scheme().encrypt(text, Key()));
  // Runs from the first covered byte through the tag at the end, flipping the lowest and the
  // highest bit of each byte.
  for (std::size_t i = scheme().coveredFrom; i < envelope.size(); ++i) {
    for (int flip : {0x01, 0x80}) {
      std::string changed = envelope;
      changed[i] = static_cast<char>(changed[i] ^ flip);
      SCOPED_TRACE("byte " + std::to_string(i));
      ExpectInvalidArgument([&] { scheme().decrypt(Encoded(changed), Key()); },
                            kAuthenticationFailed);
    }
  }
}

TEST_P(AuthenticatedScheme, NothingIsDecryptedBeforeTheTagMatches) {
  // A cipher text that AES would refuse for its length: had decryption run first, the
  // AES service's error would show instead.
  // The covered bytes are the tag's HMAC key, which HMAC pads with zero bytes to its
  // block size: a short envelope that loses a trailing zero byte keeps its tag. The
  // byte taken away here is therefore never zero.
  std::string envelope;
  // Encrypts again until the byte just before the tag is non-zero.
  do {
    envelope = Decoded(scheme().encrypt("some text", Key()));
  } while (envelope[envelope.size() - scheme().tagSize - 1] == '\0');
  // Removing that byte also leaves the cipher text shorter than a whole AES block.
  envelope.erase(envelope.size() - scheme().tagSize - 1, 1);
  ExpectInvalidArgument([&] { scheme().decrypt(Encoded(envelope), Key()); }, kAuthenticationFailed);
}

TEST_P(AuthenticatedScheme, AnyOtherKeyFailsAuthenticationAndLongKeysCountWhole) {
  const std::string atBound = Key();
  // The two keys with a suffix differ from atBound only beyond the bound, so each must fail;
  // otherwise only the first keyBound bytes would count.
  const std::vector<std::string> keys = {atBound, atBound + "1", atBound + "2", Key('K'),
                                         std::string(2 * scheme().keyBound, 'k')};
  for (std::size_t a = 0; a < keys.size(); ++a) {
    const std::string envelope = scheme().encrypt("secret", keys[a]);
    for (std::size_t b = 0; b < keys.size(); ++b) {
      // Each envelope is opened with every other key; its own key is skipped.
      if (a == b) continue;
      SCOPED_TRACE("key " + std::to_string(a) + " opened with key " + std::to_string(b));
      ExpectInvalidArgument([&] { scheme().decrypt(envelope, keys[b]); }, kAuthenticationFailed);
    }
  }
}

}  // namespace
