#include <gtest/gtest.h>
#include <openssl/err.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/crypto/Crypto.h"
#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"
#include "support/TestData.h"

namespace {

using Crypto::DigestAlgorithm;
using TestData::FromHex;
using TestData::ToHex;

const std::string kGreeting =
    "Gr\xc3\xbc\xc3\x9f"
    "e, \xe4\xb8\x96\xe7\x95\x8c \xe2\x82\xac";

struct DigestCase {
  DigestAlgorithm algorithm;
  std::string input;
  const char* hex;
};

TEST(Digest, MatchesPublishedAndIndependentValues) {
  // Empty and "abc": the published FIPS 180/202 examples; the UTF-8 text: Python's hashlib.
  const DigestCase cases[] = {
      {DigestAlgorithm::SHA256, "",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {DigestAlgorithm::SHA256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {DigestAlgorithm::SHA256, kGreeting,
       "e3474bd56990e4189a2b4a1ebe4e82852d140d58212e70280b7164db44aaae0e"},
      {DigestAlgorithm::SHA512, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877"
       "eec2f63b931bd47417a81a538327af927da3e"},
      {DigestAlgorithm::SHA512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
       "eebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {DigestAlgorithm::SHA512, kGreeting,
       "99e3640b5b870e6b658117e8999cfa2194f8027b1df9856fd0841f754f978c4886fe0d8795bd5b849d04962bed0"
       "e5fb7d9ad683197f30d9192543f620bc92995"},
      {DigestAlgorithm::SHA3_256, "",
       "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
      {DigestAlgorithm::SHA3_256, "abc",
       "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
      {DigestAlgorithm::SHA3_256, kGreeting,
       "b379b75b8ab70f425a526a925d1c1a21d51cb3ebfe3a3f1a2ff76efbb1b5e705"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Crypto::Digest(c.input, c.algorithm)), c.hex) << c.input;
    Crypto::Hasher hasher(c.algorithm);
    hasher.Update(c.input.substr(0, c.input.size() / 2));
    hasher.Update(c.input.substr(c.input.size() / 2));
    std::string out(hasher.Size(), '\0');
    hasher.Final(reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(ToHex(out), c.hex) << "in two pieces: " << c.input;
  }
}

TEST(Digest, HasherIsReusableAfterReset) {
  Crypto::Hasher hasher(DigestAlgorithm::SHA512);
  std::string out(64, '\0');
  for (int i = 0; i < 3; ++i) {
    hasher.Reset();
    hasher.Update("abc");
    hasher.Final(reinterpret_cast<unsigned char*>(out.data()));
    EXPECT_EQ(out, Crypto::Digest("abc", DigestAlgorithm::SHA512));
  }
}

TEST(Hmac, MatchesRfc4231AndTheEmptyKey) {
  struct Case {
    std::string key, message;
    const char *sha256, *sha512;
  };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea"
       "3f4e4be9d914eeb61f1702e696c203a126854"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f"
       "0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
       "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6"
       "a1e5295e64f73f63f0aec8b915a985d786598"},
      // The empty key (Python's hmac module): it must not fall back to the key of the previous
      // call.
      {"", "message", "eb08c1f56d5ddee07f7bdf80468083da06b64cf4fac64fe3a90883df5feacae4",
       "08fce52f6395d59c2a3fb8abb281d74ad6f112b9a9c787bcea290d94dadbc82b2ca3e5e12bf2277c7fedbb0154d"
       "5493e41bb7459f63c8e39554ea3651b812492"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Crypto::Hmac(c.key, c.message, DigestAlgorithm::SHA256)), c.sha256)
        << c.message;
    EXPECT_EQ(ToHex(Crypto::Hmac(c.key, c.message, DigestAlgorithm::SHA512)), c.sha512)
        << c.message;
  }
}

void ReplayWycheproofHmac(const char* file, DigestAlgorithm algorithm) {
  int checked = 0;
  for (const auto& row : TestData::ReadTable(file)) {
    const std::size_t tagBytes = std::stoul(row[1]) / 8;
    const std::string tag =
        Crypto::Hmac(FromHex(row[2]), FromHex(row[3]), algorithm).substr(0, tagBytes);
    const bool same = ToHex(tag) == row[4];
    EXPECT_EQ(same, row[5] == "valid") << file << " case " << row[0];
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(Hmac, ReplaysWycheproofSha256) {
  ReplayWycheproofHmac("wycheproof/hmac_sha256.tsv", DigestAlgorithm::SHA256);
}
TEST(Hmac, ReplaysWycheproofSha512) {
  ReplayWycheproofHmac("wycheproof/hmac_sha512.tsv", DigestAlgorithm::SHA512);
}

TEST(Aes, ReplaysWycheproofAes256Cbc) {
  int checked = 0;
  for (const auto& row : TestData::ReadTable("wycheproof/aes256_cbc_pkcs7.tsv")) {
    const std::string key = FromHex(row[1]), iv = FromHex(row[2]), msg = FromHex(row[3]),
                      ct = FromHex(row[4]);
    if (row[5] == "valid") {
      EXPECT_EQ(ToHex(Crypto::AESEncrypt(key, msg, Crypto::BlockMode::CBC, iv)), row[4])
          << "case " << row[0];
      EXPECT_EQ(Crypto::AESDecrypt(key, ct, Crypto::BlockMode::CBC, iv), msg) << "case " << row[0];
    } else {
      EXPECT_THROW(Crypto::AESDecrypt(key, ct, Crypto::BlockMode::CBC, iv), RuntimeException)
          << "case " << row[0];
    }
    ++checked;
  }
  EXPECT_EQ(checked, 72);
}

TEST(Aes, UsesTheFirst16BytesOfALongerIv) {
  const std::string key(32, 'k');
  const std::string iv32 = "0123456789abcdefFEDCBA9876543210";
  const std::string c = Crypto::AESEncrypt(key, "hello", Crypto::BlockMode::CBC, iv32);
  EXPECT_EQ(c, Crypto::AESEncrypt(key, "hello", Crypto::BlockMode::CBC, iv32.substr(0, 16)));
  EXPECT_EQ(Crypto::AESDecrypt(key, c, Crypto::BlockMode::CBC, iv32), "hello");
}

TEST(Aes, EmptyDataGivesOnePaddingBlock) {
  const std::string key(32, 'k'), iv(16, 'i');
  const std::string c = Crypto::AESEncrypt(key, "", Crypto::BlockMode::CBC, iv);
  EXPECT_EQ(c.size(), 16u);
  EXPECT_EQ(Crypto::AESDecrypt(key, c, Crypto::BlockMode::CBC, iv), "");
}

TEST(Aes, RefusesBadKeysIvsAndCipherTextsClearly) {
  const std::string key(32, 'k'), iv(16, 'i');
  const std::string good = Crypto::AESEncrypt(key, "some data", Crypto::BlockMode::CBC, iv);
  struct Case {
    std::string key, data, iv;
    bool encrypt;
    const char* message;
  };
  const Case cases[] = {
      {std::string(31, 'k'), "x", iv, true, "AES-256 needs a key of 32 bytes."},
      {std::string(33, 'k'), "x", iv, true, "AES-256 needs a key of 32 bytes."},
      {key, "x", std::string(15, 'i'), true, "AES needs an IV of at least 16 bytes."},
      {key, good.substr(0, 15), iv, false,
       "AES decryption failed: the cipher text is not a whole number of 16-byte blocks."},
      {key, "", iv, false, "AES decryption failed: wrong key or damaged cipher text."},
      {std::string(32, 'K'), good, iv, false,
       "AES decryption failed: wrong key or damaged cipher text."},
  };
  for (const auto& c : cases) {
    try {
      if (c.encrypt) {
        Crypto::AESEncrypt(c.key, c.data, Crypto::BlockMode::CBC, c.iv);
      } else {
        // A wrong key can, rarely, leave a valid-looking padding; this key and data do not.
        Crypto::AESDecrypt(c.key, c.data, Crypto::BlockMode::CBC, c.iv);
      }
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const RuntimeException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Blowfish, MatchesTheClassicCbcVector) {
  // The widely published Blowfish-CBC example (key 0123456789ABCDEFF0E1D2C3B4A59687,
  // IV FEDCBA9876543210, "7654321 Now is the time for " zero-padded to 32 bytes).
  const std::string key = FromHex("0123456789abcdeff0e1d2c3b4a59687");
  const std::string iv = FromHex("fedcba9876543210");
  const std::string data =
      FromHex("37363534333231204e6f77206973207468652074696d6520666f722000000000");
  const std::string c = Crypto::BlowfishEncrypt(key, data, Crypto::BlockMode::CBC, iv);
  ASSERT_EQ(c.size(), 40u);  // the service's padding adds a whole block
  EXPECT_EQ(ToHex(c.substr(0, 32)),
            "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc");
  EXPECT_EQ(Crypto::BlowfishDecrypt(key, c, Crypto::BlockMode::CBC, iv), data);
}

TEST(Blowfish, UsesTheFirst8BytesOfA16ByteIv) {
  const std::string key = "a key of some length";
  const std::string iv16 = "01234567ABCDEFGH";
  const std::string c = Crypto::BlowfishEncrypt(key, "text", Crypto::BlockMode::CBC, iv16);
  EXPECT_EQ(c, Crypto::BlowfishEncrypt(key, "text", Crypto::BlockMode::CBC, iv16.substr(0, 8)));
  EXPECT_EQ(Crypto::BlowfishDecrypt(key, c, Crypto::BlockMode::CBC, iv16), "text");
}

TEST(Blowfish, TakesKeysOf4To56BytesAndRefusesOthers) {
  const std::string iv(16, 'i');
  for (std::size_t n : {4u, 5u, 16u, 32u, 56u}) {
    const std::string key(n, 'k');
    const std::string c = Crypto::BlowfishEncrypt(key, "", Crypto::BlockMode::CBC, iv);
    EXPECT_EQ(c.size(), 8u);
    EXPECT_EQ(Crypto::BlowfishDecrypt(key, c, Crypto::BlockMode::CBC, iv), "") << n;
  }
  // The key length is the key's own: "abcd" and "abcde" are different keys.
  EXPECT_NE(Crypto::BlowfishEncrypt("abcd", "x", Crypto::BlockMode::CBC, iv),
            Crypto::BlowfishEncrypt("abcde", "x", Crypto::BlockMode::CBC, iv));
  for (std::size_t n : {0u, 3u, 57u}) {
    try {
      Crypto::BlowfishEncrypt(std::string(n, 'k'), "x", Crypto::BlockMode::CBC, iv);
      ADD_FAILURE() << n;
    } catch (const RuntimeException& e) {
      EXPECT_STREQ(e.what(), "Blowfish needs a key of 4 to 56 bytes.");
    }
  }
}

// The Into forms give the string forms' bytes, into a separate buffer and in place,
// for every length across a few block boundaries.
TEST(CipherInto, MatchesTheStringFormsApartAndInPlace) {
  using Crypto::BlockMode;
  struct Cipher {
    const char* name;
    std::string key;
    std::size_t block;
    decltype(&Crypto::AESEncrypt) encrypt, decrypt;
    decltype(&Crypto::AESEncryptInto) encryptInto, decryptInto;
  };
  const Cipher ciphers[] = {
      {"AES", std::string(32, 'k'), 16, Crypto::AESEncrypt, Crypto::AESDecrypt,
       Crypto::AESEncryptInto, Crypto::AESDecryptInto},
      {"Blowfish", "a Blowfish key of 27 bytes.", 8, Crypto::BlowfishEncrypt,
       Crypto::BlowfishDecrypt, Crypto::BlowfishEncryptInto, Crypto::BlowfishDecryptInto},
  };
  const std::string iv = "0123456789abcdef";
  for (const auto& c : ciphers) {
    for (std::size_t n = 0; n <= 3 * c.block + 1; ++n) {
      std::string data(n, '\0');
      for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 37 + 5);
      const std::string expected = c.encrypt(c.key, data, BlockMode::CBC, iv);

      std::string apart(n + c.block, '\0');
      auto* a = reinterpret_cast<unsigned char*>(apart.data());
      apart.resize(c.encryptInto(c.key, data, BlockMode::CBC, iv, a));
      EXPECT_EQ(apart, expected) << c.name << " " << n;

      std::string inPlace = data + std::string(c.block, '\0');
      auto* p = reinterpret_cast<unsigned char*>(inPlace.data());
      inPlace.resize(
          c.encryptInto(c.key, std::string_view(inPlace).substr(0, n), BlockMode::CBC, iv, p));
      EXPECT_EQ(inPlace, expected) << c.name << " " << n;
      inPlace.resize(c.decryptInto(c.key, inPlace, BlockMode::CBC, iv, p));
      EXPECT_EQ(inPlace, data) << c.name << " " << n;
    }
  }
}

TEST(CipherInto, WipesTheBufferWhenDecryptionFails) {
  const std::string key(32, 'k'), iv(16, 'i');
  std::string buffer = Crypto::AESEncrypt(key, std::string(40, 'x'), Crypto::BlockMode::CBC, iv);
  buffer.append(16, '\0');
  const std::string_view cipher = std::string_view(buffer).substr(0, 48);
  EXPECT_THROW(Crypto::AESDecryptInto(std::string(32, 'K'), cipher, Crypto::BlockMode::CBC, iv,
                                      reinterpret_cast<unsigned char*>(buffer.data())),
               RuntimeException);
  EXPECT_EQ(buffer, std::string(64, '\0'));
}

// The per-thread cipher context is cleared after every call, the failing ones
// included, so no key schedule stays behind in it.
TEST(CipherContext, HoldsNoKeyAfterAnyCall) {
  using Crypto::BlockMode;
  const std::string aesKey(32, 'k'), bfKey = "blowfish key", iv(16, 'i');
  const std::string aes = Crypto::AESEncrypt(aesKey, "data", BlockMode::CBC, iv);
  const std::string bf = Crypto::BlowfishEncrypt(bfKey, "data", BlockMode::CBC, iv);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"AES encrypt", [&] { Crypto::AESEncrypt(aesKey, "data", BlockMode::CBC, iv); }},
      {"AES decrypt", [&] { Crypto::AESDecrypt(aesKey, aes, BlockMode::CBC, iv); }},
      {"AES decrypt, wrong key",
       [&] {
         EXPECT_THROW(Crypto::AESDecrypt(std::string(32, 'K'), aes, BlockMode::CBC, iv),
                      RuntimeException);
       }},
      {"Blowfish encrypt", [&] { Crypto::BlowfishEncrypt(bfKey, "data", BlockMode::CBC, iv); }},
      {"Blowfish decrypt", [&] { Crypto::BlowfishDecrypt(bfKey, bf, BlockMode::CBC, iv); }},
      {"Blowfish decrypt, wrong key",
       [&] {
         EXPECT_THROW(Crypto::BlowfishDecrypt("other key", bf, BlockMode::CBC, iv),
                      RuntimeException);
       }},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_FALSE(Crypto::detail::ThreadCipherContextHoldsKey()) << c.name;
  }
}

class Rsa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Crypto::RsaKeyPair pair = Crypto::RSAGenerateKeyPair(2048);
    privateKey_ = std::move(pair.privateKey);
    publicKey_ = std::move(pair.publicKey);
  }
  static std::string privateKey_, publicKey_;
};
std::string Rsa::privateKey_;
std::string Rsa::publicKey_;

TEST_F(Rsa, KeyTextsArePemPkcs8AndSubjectPublicKeyInfo) {
  EXPECT_EQ(privateKey_.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
  EXPECT_EQ(publicKey_.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
  EXPECT_NE(Crypto::RSAGenerateKeyPair(2048).publicKey, publicKey_);
}

TEST_F(Rsa, RoundTripsEveryLengthAcrossPieceBoundaries) {
  for (std::size_t n : {0u, 1u, 189u, 190u, 191u, 380u, 381u, 1000u}) {
    std::string data(n, '\0');
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>(i * 7);
    const std::string c = Crypto::RSAEncrypt(data, publicKey_);
    EXPECT_EQ(c.size(), 256u * (n == 0 ? 1 : (n + 189) / 190)) << n;
    EXPECT_EQ(Crypto::RSADecrypt(c, privateKey_), data) << n;
  }
}

TEST_F(Rsa, RefusesWrongKeysAndDamagedCipherTextsClearly) {
  const std::string c = Crypto::RSAEncrypt("secret", publicKey_);
  const std::string otherPrivate = Crypto::RSAGenerateKeyPair(2048).privateKey;
  auto message = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const RuntimeException& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { Crypto::RSAEncrypt("x", ""); }),
            "The public key is not a valid PEM public key (\"-----BEGIN PUBLIC KEY-----\").");
  EXPECT_EQ(message([&] { Crypto::RSAEncrypt("x", privateKey_); }),
            "The public key is not a valid PEM public key (\"-----BEGIN PUBLIC KEY-----\").");
  EXPECT_EQ(message([&] { Crypto::RSADecrypt(c, publicKey_); }),
            "The private key is not a valid PEM private key (\"-----BEGIN PRIVATE KEY-----\").");
  EXPECT_EQ(message([&] { Crypto::RSADecrypt(c, otherPrivate); }),
            "RSA decryption failed: wrong private key or damaged cipher text.");
  EXPECT_EQ(message([&] { Crypto::RSADecrypt(c.substr(0, 255), privateKey_); }),
            "RSA decryption failed: the cipher text is not a whole number of 256-byte blocks.");
  EXPECT_EQ(message([&] { Crypto::RSADecrypt("", privateKey_); }),
            "RSA decryption failed: the cipher text is empty.");
  std::string damaged = c;
  damaged[100] ^= 1;
  EXPECT_EQ(message([&] { Crypto::RSADecrypt(damaged, privateKey_); }),
            "RSA decryption failed: wrong private key or damaged cipher text.");
}

TEST(RsaWycheproof, DecryptsTheOaepSha256Vectors) {
  const std::string key = TestData::ReadFile("wycheproof/rsa_oaep_2048_private.pem");
  int checked = 0;
  for (const auto& row : TestData::ReadTable("wycheproof/rsa_oaep_2048_sha256.tsv")) {
    // The service always uses the empty label, so a case with a label must fail.
    const bool mustWork = row[4] == "valid" && row[3].empty();
    if (mustWork) {
      EXPECT_EQ(ToHex(Crypto::RSADecrypt(FromHex(row[2]), key)), row[1]) << "case " << row[0];
    } else {
      EXPECT_THROW(Crypto::RSADecrypt(FromHex(row[2]), key), RuntimeException) << "case " << row[0];
    }
    ++checked;
  }
  EXPECT_EQ(checked, 37);
}

// A bit length the service does not make raises, like every other failure, and
// leaves OpenSSL's error queue empty.
TEST(RsaKeyPair, RefusesBitLengthsOutside1024To16384) {
  ERR_clear_error();
  for (const int bits : {-2048, 0, 512, 1023, 16385}) {
    try {
      Crypto::RSAGenerateKeyPair(bits);
      ADD_FAILURE() << bits << " bits made a pair";
    } catch (const RuntimeException& e) {
      EXPECT_STREQ(e.what(), "An RSA key pair has 1024 to 16384 bits.") << bits;
    }
    EXPECT_EQ(ERR_peek_error(), 0ul) << bits;
  }
  EXPECT_EQ(Crypto::RSAGenerateKeyPair(1024).privateKey.rfind("-----BEGIN PRIVATE KEY-----\n", 0),
            0u);
}

TEST(Secrets, EqualInConstantTimeComparesEveryByteAndTheLength) {
  const struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"tag bytes", "tag bytes", true},
      {std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"Xag bytes", "tag bytes", false},
      {"tag byteX", "tag bytes", false},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
      {"tag", "tag bytes", false},
      {"tag bytes", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Crypto::EqualInConstantTime(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// The openssl command line, when present, reads the key texts and decrypts the
// cipher text made here.
TEST_F(Rsa, OpensslCommandLineReadsKeysAndCipherText) {
  if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
  const std::string dir = ::testing::TempDir();
  const std::string keyFile = dir + "/zelmora_rsa_private.pem",
                    pubFile = dir + "/zelmora_rsa_public.pem", inFile = dir + "/zelmora_rsa.bin",
                    outFile = dir + "/zelmora_rsa.out";
  std::ofstream(keyFile, std::ios::binary) << privateKey_;
  std::ofstream(pubFile, std::ios::binary) << publicKey_;
  const std::string data = "a text for the other tool";
  std::ofstream(inFile, std::ios::binary) << Crypto::RSAEncrypt(data, publicKey_);
  const std::string options =
      " -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256";
  ASSERT_EQ(std::system(("openssl pkey -pubin -in " + pubFile + " -noout 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("openssl pkeyutl -decrypt -inkey " + keyFile + " -in " + inFile +
                         " -out " + outFile + options + " 2>/dev/null")
                            .c_str()),
            0);
  std::ifstream out(outFile, std::ios::binary);
  std::string decrypted((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(decrypted, data);
  // And the reverse: openssl encrypts, the service decrypts.
  std::ofstream(inFile, std::ios::binary) << data;
  ASSERT_EQ(std::system(("openssl pkeyutl -encrypt -pubin -inkey " + pubFile + " -in " + inFile +
                         " -out " + outFile + options + " 2>/dev/null")
                            .c_str()),
            0);
  std::ifstream cipher(outFile, std::ios::binary);
  std::string c((std::istreambuf_iterator<char>(cipher)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Crypto::RSADecrypt(c, privateKey_), data);
  for (const auto& f : {keyFile, pubFile, inFile, outFile}) std::remove(f.c_str());
}

// Every failure that OpenSSL itself reports leaves its error queue as empty as it
// found it, so that no failure shows up in a later call.
TEST(Errors, OneFailureLeavesNothingInOpensslsQueue) {
  const std::string key(32, 'k'), iv(16, 'i');
  const std::string privateKey = Crypto::RSAGenerateKeyPair(2048).privateKey;
  const struct {
    const char* what;
    std::function<void()> call;
  } failures[] = {
      {"no PEM key", [] { Crypto::RSAEncrypt("x", "not a key"); }},
      {"a damaged PEM private key",
       [&] {
         std::string damaged = privateKey;
         damaged[100] = damaged[100] == 'A' ? 'B' : 'A';
         Crypto::RSADecrypt(std::string(256, '\x01'), damaged);
       }},
      {"an RSA block under the wrong key",
       [&] { Crypto::RSADecrypt(std::string(256, '\x01'), privateKey); }},
      {"AES under the wrong key",
       [&] {
         Crypto::AESDecrypt(std::string(32, 'w'),
                            Crypto::AESEncrypt(key, "x", Crypto::BlockMode::CBC, iv),
                            Crypto::BlockMode::CBC, iv);
       }},
      {"Blowfish under the wrong key",
       [&] {
         Crypto::BlowfishDecrypt("wrong",
                                 Crypto::BlowfishEncrypt("right", "x", Crypto::BlockMode::CBC, iv),
                                 Crypto::BlockMode::CBC, iv);
       }},
  };
  ERR_clear_error();
  for (const auto& f : failures) {
    EXPECT_THROW(f.call(), RuntimeException) << f.what;
    EXPECT_EQ(ERR_peek_error(), 0ul) << f.what << " left OpenSSL's error queue dirty";
    ERR_clear_error();
  }
  // The next call works as if nothing had happened.
  EXPECT_EQ(Crypto::AESDecrypt(key, Crypto::AESEncrypt(key, "x", Crypto::BlockMode::CBC, iv),
                               Crypto::BlockMode::CBC, iv),
            "x");
  EXPECT_EQ(ERR_peek_error(), 0ul);
}

}  // namespace
