// The three authenticated schemes on 1 KB and 1 MB, each beside the AES, HMAC and
// Base64 work (and for Quantum Resistant 512 the key stretching) that it cannot
// avoid; and the 10,000-round key stretching beside its floor, one bulk SHA-512
// digest of as many blocks (10,000 x 128 bytes). Goals: stretching within 1.6x of its
// floor; each scheme on 1 MB within 1.3x of its own floor.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/KeyStretching.h"
#include "string_encryption/StringEncryption.h"

namespace {

using Crypto::BlockMode;
using Crypto::DigestAlgorithm;

std::string Data(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 2654435761u >> 13);
  return s;
}

struct Scheme {
  std::string (*encrypt)(std::string_view, std::string_view);
  std::string (*decrypt)(std::string_view, std::string_view);
  std::size_t keyBound;
  std::size_t ivSize;
  int aesLayers;
  bool stretches;
  DigestAlgorithm mac;
};

const Scheme kTwofish{
    StringEncryption::EncryptTwofish, StringEncryption::DecryptTwofish, 32, 16, 1, false,
    DigestAlgorithm::SHA256};
const Scheme kQuantumResistant512{StringEncryption::EncryptQuantumResistant512,
                                  StringEncryption::DecryptQuantumResistant512,
                                  64,
                                  16,
                                  1,
                                  true,
                                  DigestAlgorithm::SHA512};
const Scheme kHybrid1024{StringEncryption::EncryptHybridQuantumResistant1024,
                         StringEncryption::DecryptHybridQuantumResistant1024,
                         128,
                         32,
                         2,
                         false,
                         DigestAlgorithm::SHA512};

void BM_Encrypt(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0))),
                    key(scheme.keyBound, 'k');
  for (auto _ : state) benchmark::DoNotOptimize(scheme.encrypt(text, key));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Decrypt(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0))),
                    key(scheme.keyBound, 'k');
  const std::string envelope = scheme.encrypt(text, key);
  for (auto _ : state) benchmark::DoNotOptimize(scheme.decrypt(envelope, key));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// What encryption cannot avoid: the AES layers, the stretching where there is one,
// the HMAC over the cipher text and the Base64 text.
void BM_EncryptFloor(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0))),
                    key(scheme.keyBound, 'k');
  const std::string aesKey(32, 'a'), macKey(32, 'm'), iv(scheme.ivSize, 'i'), salt(32, 's');
  for (auto _ : state) {
    if (scheme.stretches)
      benchmark::DoNotOptimize(StringEncryption::Authenticated::StretchKey(key, salt).Data());
    std::string cipher = Crypto::AESEncrypt(aesKey, text, BlockMode::CBC, iv);
    if (scheme.aesLayers == 2) cipher = Crypto::AESEncrypt(aesKey, cipher, BlockMode::CBC, iv);
    benchmark::DoNotOptimize(Crypto::Hmac(cipher, macKey, scheme.mac));
    benchmark::DoNotOptimize(Base64::Encode(cipher, 76));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// What decryption cannot avoid: the Base64 decoding, the stretching where there is
// one, the HMAC over the cipher text and the AES layers.
void BM_DecryptFloor(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0))),
                    key(scheme.keyBound, 'k');
  const std::string aesKey(32, 'a'), macKey(32, 'm'), iv(scheme.ivSize, 'i'), salt(32, 's');
  std::string cipher = Crypto::AESEncrypt(aesKey, text, BlockMode::CBC, iv);
  if (scheme.aesLayers == 2) cipher = Crypto::AESEncrypt(aesKey, cipher, BlockMode::CBC, iv);
  const std::string envelopeText = Base64::Encode(cipher, 76);
  for (auto _ : state) {
    const std::string decoded = Base64::Decode(envelopeText);
    if (scheme.stretches)
      benchmark::DoNotOptimize(StringEncryption::Authenticated::StretchKey(key, salt).Data());
    benchmark::DoNotOptimize(Crypto::Hmac(decoded, macKey, scheme.mac));
    std::string plain = Crypto::AESDecrypt(aesKey, decoded, BlockMode::CBC, iv);
    if (scheme.aesLayers == 2) plain = Crypto::AESDecrypt(aesKey, plain, BlockMode::CBC, iv);
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

#define ZELMORA_SCHEME_BENCHMARKS(name, scheme)                                 \
  BENCHMARK_CAPTURE(BM_Encrypt, name, scheme)->Arg(1 << 10)->Arg(1 << 20);      \
  BENCHMARK_CAPTURE(BM_EncryptFloor, name, scheme)->Arg(1 << 10)->Arg(1 << 20); \
  BENCHMARK_CAPTURE(BM_Decrypt, name, scheme)->Arg(1 << 10)->Arg(1 << 20);      \
  BENCHMARK_CAPTURE(BM_DecryptFloor, name, scheme)->Arg(1 << 10)->Arg(1 << 20)

ZELMORA_SCHEME_BENCHMARKS(TwoFish, kTwofish);
ZELMORA_SCHEME_BENCHMARKS(QuantumResistant512, kQuantumResistant512);
ZELMORA_SCHEME_BENCHMARKS(HybridQuantumResistant1024, kHybrid1024);

void BM_KeyStretching(benchmark::State& state) {
  const std::string key(64, 'k'), salt(32, 's');
  for (auto _ : state)
    benchmark::DoNotOptimize(StringEncryption::Authenticated::StretchKey(key, salt).Data());
}
BENCHMARK(BM_KeyStretching)->Unit(benchmark::kMicrosecond);

// The floor of the stretching: as many SHA-512 block compressions in one bulk digest.
void BM_KeyStretchingFloor_Sha512Bulk(benchmark::State& state) {
  const std::string data =
      Data(std::size_t{128} * StringEncryption::Authenticated::kStretchingRounds);
  for (auto _ : state) benchmark::DoNotOptimize(Crypto::Digest(data, DigestAlgorithm::SHA512));
}
BENCHMARK(BM_KeyStretchingFloor_Sha512Bulk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Megabyte buffers come from the heap rather than from fresh pages on every call:
  // otherwise page faults, which depend on the order of the allocations more than on
  // the work, decide the figures.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
