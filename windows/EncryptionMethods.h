#pragma once

#include <array>
#include <string_view>

// The methods of the main window's popup, in row order: the row index is the
// method index the handlers dispatch on.
struct EncryptionMethod {
  std::string_view rowText;
  // No way back: "Decrypt" is disabled while the method is selected.
  bool oneWay;
};

inline constexpr std::array<EncryptionMethod, 13> kEncryptionMethods{{
    {"Base64", false},
    {"AES-256", false},
    {"RSA-2048", false},
    {"Hash256", true},
    {"Hash512", true},
    {"TwoFish", false},
    {"Blowfish (CBC)", false},
    {"RC4 (ARC4)", false},
    {"Quantum Resistant 512", false},
    {"Hybrid Quantum Resistant 1024", false},
    {"Bcrypt", true},
    {"SHA-256", true},
    {"SHA3_256", true},
}};

// An index outside the table has a way back: nothing disables "Decrypt" for it.
constexpr bool IsOneWayMethod(int index) {
  return index >= 0 && index < static_cast<int>(kEncryptionMethods.size()) &&
         kEncryptionMethods[static_cast<std::size_t>(index)].oneWay;
}
