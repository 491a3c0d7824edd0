#pragma once

#include <cstddef>
#include <functional>

// The cryptography service's seams for tests and fuzzers; the program never
// includes this header.
namespace Crypto {

// While an instance lives, every random draw of every thread comes from the given
// source instead of the secure one. Instances may be made and destroyed while other
// threads draw: a swap waits for the draws that are calling the old source, and a
// draw sees either source whole. A source must not make or destroy an instance.
class ScopedRandomSource {
 public:
  using Source = std::function<void(unsigned char* out, std::size_t count)>;
  explicit ScopedRandomSource(Source source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  Source previous_;
};

namespace detail {
// Whether this thread's cipher context still holds a cipher and its key schedule.
// Between calls it never does.
bool ThreadCipherContextHoldsKey();
}  // namespace detail

}  // namespace Crypto
