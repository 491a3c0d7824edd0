// RC4 over text characters, and generated passwords beside one bulk draw of the
// random bytes they consume.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Ratio.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/StringEncryption.h"

namespace {

constexpr std::size_t kOneMB = 1 << 20;
constexpr std::int64_t kPasswordLength = 1'000'000;

// The same 4 MB that a million-character password draws, in one bulk draw: the anchor.
void BM_RandomBytesInto_OneBulk4MB(benchmark::State& state) {
  std::string out(4 * kPasswordLength, '\0');
  BenchRatio::Run(state, "Bulk4MB", "", [&] {
    Crypto::RandomBytesInto(reinterpret_cast<unsigned char*>(out.data()), out.size());
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_RandomBytesInto_OneBulk4MB)->Unit(benchmark::kMillisecond);

// Goal: within 3x of the bulk draw.
void BM_GenerateSecurePassword_Million(benchmark::State& state) {
  BenchRatio::Run(state, "Password", "Bulk4MB", [&] {
    benchmark::DoNotOptimize(
        StringEncryption::GenerateSecurePassword(kPasswordLength, true, true, true, true));
  });
}
BENCHMARK(BM_GenerateSecurePassword_Million)->Unit(benchmark::kMillisecond);

void BM_RC4_1MB(benchmark::State& state) {
  // Arg 0: ASCII text, one byte a character; arg 1: two-byte characters (é).
  const bool twoByte = state.range(0) == 1;
  std::string text;
  while (text.size() < kOneMB) text += twoByte ? "\xc3\xa9" : "a";
  const std::string key = "0123456789abcdefABCDEFGHIJKLMNOP";
  for (auto _ : state) benchmark::DoNotOptimize(StringEncryption::RC4(text, key));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RC4_1MB)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("two_byte_characters")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
