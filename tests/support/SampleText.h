#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Sample texts shared by tests and benchmarks.
namespace SampleText {

// Base64-looking text without line breaks, the same for the same seed.
inline std::string Base64Line(std::size_t length, std::uint32_t seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string line(length, 'A');
  std::uint32_t state = seed;
  for (char& c : line) {
    state = state * 1103515245u + 12345u;
    c = kAlphabet[(state >> 16) % 64];
  }
  return line;
}

}  // namespace SampleText
