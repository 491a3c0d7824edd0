#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The cryptography service. Every operation either returns its result or raises a
// RuntimeException whose message a user can act on; OpenSSL's error queue is left
// empty either way. Byte strings travel as std::string.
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

namespace detail {
// Small random requests are served from a per-thread buffer of secure random
// bytes refilled in bulk. Every byte is handed out once and zeroed as it goes;
// the buffer is wiped before each refill and when its thread ends, and a child of
// fork() starts with an empty one. The fast path is inline so that a 4-byte
// request costs little more than its share of the bulk draw.
struct RandomPool {
  static constexpr std::size_t kSize = 32768;
  unsigned char buffer[kSize];
  std::size_t available;
};
extern constinit thread_local RandomPool tRandomPool;
// Set while a ScopedRandomSource lives; any thread may read it.
extern constinit std::atomic<bool> gRandomOverridden;
void RandomBytesSlow(unsigned char* out, std::size_t count);
}  // namespace detail

// Bytes from a cryptographically secure source, fresh on every call.
std::string RandomBytes(std::size_t count);

inline void RandomBytesInto(unsigned char* out, std::size_t count) {
  detail::RandomPool& pool = detail::tRandomPool;
  if (count <= pool.available && !detail::gRandomOverridden.load(std::memory_order_relaxed)) {
    unsigned char* from = pool.buffer + (detail::RandomPool::kSize - pool.available);
    std::memcpy(out, from, count);
    // Plain stores suffice: the buffer outlives this call.
    std::memset(from, 0, count);
    pool.available -= count;
    return;
  }
  detail::RandomBytesSlow(out, count);
}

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

// The same ciphers into a buffer of the caller's, either apart from the input or the
// input itself (never shifted against it). For encryption it holds the padded length
// (the input's whole blocks and one more), for decryption the input's length. They
// return the number of bytes written; on failure those bytes of the buffer are wiped.
std::size_t AESEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                           std::string_view iv, unsigned char* out);
std::size_t AESDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                           std::string_view iv, unsigned char* out);
std::size_t BlowfishEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                                std::string_view iv, unsigned char* out);
std::size_t BlowfishDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                                std::string_view iv, unsigned char* out);

namespace detail {
// Test seam: whether this thread's cipher context still holds a cipher and its key
// schedule. Between calls it never does.
bool ThreadCipherContextHoldsKey();
}  // namespace detail

// RSA key pair as PEM texts: the private key as PKCS#8, the public key as
// SubjectPublicKeyInfo. Returns false when no pair could be made.
bool RSAGenerateKeyPair(int bits, std::string& privateKey, std::string& publicKey);

// RSA-OAEP with SHA-256 and MGF1-SHA-256. Data longer than one operation takes is
// cut into pieces that are encrypted one by one; their blocks are joined. The empty
// data gives one block.
std::string RSAEncrypt(std::string_view data, std::string_view publicKey);
std::string RSADecrypt(std::string_view cipher, std::string_view privateKey);

// Test seam: while an instance lives, RandomBytes draws from the given source.
class ScopedRandomSource {
 public:
  using Source = std::function<void(unsigned char* out, std::size_t count)>;
  explicit ScopedRandomSource(Source source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  Source previous_;
};

}  // namespace Crypto
