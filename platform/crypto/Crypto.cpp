#include "platform/crypto/Crypto.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "platform/crypto/CryptoTesting.h"
#include "platform/framework/Exceptions.h"

namespace Crypto {
namespace {

template <auto FreeFunction>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    FreeFunction(p);
  }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using MacCtxPtr = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using LibCtxPtr = std::unique_ptr<OSSL_LIB_CTX, Deleter<OSSL_LIB_CTX_free>>;
using ProviderPtr = std::unique_ptr<OSSL_PROVIDER, Deleter<OSSL_PROVIDER_unload>>;
using MdPtr = std::unique_ptr<EVP_MD, Deleter<EVP_MD_free>>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER_free>>;
using MacPtr = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC_free>>;

// Raises a service error and leaves OpenSSL's error queue empty, so that one
// failure never shows up in the next call.
[[noreturn]] void Fail(const std::string& message) {
  ERR_clear_error();
  throw RuntimeException(message);
}

// The service's own library context with the default and the legacy provider
// (Blowfish lives in "legacy"; loading it alone would switch "default" off). Every
// algorithm is fetched once per process.
class Library {
 public:
  Library() : context_(OSSL_LIB_CTX_new()) {
    if (context_) {
      OSSL_LIB_CTX* context = context_.get();
      defaultProvider_.reset(OSSL_PROVIDER_load(context, "default"));
      legacyProvider_.reset(OSSL_PROVIDER_load(context, "legacy"));
      sha256_.reset(EVP_MD_fetch(context, "SHA2-256", nullptr));
      sha512_.reset(EVP_MD_fetch(context, "SHA2-512", nullptr));
      sha3_256_.reset(EVP_MD_fetch(context, "SHA3-256", nullptr));
      aes256Cbc_.reset(EVP_CIPHER_fetch(context, "AES-256-CBC", nullptr));
      if (legacyProvider_) blowfishCbc_.reset(EVP_CIPHER_fetch(context, "BF-CBC", nullptr));
      hmac_.reset(EVP_MAC_fetch(context, "HMAC", nullptr));
    }
    ERR_clear_error();
  }

  OSSL_LIB_CTX* Context() const { return context_.get(); }

  const EVP_MD* Md(DigestAlgorithm algorithm) const {
    const EVP_MD* md = algorithm == DigestAlgorithm::SHA256   ? sha256_.get()
                       : algorithm == DigestAlgorithm::SHA512 ? sha512_.get()
                                                              : sha3_256_.get();
    if (md == nullptr) Fail("The digest algorithm is not available in this OpenSSL installation.");
    return md;
  }
  const EVP_CIPHER* Aes() const {
    if (!aes256Cbc_) Fail("AES-256-CBC is not available in this OpenSSL installation.");
    return aes256Cbc_.get();
  }
  const EVP_CIPHER* Blowfish() const {
    if (!blowfishCbc_)
      Fail("Blowfish is not available: OpenSSL's legacy provider could not be loaded.");
    return blowfishCbc_.get();
  }
  EVP_MAC* Hmac() const {
    if (!hmac_) Fail("HMAC is not available in this OpenSSL installation.");
    return hmac_.get();
  }

 private:
  // Freed in reverse order of declaration: the algorithms, then the providers, then
  // the context they belong to.
  LibCtxPtr context_;
  ProviderPtr defaultProvider_;
  ProviderPtr legacyProvider_;
  MdPtr sha256_;
  MdPtr sha512_;
  MdPtr sha3_256_;
  CipherPtr aes256Cbc_;
  CipherPtr blowfishCbc_;
  MacPtr hmac_;
};

const Library& Lib() {
  static const Library library;
  return library;
}

const char* DigestName(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::SHA256:
      return "SHA2-256";
    case DigestAlgorithm::SHA512:
      return "SHA2-512";
    case DigestAlgorithm::SHA3_256:
      return "SHA3-256";
  }
  return "";
}

EVP_MD_CTX* ThreadMdCtx() {
  thread_local MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx) Fail("Out of memory for a digest context.");
  return ctx.get();
}

EVP_CIPHER_CTX* ThreadCipherCtx() {
  thread_local CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) Fail("Out of memory for a cipher context.");
  return ctx.get();
}

