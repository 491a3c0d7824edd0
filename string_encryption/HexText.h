#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Hexadecimal text as the platform writes it: two upper-case digits per byte, no
// separators; a 32-bit number in upper case without leading zeros.
namespace StringEncryption::HexText {

inline constexpr char kUpperDigits[] = "0123456789ABCDEF";

inline std::string OfBytes(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    hex += kUpperDigits[byte >> 4];
    hex += kUpperDigits[byte & 0x0f];
  }
  return hex;
}

inline std::string OfNumber(std::uint32_t number) {
  std::string digits;
  do {
    digits.insert(digits.begin(), kUpperDigits[number & 15]);
    number >>= 4;
  } while (number != 0);
  return digits;
}

// Lower-cases the letters A to F of a hexadecimal text.
inline std::string Lowered(std::string hex) {
  for (char& c : hex) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return hex;
}

}  // namespace StringEncryption::HexText
