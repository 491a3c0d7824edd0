#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "string_encryption/StringEncryption.h"

// The key text that a routine gets after the text, read when the routine runs.
enum class MethodKey {
  Symmetric32,
  Symmetric64,
  Symmetric128,
  // The application key pair of the main window.
  PublicKey,
  PrivateKey,
};

// One direction of a method: the routine and what it gets after the text.
struct MethodStep {
  using TextOnly = std::string (*)(std::string_view text);
  using WithKey = std::string (*)(std::string_view text, std::string_view key);
  using WithNumber = std::string (*)(std::string_view text, std::int64_t number);

  // No routine: the method has no way back.
  constexpr MethodStep() = default;
  constexpr MethodStep(TextOnly textOnly) : routine(textOnly) {}
  constexpr MethodStep(WithKey withKey, MethodKey keyGiven) : routine(withKey), key(keyGiven) {}
  constexpr MethodStep(WithNumber withNumber, std::int64_t numberGiven)
      : routine(withNumber), number(numberGiven) {}

  constexpr bool HasRoutine() const { return !std::holds_alternative<std::monostate>(routine); }
  constexpr bool Takes(MethodKey wanted) const {
    return std::holds_alternative<WithKey>(routine) && key == wanted;
  }

  std::variant<std::monostate, TextOnly, WithKey, WithNumber> routine;
  MethodKey key = MethodKey::Symmetric32;
  std::int64_t number = 0;
};

// A method of the main window's popup. Its row index is the method index the
// handlers dispatch on.
struct EncryptionMethod {
  std::string_view rowText;
  MethodStep encrypt;
  MethodStep decrypt;

  // No way back: "Decrypt" is disabled while the method is selected.
  constexpr bool OneWay() const { return !decrypt.HasRoutine(); }
};

// The main window's Base64 is one line however long.
inline constexpr std::int64_t kBase64LineWidth = 0;
inline constexpr std::int64_t kBcryptCost = 12;

inline constexpr std::array<EncryptionMethod, 13> kEncryptionMethods{{
    {"Base64",
     {StringEncryption::EncodeBase64String, kBase64LineWidth},
     {StringEncryption::DecodeBase64String}},
    {"AES-256",
     {StringEncryption::EncryptAES256, MethodKey::Symmetric32},
     {StringEncryption::DecryptAES256, MethodKey::Symmetric32}},
    {"RSA-2048",
     {StringEncryption::RSAEncryptString, MethodKey::PublicKey},
     {StringEncryption::RSADecryptString, MethodKey::PrivateKey}},
    {"Hash256", {StringEncryption::EncodeHash256}, {}},
    {"Hash512", {StringEncryption::EncodeHash512}, {}},
    {"TwoFish",
     {StringEncryption::EncryptTwofish, MethodKey::Symmetric32},
     {StringEncryption::DecryptTwofish, MethodKey::Symmetric32}},
    {"Blowfish (CBC)",
     {StringEncryption::EncryptBlowfishCBC, MethodKey::Symmetric32},
     {StringEncryption::DecryptBlowfishCBC, MethodKey::Symmetric32}},
    {"RC4 (ARC4)",
     {StringEncryption::RC4, MethodKey::Symmetric32},
     {StringEncryption::RC4, MethodKey::Symmetric32}},
    {"Quantum Resistant 512",
     {StringEncryption::EncryptQuantumResistant512, MethodKey::Symmetric64},
     {StringEncryption::DecryptQuantumResistant512, MethodKey::Symmetric64}},
    {"Hybrid Quantum Resistant 1024",
     {StringEncryption::EncryptHybridQuantumResistant1024, MethodKey::Symmetric128},
     {StringEncryption::DecryptHybridQuantumResistant1024, MethodKey::Symmetric128}},
    {"Bcrypt", {StringEncryption::BcryptHash, kBcryptCost}, {}},
    {"SHA-256", {StringEncryption::SHA256Hash}, {}},
    {"SHA3_256", {StringEncryption::SHA3_256Hash}, {}},
}};

// The method of a row index; nullptr for an index outside the table.
constexpr const EncryptionMethod* MethodAt(int index) {
  if (index < 0 || index >= static_cast<int>(kEncryptionMethods.size())) return nullptr;
  return &kEncryptionMethods[static_cast<std::size_t>(index)];
}

// An index outside the table has a way back: nothing disables "Decrypt" for it.
constexpr bool IsOneWayMethod(int index) {
  const EncryptionMethod* method = MethodAt(index);
  return method != nullptr && method->OneWay();
}

// Runs the step's routine on the text; keyText(MethodKey) gives a key's text at the
// moment of the call, in a wiping buffer that goes when the routine returns. Nothing
// when the step has no routine.
template <class KeyText>
std::optional<std::string> RunStep(const MethodStep& step, std::string_view text,
                                   KeyText&& keyText) {
  if (const auto* routine = std::get_if<MethodStep::TextOnly>(&step.routine))
    return (*routine)(text);
  if (const auto* routine = std::get_if<MethodStep::WithKey>(&step.routine))
    return (*routine)(text, keyText(step.key).View());
  if (const auto* routine = std::get_if<MethodStep::WithNumber>(&step.routine))
    return (*routine)(text, step.number);
  return std::nullopt;
}