// One MAC context per digest and thread, with its digest set once; each call only
// sets the key.
EVP_MAC_CTX* ThreadHmacCtx(DigestAlgorithm algorithm) {
  if (algorithm == DigestAlgorithm::SHA3_256)
    Fail("HMAC is offered with SHA-256 and SHA-512 only.");
  thread_local std::array<MacCtxPtr, 2> contexts;
  auto& slot = contexts[algorithm == DigestAlgorithm::SHA256 ? 0 : 1];
  if (!slot) {
    MacCtxPtr ctx(EVP_MAC_CTX_new(Lib().Hmac()));
    if (!ctx) Fail("Out of memory for an HMAC context.");
    char* name = const_cast<char*>(DigestName(algorithm));
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, name, 0),
                                 OSSL_PARAM_construct_end()};
    if (EVP_MAC_CTX_set_params(ctx.get(), params) != 1) Fail("HMAC could not be set up.");
    slot = std::move(ctx);
  }
  return slot.get();
}

int CheckedInt(std::size_t n, const char* what) {
  if (n > kMaxCipherInput) Fail(std::string(what) + " is too long for one operation.");
  return static_cast<int>(n);
}

// Clears the thread's cipher context when a call is done with it, on every way out,
// so that no key schedule outlives the call that set it up.
struct CipherContextClearer {
  EVP_CIPHER_CTX* ctx;
  ~CipherContextClearer() { EVP_CIPHER_CTX_reset(ctx); }
};

// Runs the cipher over input into out (see the Into functions for its size). Returns
// the bytes written.
std::size_t RunCipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view input,
                      std::string_view iv, bool encrypt, const char* name, unsigned char* out) {
  EVP_CIPHER_CTX* ctx = ThreadCipherCtx();
  const CipherContextClearer clearer{ctx};
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  const int direction = encrypt ? 1 : 0;
  // A cipher of fixed key length (AES-256) is set up in one step; Blowfish takes its
  // key length first, since its default is shorter than most keys.
  const bool ready =
      EVP_CIPHER_get_key_length(cipher) == static_cast<int>(key.size())
          ? EVP_CipherInit_ex2(ctx, cipher, k, v, direction, nullptr) == 1
          : EVP_CipherInit_ex2(ctx, cipher, nullptr, nullptr, direction, nullptr) == 1 &&
                EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) == 1 &&
                EVP_CipherInit_ex2(ctx, nullptr, k, v, direction, nullptr) == 1;
  if (!ready) Fail(std::string(name) + " could not be set up with this key.");
  const int inLength = CheckedInt(input.size(), "The data");
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx, out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       inLength) != 1 ||
      EVP_CipherFinal_ex(ctx, out + written, &last) != 1) {
    const auto block = static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher));
    Wipe(out, encrypt ? CbcPaddedSize(input.size(), block) : input.size());
    if (encrypt) Fail(std::string(name) + " encryption failed.");
    Fail(std::string(name) + " decryption failed: wrong key or damaged cipher text.");
  }
  return static_cast<std::size_t>(written + last);
}

void CheckCbc(BlockMode mode) {
  if (mode != BlockMode::CBC) Fail("Only the CBC block mode is offered.");
}

std::size_t AesCipher(std::string_view key, std::string_view input, BlockMode mode,
                      std::string_view iv, bool encrypt, unsigned char* out) {
  CheckCbc(mode);
  if (key.size() != kAesKeySize) Fail("AES-256 needs a key of 32 bytes.");
  if (iv.size() < kAesBlockSize) Fail("AES needs an IV of at least 16 bytes.");
  if (!encrypt && input.size() % kAesBlockSize != 0) {
    Fail("AES decryption failed: the cipher text is not a whole number of 16-byte blocks.");
  }
  return RunCipher(Lib().Aes(), key, input, iv.substr(0, kAesBlockSize), encrypt, "AES", out);
}

