// The envelope, RSA-text and digest routines beside the service calls each one is
// made of. Every envelope routine, encrypt and decrypt, on 1 MB should stay within
// 1.3x of its floor (bench/EnvelopeWork.h) with the default allocator; the "ratio"
// counter gives the figure. bench_envelopes_fresh measures the same in a fresh
// process.
#include <benchmark/benchmark.h>

#include <string>

#include "EnvelopeWork.h"
#include "Ratio.h"
#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"

namespace {

using namespace StringEncryption;
using EnvelopeWork::Data;
using EnvelopeWork::Scheme;

// 1 << 10 is 1,024 bytes and 1 << 20 is 1,048,576; every benchmark in this file runs at one or
// both sizes.
constexpr std::int64_t kOneKB = 1 << 10;
constexpr std::int64_t kOneMB = 1 << 20;

// Bytes are counted on the argument, the plaintext size, even for decryption, so encrypt and
// decrypt throughputs compare on the same figure.
void Measure(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Builds names such as "Encrypt/" + scheme name + "/1048576"; a routine and its floor differ only
// in the first part, which is how BM_Encrypt and BM_Decrypt name the anchor their ratio is taken
// against.
std::string Name(const char* what, const Scheme& scheme, const benchmark::State& state) {
  return std::string(what) + "/" + scheme.name + "/" + std::to_string(state.range(0));
}

void BM_EncryptFloor(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0)));
  const std::string key(scheme.keySize, 'k');
  BenchRatio::Run(state, Name("EncryptFloor", scheme, state), "",
                  [&] { benchmark::DoNotOptimize(EnvelopeWork::EncryptFloor(scheme, text, key)); });
  Measure(state);
}

void BM_Encrypt(benchmark::State& state, const Scheme& scheme) {
  const std::string text = Data(static_cast<std::size_t>(state.range(0)));
  const std::string key(scheme.keySize, 'k');
  BenchRatio::Run(state, Name("Encrypt", scheme, state), Name("EncryptFloor", scheme, state),
                  [&] { benchmark::DoNotOptimize(scheme.encrypt(text, key)); });
  Measure(state);
}

void BM_DecryptFloor(benchmark::State& state, const Scheme& scheme) {
  const std::string key(scheme.keySize, 'k');
  // The floor's envelope is built once, outside the timed call, from FloorEnvelope rather than
  // from the scheme's own encrypt.
  const std::string envelope =
      EnvelopeWork::FloorEnvelope(scheme, Data(static_cast<std::size_t>(state.range(0))));
  BenchRatio::Run(state, Name("DecryptFloor", scheme, state), "", [&] {
    benchmark::DoNotOptimize(EnvelopeWork::DecryptFloor(scheme, envelope, key));
  });
  Measure(state);
}

void BM_Decrypt(benchmark::State& state, const Scheme& scheme) {
  const std::string key(scheme.keySize, 'k');
  // The real envelope comes from the scheme's own encrypt, made once before timing.
  const std::string envelope = scheme.encrypt(Data(static_cast<std::size_t>(state.range(0))), key);
  BenchRatio::Run(state, Name("Decrypt", scheme, state), Name("DecryptFloor", scheme, state),
                  [&] { benchmark::DoNotOptimize(scheme.decrypt(envelope, key)); });
  Measure(state);
}

// Each floor runs just before its routine, so that the pair sees the same machine.
const bool kEnvelopeBenchmarks = [] {
  for (const Scheme& scheme : EnvelopeWork::kSchemes) {
    for (std::int64_t size : {kOneKB, kOneMB}) {
      const std::string suffix = std::string("/") + scheme.name;
      benchmark::RegisterBenchmark(("BM_EncryptFloor" + suffix).c_str(), BM_EncryptFloor, scheme)
          ->Arg(size);
      benchmark::RegisterBenchmark(("BM_Encrypt" + suffix).c_str(), BM_Encrypt, scheme)->Arg(size);
      benchmark::RegisterBenchmark(("BM_DecryptFloor" + suffix).c_str(), BM_DecryptFloor, scheme)
          ->Arg(size);
      benchmark::RegisterBenchmark(("BM_Decrypt" + suffix).c_str(), BM_Decrypt, scheme)->Arg(size);
    }
  }
  return true;
}();

