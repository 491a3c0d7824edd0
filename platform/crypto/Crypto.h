#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The cryptography service. Every operation either returns its result or raises a
// RuntimeException whose message a user can act on; OpenSSL's error queue is left
// empty either way. Byte strings travel as std::string. Nothing outside the service
// names OpenSSL: wiping secrets and comparing them go through here too.
namespace Crypto {

enum class DigestAlgorithm { SHA256, SHA512, SHA3_256 };
enum class BlockMode { CBC };

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kBlowfishBlockSize = 8;
inline constexpr std::size_t kBlowfishMinKeySize = 4;
inline constexpr std::size_t kBlowfishMaxKeySize = 56;
inline constexpr int kRsaDefaultBits = 2048;

std::size_t DigestSize(DigestAlgorithm algorithm);

std::string Digest(std::string_view data, DigestAlgorithm algorithm);

// A digest context that is set up once and reused, for callers that hash many
// small inputs in a row.
class Hasher {
 public:
  explicit Hasher(DigestAlgorithm algorithm);
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  std::size_t Size() const { return size_; }
  // Starts a new digest; Update and Final follow.
  void Reset();
  void Update(std::string_view data);
  void Update(const unsigned char* data, std::size_t length);
  // Writes Size() bytes to out; Reset must come before the next Update.
  void Final(unsigned char* out);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  DigestAlgorithm algorithm_;
  std::size_t size_;
};

// HMAC with a key of any length, the empty key included. Only SHA-256 and SHA-512.
std::string Hmac(std::string_view key, std::string_view message, DigestAlgorithm algorithm);

// Bytes from a cryptographically secure source, fresh on every call.
std::string RandomBytes(std::size_t count);
// The same into a buffer of the caller's. Small requests are served from a buffer of
// the thread's, refilled in bulk, without a system call.
void RandomBytesInto(unsigned char* out, std::size_t count);

// AES-256 with PKCS#7 padding. The key must be 32 bytes; an IV longer than one
// block is used by its first 16 bytes.
std::string AESEncrypt(std::string_view key, std::string_view data, BlockMode mode,
                       std::string_view iv);
std::string AESDecrypt(std::string_view key, std::string_view cipher, BlockMode mode,
                       std::string_view iv);

// Blowfish with PKCS#7 padding. The key must be 4 to 56 bytes; an IV longer than
// one block is used by its first 8 bytes.
std::string BlowfishEncrypt(std::string_view key, std::string_view data, BlockMode mode,
                            std::string_view iv);
std::string BlowfishDecrypt(std::string_view key, std::string_view cipher, BlockMode mode,
                            std::string_view iv);

// The most bytes that one cipher operation takes in.
inline constexpr std::size_t kMaxCipherInput =
    static_cast<std::size_t>(std::numeric_limits<int>::max()) - 64;

// Raises the service's error "The data is too long for one operation." for an input
// of more than kMaxCipherInput bytes, so that a caller can refuse it before it sets
// aside any buffer for the output.
void CheckCipherInput(std::size_t size);

// The length of CBC output with PKCS#7 padding for size bytes: always one block more
// than the whole blocks of the input.
constexpr std::size_t CbcPaddedSize(std::size_t size, std::size_t blockSize) {
  return (size / blockSize + 1) * blockSize;
}

// The same ciphers into a buffer of the caller's, either apart from the input or the
// input itself (never shifted against it). For encryption it holds CbcPaddedSize of the
// input, for decryption the input's length. They return the number of bytes written;
// on failure those bytes of the buffer are wiped.
std::size_t AESEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                           std::string_view iv, unsigned char* out);
std::size_t AESDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                           std::string_view iv, unsigned char* out);
std::size_t BlowfishEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                                std::string_view iv, unsigned char* out);
std::size_t BlowfishDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                                std::string_view iv, unsigned char* out);

// An RSA key pair as PEM texts: the private key as PKCS#8, the public key as
// SubjectPublicKeyInfo.
struct RsaKeyPair {
  std::string privateKey;
  std::string publicKey;
};
// A new pair of 1024 to 16384 bits.
RsaKeyPair RSAGenerateKeyPair(int bits);

// RSA-OAEP with SHA-256 and MGF1-SHA-256. Data longer than one operation takes is
// cut into pieces that are encrypted one by one; their blocks are joined. The empty
// data gives one block.
std::string RSAEncrypt(std::string_view data, std::string_view publicKey);
std::string RSADecrypt(std::string_view cipher, std::string_view privateKey);

// Overwrites size bytes at data with zeros in a way the compiler keeps, for secrets
// about to go out of use.
void Wipe(void* data, std::size_t size);

// Whether a and b hold the same bytes. The time taken depends on their lengths
// only, never on the bytes or on where they differ.
bool EqualInConstantTime(std::string_view a, std::string_view b);

// Secret material: a zeroed byte buffer of fixed size that wipes itself when it goes.
// It never grows, so no copy of its bytes is left behind by a reallocation.
class SecretBytes {
 public:
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  ~SecretBytes() { Wipe(bytes_.data(), bytes_.size()); }
  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes& operator=(SecretBytes&&) = delete;

  unsigned char* Data() { return bytes_.data(); }
  const unsigned char* Data() const { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }
  std::string_view View() const { return View(0, bytes_.size()); }
  std::string_view View(std::size_t offset, std::size_t count) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size())
        .substr(offset, count);
  }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace Crypto