std::size_t BlowfishCipher(std::string_view key, std::string_view input, BlockMode mode,
                           std::string_view iv, bool encrypt, unsigned char* out) {
  CheckCbc(mode);
  if (key.size() < kBlowfishMinKeySize || key.size() > kBlowfishMaxKeySize) {
    Fail("Blowfish needs a key of 4 to 56 bytes.");
  }
  if (iv.size() < kBlowfishBlockSize) Fail("Blowfish needs an IV of at least 8 bytes.");
  if (!encrypt && input.size() % kBlowfishBlockSize != 0) {
    Fail("Blowfish decryption failed: the cipher text is not a whole number of 8-byte blocks.");
  }
  return RunCipher(Lib().Blowfish(), key, input, iv.substr(0, kBlowfishBlockSize), encrypt,
                   "Blowfish", out);
}

using CipherInto = std::size_t (*)(std::string_view, std::string_view, BlockMode, std::string_view,
                                   bool, unsigned char*);

// The cipher into a string of its own, sized for the longest output.
std::string CipherToString(CipherInto run, std::string_view key, std::string_view input,
                           BlockMode mode, std::string_view iv, bool encrypt,
                           std::size_t blockSize) {
  std::string out(input.size() + blockSize, '\0');
  out.resize(run(key, input, mode, iv, encrypt, reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

// Small random requests are served from a per-thread buffer of secure random bytes
// refilled in bulk. Every byte is handed out once and zeroed as it goes; the buffer
// is wiped before each refill and when its thread ends, and a child of fork() starts
// with an empty one. The fast path takes no lock and makes no system call, so that
// a 4-byte request costs little more than its share of the bulk draw.
struct RandomPool {
  static constexpr std::size_t kSize = 32768;
  unsigned char buffer[kSize];
  std::size_t available;

  void Discard() {
    Wipe(buffer, sizeof buffer);
    available = 0;
  }
};
constinit thread_local RandomPool tRandomPool{};
// Set while a ScopedRandomSource lives; any thread may read it.
constinit std::atomic<bool> gRandomOverridden{false};

// Moves count bytes (one to two words) from `from` to out and zeroes them there: the
// first and the last word, read both before either is zeroed.
template <typename Word>
void MoveAndZero(unsigned char* out, unsigned char* from, std::size_t count) {
  Word first;
  Word last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + count - sizeof last, sizeof last);
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + count - sizeof last, &last, sizeof last);
  const Word zero = 0;
  std::memcpy(from, &zero, sizeof zero);
  std::memcpy(from + count - sizeof zero, &zero, sizeof zero);
}

// Wipes this thread's random buffer when the thread ends.
struct RandomPoolWiper {
  ~RandomPoolWiper() { tRandomPool.Discard(); }
};

// A child of fork() starts with a copy of its parent's buffer, whose bytes the
// parent may still hand out: the child discards it. Only the forking thread runs
// in the child; the other threads' buffers are never reached there, and a thread
// the child starts gets a zeroed, empty one.
void DiscardRandomPoolInChild() {
  tRandomPool.Discard();
}

// Registers the child handler once. Without it the buffer is never filled and every
// draw goes to the secure source itself.
bool RandomPoolIsForkSafe() {
#ifdef _WIN32
  return true;
#else
  static const bool registered = pthread_atfork(nullptr, nullptr, DiscardRandomPoolInChild) == 0;
  return registered;
#endif
}

void DrawSecure(unsigned char* out, std::size_t count) {
  while (count > 0) {
    const std::size_t n = std::min<std::size_t>(count, 1u << 20);
    if (RAND_bytes_ex(Lib().Context(), out, n, 0) != 1) Fail("The secure random source failed.");
    out += n;
    count -= n;
  }
}

ScopedRandomSource::Source& RandomOverride() {
  static ScopedRandomSource::Source source;
  return source;
}

// Guards the test source: a draw holds it shared while it reads and calls the source,
// a swap holds it alone, so a swap waits for the draws under way to end.
std::shared_mutex& RandomOverrideMutex() {
  static std::shared_mutex mutex;
  return mutex;
}

// Stands in for OpenSSL's own passphrase callback, which asks on the terminal the
// program was started from and waits there, freezing the window: no passphrase is
// given, and the reader notes that one was wanted.
int RefusePassphrase(char*, int, int, void* wanted) {
  *static_cast<bool*>(wanted) = true;
  return -1;
}

PkeyPtr ReadKey(std::string_view pem, bool isPrivate, const char* role) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), CheckedInt(pem.size(), "The key text")));
  if (!bio) Fail("Out of memory for the key text.");
  bool passphraseWanted = false;
  EVP_PKEY* key = isPrivate
                      ? PEM_read_bio_PrivateKey_ex(bio.get(), nullptr, RefusePassphrase,
                                                   &passphraseWanted, Lib().Context(), nullptr)
                      : PEM_read_bio_PUBKEY_ex(bio.get(), nullptr, RefusePassphrase,
                                               &passphraseWanted, Lib().Context(), nullptr);
  if (key == nullptr && isPrivate && passphraseWanted)
    Fail(std::string("The ") + role + " key is protected by a passphrase and cannot be used.");
  if (key == nullptr) {
    Fail(std::string("The ") + role + " key is not a valid PEM " + role + " key (\"-----BEGIN " +
         (isPrivate ? "PRIVATE" : "PUBLIC") + " KEY-----\").");
  }
  PkeyPtr result(key);
  if (EVP_PKEY_is_a(key, "RSA") != 1) Fail(std::string("The ") + role + " key is not an RSA key.");
  return result;
}

