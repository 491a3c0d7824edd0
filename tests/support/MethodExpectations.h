#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "string_encryption/StringEncryption.h"
#include "windows/EncryptionMethods.h"

// What each method of the main window's popup must do, written apart from the
// program's method table: the tests walk that table and look each row up here by
// its text, so that a method added there without an expectation here fails them.
namespace MethodExpectations {

namespace SE = StringEncryption;

// A key pair made once, for the tests that need one but do not test its making.
inline const SE::KeyPairDictionary& TestKeyPair() {
  static const SE::KeyPairDictionary pair = SE::GenerateRSAKeyPair2048();
  return pair;
}

struct MethodExpectation {
  const char* row;
  // The library routine that "Encrypt" must reach, with the key the window must pass.
  std::function<std::string(std::string_view)> there;
  // The way back with its key; none for a one-way method, whose "Decrypt" is disabled.
  std::function<std::string(std::string_view)> back;
  // The same text gives the same result every time: the window's result must be the
  // library's.
  bool deterministic = false;
  // Works on characters and keeps the low 8 bits of each: a character above U+00FF
  // comes back as the character of those bits.
  bool lowEightBits = false;
  // The form of every result, where the method fixes one.
  const char* resultPattern = nullptr;

  bool OneWay() const { return !back; }
};

// In the order the popup shows them, with the keys the settings give now and the
// test key pair as the window's pair.
inline std::vector<MethodExpectation> Expectations() {
  const std::string key32(Settings::SymmetricKey32().View());
  const std::string key64(Settings::SymmetricKey64().View());
  const std::string key128(Settings::SymmetricKey128().View());
  const std::string publicKey = TestKeyPair().at(SE::kPublicKeyEntry);
  const std::string privateKey = TestKeyPair().at(SE::kPrivateKeyEntry);
  return {
      {"Base64", [](auto t) { return SE::EncodeBase64String(t, 0); },
       [](auto c) { return SE::DecodeBase64String(c); }, true},
      {"AES-256", [=](auto t) { return SE::EncryptAES256(t, key32); },
       [=](auto c) { return SE::DecryptAES256(c, key32); }},
      {"RSA-2048", [=](auto t) { return SE::RSAEncryptString(t, publicKey); },
       [=](auto c) { return SE::RSADecryptString(c, privateKey); }},
      {"Hash256", [](auto t) { return SE::EncodeHash256(t); }, {}, true},
      {"Hash512", [](auto t) { return SE::EncodeHash512(t); }, {}, true},
      {"TwoFish", [=](auto t) { return SE::EncryptTwofish(t, key32); },
       [=](auto c) { return SE::DecryptTwofish(c, key32); }},
      {"Blowfish (CBC)", [=](auto t) { return SE::EncryptBlowfishCBC(t, key32); },
       [=](auto c) { return SE::DecryptBlowfishCBC(c, key32); }},
      {"RC4 (ARC4)", [=](auto t) { return SE::RC4(t, key32); },
       [=](auto c) { return SE::RC4(c, key32); }, true, true},
      {"Quantum Resistant 512", [=](auto t) { return SE::EncryptQuantumResistant512(t, key64); },
       [=](auto c) { return SE::DecryptQuantumResistant512(c, key64); }},
      {"Hybrid Quantum Resistant 1024",
       [=](auto t) { return SE::EncryptHybridQuantumResistant1024(t, key128); },
       [=](auto c) { return SE::DecryptHybridQuantumResistant1024(c, key128); }},
      {"Bcrypt", [](auto t) { return SE::BcryptHash(t, 12); }, {}, true, false, "[0-9A-F]{64}"},
      {"SHA-256", [](auto t) { return SE::SHA256Hash(t); }, {}, true},
      {"SHA3_256", [](auto t) { return SE::SHA3_256Hash(t); }, {}, true},
  };
}

// A method of the program's table with the expectation of its row.
struct TableMethod {
  int index;
  MethodExpectation expected;
};

// Every method of the program's table in its order, each with its expectation; a
// row without one fails the test that walks the table.
inline std::vector<TableMethod> TableMethods() {
  const std::vector<MethodExpectation> expectations = Expectations();
  std::vector<TableMethod> methods;
  for (std::size_t index = 0; index < kEncryptionMethods.size(); ++index) {
    const std::string_view row = kEncryptionMethods[index].rowText;
    const auto found = std::find_if(expectations.begin(), expectations.end(),
                                    [&](const MethodExpectation& e) { return e.row == row; });
    if (found == expectations.end()) {
      ADD_FAILURE() << "the method \"" << row << "\" has no expectation";
      continue;
    }
    methods.push_back({static_cast<int>(index), *found});
  }
  return methods;
}

// The popup index of the row of that text in the program's table; -1, which
// selects nothing, with a failure where there is none.
inline int RowIndex(std::string_view row) {
  for (std::size_t index = 0; index < kEncryptionMethods.size(); ++index) {
    if (kEncryptionMethods[index].rowText == row) return static_cast<int>(index);
  }
  ADD_FAILURE() << "no method \"" << row << "\" in the table";
  return -1;
}

}  // namespace MethodExpectations
