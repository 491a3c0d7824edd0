/*
 * Holds one process-wide 64-bit Mersenne Twister behind a mutex, seeded once from
 * std::random_device. A ScopedOverride swaps in a source that answers InRange instead. Each
 * override saves the source it replaced and restores it when destroyed, so nested overrides must
 * end in reverse order.
 */
#include "platform/random/SharedRandom.h"

#include <array>
#include <mutex>
#include <random>
#include <utility>

struct SharedRandom::State {
  std::mutex mutex;
  std::mt19937_64 engine;
  ScopedOverride::Source override;
};

SharedRandom::SharedRandom() : state_(std::make_unique<State>()) {
  // Seeded from the system's entropy source, never from the clock.
  std::random_device entropy;
  std::array<std::uint32_t, 16> seed{};
  // Sixteen 32-bit words from the entropy source, 512 bits in all, are spread over the engine's
  // state by seed_seq.
  for (auto& word : seed) word = entropy();
  std::seed_seq sequence(seed.begin(), seed.end());
  state_->engine.seed(sequence);
}

SharedRandom::~SharedRandom() = default;

SharedRandom& SharedRandom::Instance() {
  static SharedRandom instance;
  return instance;
}

std::int64_t SharedRandom::InRange(std::int64_t lowest, std::int64_t highest) {
  // InRange(10, 3) draws from 3 to 10.
  if (lowest > highest) std::swap(lowest, highest);
  std::lock_guard lock(state_->mutex);
  // The override gets the swapped bounds. It runs with the mutex held, so calling InRange from
  // inside it would deadlock on the non-recursive std::mutex.
  if (state_->override) return state_->override(lowest, highest);
  return std::uniform_int_distribution<std::int64_t>(lowest, highest)(state_->engine);
}

SharedRandom::ScopedOverride::ScopedOverride(Source source) {
  auto& state = *Instance().state_;
  std::lock_guard lock(state.mutex);
  previous_ = std::exchange(state.override, std::move(source));
}

SharedRandom::ScopedOverride::~ScopedOverride() {
  auto& state = *Instance().state_;
  std::lock_guard lock(state.mutex);
  state.override = std::move(previous_);
}