PkeyCtxPtr OaepContext(EVP_PKEY* key, bool encrypt) {
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(Lib().Context(), key, nullptr));
  if (!ctx ||
      (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md_name(ctx.get(), "SHA2-256", nullptr) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md_name(ctx.get(), "SHA2-256", nullptr) != 1) {
    Fail("RSA-OAEP could not be set up with this key.");
  }
  return ctx;
}

// OAEP with SHA-256 spends 2 * 32 + 2 bytes of every block.
constexpr std::size_t kOaepSha256Overhead = 2 * 32 + 2;

// The size of one RSA block under the key. A key whose block cannot carry a single
// byte of data besides the OAEP overhead is refused here, before any arithmetic
// on its size, for encryption and decryption alike.
std::size_t OaepBlockSize(EVP_PKEY* key, const char* role) {
  const int size = EVP_PKEY_get_size(key);
  if (size <= static_cast<int>(kOaepSha256Overhead)) {
    Fail(std::string("The ") + role + " key has " + std::to_string(EVP_PKEY_get_bits(key)) +
         " bits, too few for RSA-OAEP with SHA-256: it must have more than " +
         std::to_string(kOaepSha256Overhead * 8) + " bits.");
  }
  return static_cast<std::size_t>(size);
}

std::string PemOf(EVP_PKEY* key, bool isPrivate) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio) return {};
  const int ok =
      isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                : PEM_write_bio_PUBKEY(bio.get(), key);
  if (ok != 1) return {};
  BUF_MEM* memory = nullptr;
  BIO_get_mem_ptr(bio.get(), &memory);
  std::string pem(memory->data, memory->length);
  if (isPrivate) Wipe(memory->data, memory->length);
  return pem;
}

}  // namespace

std::size_t DigestSize(DigestAlgorithm algorithm) {
  return algorithm == DigestAlgorithm::SHA512 ? 64 : 32;
}

std::string Digest(std::string_view data, DigestAlgorithm algorithm) {
  EVP_MD_CTX* ctx = ThreadMdCtx();
  std::string out(DigestSize(algorithm), '\0');
  unsigned int length = 0;
  if (EVP_DigestInit_ex2(ctx, Lib().Md(algorithm), nullptr) != 1 ||
      EVP_DigestUpdate(ctx, data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()), &length) != 1 ||
      length != out.size()) {
    Fail("The digest could not be computed.");
  }
  return out;
}

struct Hasher::Context {
  MdCtxPtr ctx{EVP_MD_CTX_new()};
};

Hasher::Hasher(DigestAlgorithm algorithm)
    : context_(std::make_unique<Context>()), algorithm_(algorithm), size_(DigestSize(algorithm)) {
  if (!context_->ctx) Fail("Out of memory for a digest context.");
  Reset();
}

Hasher::~Hasher() = default;

void Hasher::Reset() {
  if (EVP_DigestInit_ex2(context_->ctx.get(), Lib().Md(algorithm_), nullptr) != 1) {
    Fail("The digest could not be started.");
  }
}

void Hasher::Update(std::string_view data) {
  Update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

void Hasher::Update(const unsigned char* data, std::size_t length) {
  if (EVP_DigestUpdate(context_->ctx.get(), data, length) != 1)
    Fail("The digest could not be computed.");
}

void Hasher::Final(unsigned char* out) {
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->ctx.get(), out, &length) != 1 || length != size_) {
    Fail("The digest could not be computed.");
  }
}

