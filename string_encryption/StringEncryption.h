#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Every encoder, cipher, digest and generator of the program: free routines that
// keep no state. A text is a std::string of bytes; texts from the windows are
// UTF-8. Routines take a text's bytes as they are (RC4 alone reads characters) and
// return byte results as plain bytes. Key lengths are counted in bytes.
//
// Errors are RuntimeException and its kinds (platform/framework/Exceptions.h).
namespace StringEncryption {

// Cipher-text envelopes are Base64 in lines of this many characters.
inline constexpr std::int64_t kEnvelopeLineWidth = 76;

// The RSA key pair: the private-key text under "Private", the public-key text
// under "Public".
using KeyPairDictionary = std::map<std::string, std::string>;
inline constexpr const char* kPrivateKeyEntry = "Private";
inline constexpr const char* kPublicKeyEntry = "Public";

// The longest password GenerateSecurePassword makes.
inline constexpr std::int64_t kMaxPasswordLength = 1'000'000;
// The refusal of a longer password, naming the length asked for as it was written
// (its digits, leading zeros left out) while it has at most kMaxDigitsNamed digits,
// and by its count of digits beyond that.
inline constexpr std::size_t kMaxDigitsNamed = 20;
std::string PasswordTooLongMessage(std::string_view asked);

std::string EncodeBase64String(std::string_view text, std::int64_t lineWidth);
std::string DecodeBase64String(std::string_view text);

std::string EncryptAES256(std::string_view text, std::string_view key);
std::string DecryptAES256(std::string_view envelope, std::string_view key);
std::string EncryptBlowfishCBC(std::string_view text, std::string_view key);
std::string DecryptBlowfishCBC(std::string_view envelope, std::string_view key);

KeyPairDictionary GenerateRSAKeyPair2048();
std::string RSAEncryptString(std::string_view text, std::string_view publicKey);
std::string RSADecryptString(std::string_view cipherText, std::string_view privateKey);

std::string EncodeHash256(std::string_view text);
std::string EncodeHash512(std::string_view text);
std::string SHA256Hash(std::string_view text);
std::string SHA3_256Hash(std::string_view text);

std::string BcryptHash(std::string_view text, std::int64_t cost);
std::string WindowsBcrypt(std::string_view text, std::int64_t cost);

std::string EncryptTwofish(std::string_view text, std::string_view key);
std::string DecryptTwofish(std::string_view envelope, std::string_view key);
std::string EncryptQuantumResistant512(std::string_view text, std::string_view key);
std::string DecryptQuantumResistant512(std::string_view envelope, std::string_view key);
std::string EncryptHybridQuantumResistant1024(std::string_view text, std::string_view key);
std::string DecryptHybridQuantumResistant1024(std::string_view envelope, std::string_view key);

std::string RC4(std::string_view text, std::string_view key);

std::int64_t GenerateSecureRandomInteger(std::int64_t lowerBound, std::int64_t upperBound);
std::string GenerateSecurePassword(std::int64_t length, bool includeUppercase,
                                   bool includeLowercase, bool includeNumbers, bool includeSpecial);

}  // namespace StringEncryption
