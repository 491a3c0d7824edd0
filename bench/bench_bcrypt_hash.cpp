// The CNG digest, which loads the CNG library and looks up every function at
// each run, beside the same digest straight from the cryptography service.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"

namespace {

void BM_BcryptHash(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(StringEncryption::BcryptHash(text, 12));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BcryptHash)->Arg(64)->Arg(1 << 20);

void BM_DigestSha256(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state)
    benchmark::DoNotOptimize(Crypto::Digest(text, Crypto::DigestAlgorithm::SHA256));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DigestSha256)->Arg(64)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