std::string Hmac(std::string_view key, std::string_view message, DigestAlgorithm algorithm) {
  EVP_MAC_CTX* ctx = ThreadHmacCtx(algorithm);
  // A null key would mean "keep the previous key", so the empty key is passed as a
  // valid pointer with length 0.
  static const unsigned char kNoKey = 0;
  const auto* k = key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
  std::string out(DigestSize(algorithm), '\0');
  std::size_t length = 0;
  if (EVP_MAC_init(ctx, k, key.size(), nullptr) != 1 ||
      EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(message.data()), message.size()) !=
          1 ||
      EVP_MAC_final(ctx, reinterpret_cast<unsigned char*>(out.data()), &length, out.size()) != 1 ||
      length != out.size()) {
    Fail("The HMAC could not be computed.");
  }
  return out;
}

namespace detail {

// A request the buffer cannot serve: from the test source, straight from the secure
// source when large, or from a refilled buffer. Kept out of the fast path's body (it
// has external linkage, so it is not inlined for being called once), which then
// needs no stack frame.
void RandomBytesSlow(unsigned char* out, std::size_t count) {
  if (gRandomOverridden.load(std::memory_order_acquire)) {
    const std::shared_lock lock(RandomOverrideMutex());
    // The source may have gone between the look and the lock.
    if (RandomOverride()) {
      RandomOverride()(out, count);
      return;
    }
  }
  RandomPool& pool = tRandomPool;
  if (count >= RandomPool::kSize / 2 || !RandomPoolIsForkSafe()) {
    DrawSecure(out, count);
    return;
  }
  thread_local RandomPoolWiper wiper;
  (void)wiper;
  pool.Discard();
  DrawSecure(pool.buffer, sizeof pool.buffer);
  pool.available = RandomPool::kSize;
  RandomBytesInto(out, count);
}

}  // namespace detail

void RandomBytesInto(unsigned char* out, std::size_t count) {
  RandomPool& pool = tRandomPool;
  if (count <= pool.available && !gRandomOverridden.load(std::memory_order_relaxed)) {
    unsigned char* from = pool.buffer + (RandomPool::kSize - pool.available);
    pool.available -= count;
    // Plain stores suffice for the zeroing: the buffer outlives this call.
    if (count >= 4 && count <= 16) {
      // The common requests (a 4-byte draw, an IV) in fixed-size moves instead of two
      // library calls: two moves that overlap where count is not 8 or 16 (or 4).
      count >= 8 ? MoveAndZero<std::uint64_t>(out, from, count)
                 : MoveAndZero<std::uint32_t>(out, from, count);
      return;
    }
    std::memcpy(out, from, count);
    std::memset(from, 0, count);
    return;
  }
  detail::RandomBytesSlow(out, count);
}

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  RandomBytesInto(reinterpret_cast<unsigned char*>(out.data()), count);
  return out;
}

std::string AESEncrypt(std::string_view key, std::string_view data, BlockMode mode,
                       std::string_view iv) {
  return CipherToString(AesCipher, key, data, mode, iv, true, kAesBlockSize);
}

std::string AESDecrypt(std::string_view key, std::string_view cipher, BlockMode mode,
                       std::string_view iv) {
  return CipherToString(AesCipher, key, cipher, mode, iv, false, kAesBlockSize);
}

std::string BlowfishEncrypt(std::string_view key, std::string_view data, BlockMode mode,
                            std::string_view iv) {
  return CipherToString(BlowfishCipher, key, data, mode, iv, true, kBlowfishBlockSize);
}

std::string BlowfishDecrypt(std::string_view key, std::string_view cipher, BlockMode mode,
                            std::string_view iv) {
  return CipherToString(BlowfishCipher, key, cipher, mode, iv, false, kBlowfishBlockSize);
}

std::size_t AESEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                           std::string_view iv, unsigned char* out) {
  return AesCipher(key, data, mode, iv, true, out);
}

std::size_t AESDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                           std::string_view iv, unsigned char* out) {
  return AesCipher(key, cipher, mode, iv, false, out);
}

