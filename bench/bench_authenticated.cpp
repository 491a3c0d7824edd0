// The 10,000-round key stretching of Quantum Resistant 512 beside its floor, one bulk
// SHA-512 digest of as many blocks (10,000 x 128 bytes). Goal: within 1.6x. The
// authenticated schemes themselves are measured with the other envelope routines in
// bench_envelopes and bench_envelopes_fresh.
#include <benchmark/benchmark.h>

#include <string>

#include "EnvelopeWork.h"
#include "Ratio.h"
#include "platform/crypto/Crypto.h"
#include "string_encryption/KeyStretching.h"

namespace {

// The floor of the stretching: as many SHA-512 block compressions in one bulk digest.
void BM_KeyStretchingFloor_Sha512Bulk(benchmark::State& state) {
  const std::string data =
      EnvelopeWork::Data(std::size_t{128} * StringEncryption::Authenticated::kStretchingRounds);
  BenchRatio::Run(state, "StretchingFloor", "", [&] {
    benchmark::DoNotOptimize(Crypto::Digest(data, Crypto::DigestAlgorithm::SHA512));
  });
}
BENCHMARK(BM_KeyStretchingFloor_Sha512Bulk)->Unit(benchmark::kMicrosecond);

void BM_KeyStretching(benchmark::State& state) {
  const std::string key(64, 'k'), salt(32, 's');
  BenchRatio::Run(state, "Stretching", "StretchingFloor", [&] {
    benchmark::DoNotOptimize(StringEncryption::Authenticated::StretchKey(key, salt).Data());
  });
}
BENCHMARK(BM_KeyStretching)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