const KeyPairDictionary& Pair() {
  // A function-local static: the key pair is generated on first use and shared by every RSA
  // benchmark below.
  static const KeyPairDictionary pair = GenerateRSAKeyPair2048();
  return pair;
}

void BM_RSAEncryptString(benchmark::State& state) {
  const std::string data = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RSAEncryptString(data, Pair().at("Public")));
  Measure(state);
}
BENCHMARK(BM_RSAEncryptString)->Arg(kOneKB)->Arg(kOneMB)->Unit(benchmark::kMillisecond);

void BM_RawRSAEncrypt(benchmark::State& state) {
  const std::string data = Data(state.range(0));
  for (auto _ : state) {
    // The pieces RSAEncryptString is measured against: the raw RSA call, then Base64 with
    // 76-character lines.
    benchmark::DoNotOptimize(Base64::Encode(Crypto::RSAEncrypt(data, Pair().at("Public")), 76));
  }
  Measure(state);
}
BENCHMARK(BM_RawRSAEncrypt)->Arg(kOneKB)->Arg(kOneMB)->Unit(benchmark::kMillisecond);

// 1 MB is some 5500 private-key operations, so it runs once.
void BM_RSADecryptString(benchmark::State& state) {
  // The ciphertext is made once by the service call, so both decrypt benchmarks read the same kind
  // of input.
  const std::string cipherText = RSAEncryptString(Data(state.range(0)), Pair().at("Public"));
  for (auto _ : state) benchmark::DoNotOptimize(RSADecryptString(cipherText, Pair().at("Private")));
  Measure(state);
}
BENCHMARK(BM_RSADecryptString)->Arg(kOneKB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RSADecryptString)->Arg(kOneMB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawRSADecrypt(benchmark::State& state) {
  const std::string cipherText = RSAEncryptString(Data(state.range(0)), Pair().at("Public"));
  for (auto _ : state) {
    // The raw pair of steps the service is compared with: Base64 decode, then RSA decryption with
    // the private key.
    benchmark::DoNotOptimize(Crypto::RSADecrypt(Base64::Decode(cipherText), Pair().at("Private")));
  }
  Measure(state);
}
BENCHMARK(BM_RawRSADecrypt)->Arg(kOneKB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRSADecrypt)->Arg(kOneMB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GenerateRSAKeyPair2048(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GenerateRSAKeyPair2048());
}
// A fixed 20 iterations gives the service and the raw key generator the same number of runs.
BENCHMARK(BM_GenerateRSAKeyPair2048)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RawRSAGenerateKeyPair(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Crypto::RSAGenerateKeyPair(2048));
}
BENCHMARK(BM_RawRSAGenerateKeyPair)->Iterations(20)->Unit(benchmark::kMillisecond);

using DigestRoutine = std::string (*)(std::string_view);

// The routine is a template argument, so each instantiation is its own registered benchmark
// calling the routine directly.
template <DigestRoutine Routine>
void BM_Digest(benchmark::State& state) {
  const std::string data = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Routine(data));
  Measure(state);
}
BENCHMARK(BM_Digest<EncodeHash256>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Digest<EncodeHash512>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Digest<SHA256Hash>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Digest<SHA3_256Hash>)->Arg(kOneKB)->Arg(kOneMB);

void BM_RawDigest(benchmark::State& state) {
  // range(1) picks the algorithm and range(0) the size; ArgsProduct gives 2 sizes times 3
  // algorithms, six runs.
  const auto algorithm = static_cast<Crypto::DigestAlgorithm>(state.range(1));
  const std::string data = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Crypto::Digest(data, algorithm));
  Measure(state);
}
BENCHMARK(BM_RawDigest)
    ->ArgsProduct({{kOneKB, kOneMB}, {0, 1, 2}})
    ->ArgNames({"bytes", "sha256_sha512_sha3"});

}  // namespace

BENCHMARK_MAIN();
