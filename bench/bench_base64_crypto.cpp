// The Base64 and cryptography services beside the raw OpenSSL calls they wrap.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#include "Ratio.h"
#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"

namespace {

// Fills n bytes from the index alone, i * constant shifted right by 13 and cut to a char, so every
// run and every benchmark sees the same non-repeating input without calling a random source.
std::string Data(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 2654435761u >> 13);
  return s;
}

// 10 << 20 is 10,485,760 bytes and 1 << 20 is 1,048,576; the Base64 runs use the larger and the
// cipher and digest runs the smaller.
constexpr std::size_t kTenMB = 10 << 20;
constexpr std::size_t kOneMB = 1 << 20;

void BM_Base64Encode(benchmark::State& state) {
  const std::string data = Data(kTenMB);
  for (auto _ : state) benchmark::DoNotOptimize(Base64::Encode(data, 0));
  // Throughput is counted on the input bytes, so the Base64 figures compare directly with the raw
  // EVP encode below.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Base64Encode);

void BM_RawEVP_EncodeBlock(benchmark::State& state) {
  const std::string data = Data(kTenMB);
  // EVP_EncodeBlock writes 4 characters per 3 input bytes, rounded up, and then a NUL: for
  // 10,485,760 bytes that is 3,495,254 groups, 13,981,016 characters plus 1.
  std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
  for (auto _ : state) {
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RawEVP_EncodeBlock);

void BM_Base64Decode(benchmark::State& state) {
  // The text is encoded once, before timing, with no line breaks (width 0), so only the decode is
  // measured.
  const std::string text = Base64::Encode(Data(kTenMB), 0);
  for (auto _ : state) benchmark::DoNotOptimize(Base64::Decode(text));
  // Counted on the Base64 characters read, not on the decoded bytes, so decode figures are per
  // input character.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64Decode);

void BM_Base64DecodeLines76(benchmark::State& state) {
  // Width 76 breaks the text into lines, so this run adds the cost of skipping line breaks; the
  // byte count includes them.
  const std::string text = Base64::Encode(Data(kTenMB), 76);
  for (auto _ : state) benchmark::DoNotOptimize(Base64::Decode(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64DecodeLines76);

void BM_RawEVP_DecodeBlock(benchmark::State& state) {
  const std::string text = Base64::Encode(Data(kTenMB), 0);
  // EVP_DecodeBlock writes 3 bytes for each 4 characters, padding included, so text.size() / 4 * 3
  // always holds its output.
  std::string out(text.size() / 4 * 3, '\0');
  for (auto _ : state) {
    EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawEVP_DecodeBlock);

void BM_AesCbcEncrypt1MB(benchmark::State& state) {
  const std::string data = Data(kOneMB), key(32, 'k'), iv(16, 'i');
  for (auto _ : state)
    benchmark::DoNotOptimize(Crypto::AESEncrypt(key, data, Crypto::BlockMode::CBC, iv));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_AesCbcEncrypt1MB);

// One encryption the plain EVP way, on a context and a buffer the caller keeps.
void RawEvpEncrypt(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const std::string& key,
                   const std::string& iv, const std::string& data, std::string& out) {
  int n = 0, last = 0;
  // Init is given the key and iv on every call, so each encryption starts a fresh CBC chain from
  // the same iv, as the service call does.
  EVP_EncryptInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char*>(key.data()),
                      reinterpret_cast<const unsigned char*>(iv.data()), nullptr);
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  // Final writes the padding block after the n bytes Update produced, which is why callers size
  // out as data.size() + 16: a 1,048,576-byte input, a whole number of blocks, gets one full extra
  // block.
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last);
}

void BM_RawEVP_AesCbcEncrypt1MB(benchmark::State& state) {
  const std::string data = Data(kOneMB), key(32, 'k'), iv(16, 'i');
  // The cipher and context are fetched and created once, outside the loop, so their set-up is not
  // in the timed figure; both are freed after it.
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 16, '\0');
  for (auto _ : state) {
    RawEvpEncrypt(ctx, cipher, key, iv, data, out);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RawEVP_AesCbcEncrypt1MB);

// AES-256-CBC on 64 bytes: the raw EVP calls on a context kept for the whole run,
// the same calls with the context reset after each (what the service pays to leave
// no key schedule behind), and the service. Goal: the service within 1.1x of raw EVP.
void RawAes64(benchmark::State& state, const char* name, bool reset) {
  const std::string data = Data(64), key(32, 'k'), iv(16, 'i');
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(data.size() + 16, '\0');
  // With reset the run names "RawAes64" as its anchor, so its ratio is against the kept-context
  // run registered above it; without reset it is the anchor itself.
  BenchRatio::Run(state, name, reset ? "RawAes64" : "", [&] {
    RawEvpEncrypt(ctx, cipher, key, iv, data, out);
    // Reset drops the key schedule, so the next iteration's Init must build it again, and that
    // cost lands in the timing.
    if (reset) EVP_CIPHER_CTX_reset(ctx);
    benchmark::DoNotOptimize(out.data());
  });
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
}

void BM_RawEVP_AesCbcEncrypt64B(benchmark::State& state) {
  RawAes64(state, "RawAes64", false);
}
BENCHMARK(BM_RawEVP_AesCbcEncrypt64B);

void BM_RawEVP_AesCbcEncrypt64B_ResetAfterEach(benchmark::State& state) {
  RawAes64(state, "RawAes64Reset", true);
}
BENCHMARK(BM_RawEVP_AesCbcEncrypt64B_ResetAfterEach);

void BM_AesCbcEncrypt64B(benchmark::State& state) {
  const std::string data = Data(64), key(32, 'k'), iv(16, 'i');
  BenchRatio::Run(state, "Aes64", "RawAes64", [&] {
    benchmark::DoNotOptimize(Crypto::AESEncrypt(key, data, Crypto::BlockMode::CBC, iv));
  });
}
BENCHMARK(BM_AesCbcEncrypt64B);

void BM_AesCbcEncryptInto64B(benchmark::State& state) {
  const std::string data = Data(64), key(32, 'k'), iv(16, 'i');
  // 64 bytes of input plus one 16-byte padding block: the buffer holds the 80-byte result.
  std::string out(data.size() + 16, '\0');
  BenchRatio::Run(state, "AesInto64", "RawAes64", [&] {
    benchmark::DoNotOptimize(Crypto::AESEncryptInto(key, data, Crypto::BlockMode::CBC, iv,
                                                    reinterpret_cast<unsigned char*>(out.data())));
  });
}
BENCHMARK(BM_AesCbcEncryptInto64B);

void BM_Digest1MB(benchmark::State& state) {
  // The argument 0, 1 or 2 is cast straight to the algorithm; the raw benchmark below takes the
  // same index into kNames, whose order follows the ArgName label.
  const auto algorithm = static_cast<Crypto::DigestAlgorithm>(state.range(0));
  const std::string data = Data(kOneMB);
  for (auto _ : state) benchmark::DoNotOptimize(Crypto::Digest(data, algorithm));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Digest1MB)->Arg(0)->Arg(1)->Arg(2)->ArgName("sha256_sha512_sha3");

void BM_RawEVP_Digest1MB(benchmark::State& state) {
  static const char* kNames[] = {"SHA2-256", "SHA2-512", "SHA3-256"};
  EVP_MD* md = EVP_MD_fetch(nullptr, kNames[state.range(0)], nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const std::string data = Data(kOneMB);
  // 64 bytes holds the longest of the three digests, SHA-512's.
  unsigned char out[64];
  for (auto _ : state) {
    unsigned int n = 0;
    // Init_ex2 on each iteration restarts the context, so every pass digests the whole megabyte
    // afresh.
    EVP_DigestInit_ex2(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, data.data(), data.size());
    EVP_DigestFinal_ex(ctx, out, &n);
    benchmark::DoNotOptimize(out);
  }
  EVP_MD_CTX_free(ctx);
  EVP_MD_free(md);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_RawEVP_Digest1MB)->Arg(0)->Arg(1)->Arg(2)->ArgName("sha256_sha512_sha3");

void BM_RandomBytes_MillionFourByteRequests(benchmark::State& state) {
  for (auto _ : state) {
    // A million separate 4-byte requests per iteration, so the figure is dominated by per-call
    // cost rather than by the bytes made.
    for (int i = 0; i < 1'000'000; ++i) benchmark::DoNotOptimize(Crypto::RandomBytes(4));
  }
}
BENCHMARK(BM_RandomBytes_MillionFourByteRequests)->Unit(benchmark::kMillisecond);

void BM_RandomBytesInto_MillionFourByteRequests(benchmark::State& state) {
  unsigned char out[4];
  for (auto _ : state) {
    for (int i = 0; i < 1'000'000; ++i) {
      // Writes into the same 4-byte stack buffer each time, so no string is made per request.
      Crypto::RandomBytesInto(out, sizeof out);
      benchmark::DoNotOptimize(out);
    }
  }
}
BENCHMARK(BM_RandomBytesInto_MillionFourByteRequests)->Unit(benchmark::kMillisecond);

void BM_RawRAND_bytes_OneBulk4MB(benchmark::State& state) {
  // 4,000,000 bytes is the same total as a million 4-byte requests, made in one call, as the floor
  // for the two loops above.
  std::string out(4'000'000, '\0');
  for (auto _ : state) {
    RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RawRAND_bytes_OneBulk4MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
