#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The framework's shared pseudo-random generator: one instance per process, made
// on first use and seeded from the operating system's entropy. It is not meant for
// keys; the program uses it where its format asks for it.
class SharedRandom {
 public:
  static SharedRandom& Instance();

  // An integer from lowest to highest, both included. With lowest above highest
  // the two are swapped.
  std::int64_t InRange(std::int64_t lowest, std::int64_t highest);

  // Test seam: while an instance lives, InRange returns what the source gives.
  class ScopedOverride {
   public:
    using Source = std::function<std::int64_t(std::int64_t lowest, std::int64_t highest)>;
    explicit ScopedOverride(Source source);
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

   private:
    Source previous_;
  };

  ~SharedRandom();

 private:
  SharedRandom();
  struct State;
  std::unique_ptr<State> state_;
};
