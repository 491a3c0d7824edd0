// The envelope, RSA-text and digest routines beside the service calls each one is
// made of. An envelope routine on 1 MB should stay within 1.3x of its raw calls.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base64/Base64.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"

namespace {

using namespace StringEncryption;
using Crypto::BlockMode;

constexpr std::int64_t kOneKB = 1 << 10;
constexpr std::int64_t kOneMB = 1 << 20;

const std::string kKey = "Zq8#mV2!pL4@xR7$tN1%wB5^yC9&hJ3*";
const std::string kIv = "0123456789abcdef";

std::string Data(std::int64_t n) {
  std::string s(static_cast<std::size_t>(n), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 2654435761u >> 13);
  return s;
}

void Measure(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

using EncryptRoutine = std::string (*)(std::string_view, std::string_view);
using ServiceCipher = std::string (*)(std::string_view, std::string_view, BlockMode,
                                      std::string_view);

template <EncryptRoutine Encrypt>
void BM_Encrypt(benchmark::State& state) {
  const std::string data = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Encrypt(data, kKey));
  Measure(state);
}

// What an envelope cannot avoid: the cipher and the Base64 text of its output.
template <ServiceCipher Cipher>
void BM_RawEncrypt(benchmark::State& state) {
  const std::string data = Data(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64::Encode(Cipher(kKey, data, BlockMode::CBC, kIv), 76));
  }
  Measure(state);
}

template <EncryptRoutine Encrypt, EncryptRoutine Decrypt>
void BM_Decrypt(benchmark::State& state) {
  const std::string envelope = Encrypt(Data(state.range(0)), kKey);
  for (auto _ : state) benchmark::DoNotOptimize(Decrypt(envelope, kKey));
  Measure(state);
}

template <ServiceCipher Encrypt, ServiceCipher Decrypt>
void BM_RawDecrypt(benchmark::State& state) {
  const std::string text =
      Base64::Encode(Encrypt(kKey, Data(state.range(0)), BlockMode::CBC, kIv), 76);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Decrypt(kKey, Base64::Decode(text), BlockMode::CBC, kIv));
  }
  Measure(state);
}

BENCHMARK(BM_Encrypt<EncryptAES256>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_RawEncrypt<Crypto::AESEncrypt>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Decrypt<EncryptAES256, DecryptAES256>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_RawDecrypt<Crypto::AESEncrypt, Crypto::AESDecrypt>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Encrypt<EncryptBlowfishCBC>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_RawEncrypt<Crypto::BlowfishEncrypt>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_Decrypt<EncryptBlowfishCBC, DecryptBlowfishCBC>)->Arg(kOneKB)->Arg(kOneMB);
BENCHMARK(BM_RawDecrypt<Crypto::BlowfishEncrypt, Crypto::BlowfishDecrypt>)
    ->Arg(kOneKB)
    ->Arg(kOneMB);

const KeyPairDictionary& Pair() {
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
    benchmark::DoNotOptimize(Base64::Encode(Crypto::RSAEncrypt(data, Pair().at("Public")), 76));
  }
  Measure(state);
}
BENCHMARK(BM_RawRSAEncrypt)->Arg(kOneKB)->Arg(kOneMB)->Unit(benchmark::kMillisecond);

// 1 MB is some 5500 private-key operations, so it runs once.
void BM_RSADecryptString(benchmark::State& state) {
  const std::string cipherText = RSAEncryptString(Data(state.range(0)), Pair().at("Public"));
  for (auto _ : state) benchmark::DoNotOptimize(RSADecryptString(cipherText, Pair().at("Private")));
  Measure(state);
}
BENCHMARK(BM_RSADecryptString)->Arg(kOneKB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RSADecryptString)->Arg(kOneMB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawRSADecrypt(benchmark::State& state) {
  const std::string cipherText = RSAEncryptString(Data(state.range(0)), Pair().at("Public"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Crypto::RSADecrypt(Base64::Decode(cipherText), Pair().at("Private")));
  }
  Measure(state);
}
BENCHMARK(BM_RawRSADecrypt)->Arg(kOneKB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRSADecrypt)->Arg(kOneMB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GenerateRSAKeyPair2048(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GenerateRSAKeyPair2048());
}
BENCHMARK(BM_GenerateRSAKeyPair2048)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RawRSAGenerateKeyPair(benchmark::State& state) {
  std::string privateKey, publicKey;
  for (auto _ : state)
    benchmark::DoNotOptimize(Crypto::RSAGenerateKeyPair(2048, privateKey, publicKey));
}
BENCHMARK(BM_RawRSAGenerateKeyPair)->Iterations(20)->Unit(benchmark::kMillisecond);

using DigestRoutine = std::string (*)(std::string_view);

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