std::size_t BlowfishEncryptInto(std::string_view key, std::string_view data, BlockMode mode,
                                std::string_view iv, unsigned char* out) {
  return BlowfishCipher(key, data, mode, iv, true, out);
}

std::size_t BlowfishDecryptInto(std::string_view key, std::string_view cipher, BlockMode mode,
                                std::string_view iv, unsigned char* out) {
  return BlowfishCipher(key, cipher, mode, iv, false, out);
}

namespace detail {
bool ThreadCipherContextHoldsKey() {
  return EVP_CIPHER_CTX_get0_cipher(ThreadCipherCtx()) != nullptr;
}
}  // namespace detail

RsaKeyPair RSAGenerateKeyPair(int bits) {
  if (bits < 1024 || bits > 16384) Fail("An RSA key pair has 1024 to 16384 bits.");
  PkeyPtr key(EVP_PKEY_Q_keygen(Lib().Context(), nullptr, "RSA", static_cast<std::size_t>(bits)));
  if (!key) Fail("The RSA key pair could not be generated.");
  RsaKeyPair pair{PemOf(key.get(), true), PemOf(key.get(), false)};
  if (pair.privateKey.empty() || pair.publicKey.empty()) {
    Wipe(pair.privateKey.data(), pair.privateKey.size());
    Fail("The RSA key pair could not be written as PEM text.");
  }
  ERR_clear_error();
  return pair;
}

std::string RSAEncrypt(std::string_view data, std::string_view publicKey) {
  PkeyPtr key = ReadKey(publicKey, false, "public");
  const std::size_t blockSize = OaepBlockSize(key.get(), "public");
  PkeyCtxPtr ctx = OaepContext(key.get(), true);
  const std::size_t pieceSize = blockSize - kOaepSha256Overhead;
  const std::size_t pieces = data.empty() ? 1 : (data.size() + pieceSize - 1) / pieceSize;
  std::string out(pieces * blockSize, '\0');
  for (std::size_t p = 0; p < pieces; ++p) {
    const std::string_view piece = data.substr(std::min(p * pieceSize, data.size()), pieceSize);
    std::size_t length = blockSize;
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + p * blockSize),
                         &length, reinterpret_cast<const unsigned char*>(piece.data()),
                         piece.size()) != 1 ||
        length != blockSize) {
      Fail("RSA encryption failed.");
    }
  }
  return out;
}

std::string RSADecrypt(std::string_view cipher, std::string_view privateKey) {
  PkeyPtr key = ReadKey(privateKey, true, "private");
  const std::size_t blockSize = OaepBlockSize(key.get(), "private");
  if (cipher.empty()) Fail("RSA decryption failed: the cipher text is empty.");
  if (cipher.size() % blockSize != 0) {
    Fail("RSA decryption failed: the cipher text is not a whole number of " +
         std::to_string(blockSize) + "-byte blocks.");
  }
  PkeyCtxPtr ctx = OaepContext(key.get(), false);
  std::string out;
  out.reserve(cipher.size());
  std::string block(blockSize, '\0');
  for (std::size_t pos = 0; pos < cipher.size(); pos += blockSize) {
    std::size_t length = block.size();
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(block.data()), &length,
                         reinterpret_cast<const unsigned char*>(cipher.data() + pos),
                         blockSize) != 1) {
      Wipe(block.data(), block.size());
      Wipe(out.data(), out.size());
      Fail("RSA decryption failed: wrong private key or damaged cipher text.");
    }
    out.append(block.data(), length);
  }
  Wipe(block.data(), block.size());
  return out;
}

void CheckCipherInput(std::size_t size) {
  CheckedInt(size, "The data");
}

void Wipe(void* data, std::size_t size) {
  OPENSSL_cleanse(data, size);
}

bool EqualInConstantTime(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

ScopedRandomSource::ScopedRandomSource(Source source) {
  const std::unique_lock lock(RandomOverrideMutex());
  previous_ = std::move(RandomOverride());
  RandomOverride() = std::move(source);
  gRandomOverridden = static_cast<bool>(RandomOverride());
}

ScopedRandomSource::~ScopedRandomSource() {
  const std::unique_lock lock(RandomOverrideMutex());
  RandomOverride() = std::move(previous_);
  gRandomOverridden = static_cast<bool>(RandomOverride());
}

}  // namespace Crypto
