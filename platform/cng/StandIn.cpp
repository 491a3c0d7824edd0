// A stand-in for the Windows CNG library on systems that have none: the
// functions the program calls, with their Windows signatures and status codes,
// hashing with OpenSSL. Only SHA-256 is offered.

#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/cng/Cng.h"

#define ZELMORA_CNG_EXPORT extern "C" __attribute__((visibility("default")))

using Cng::AlgorithmHandle;
using Cng::Handle;
using Cng::HashHandle;
using Cng::LPCWSTR;
using Cng::NTSTATUS;
using Cng::PUCHAR;
using Cng::ULONG;
using Cng::WCHAR;

namespace {

constexpr ULONG kSha256DigestLength = 32;
constexpr ULONG kPropertyLength = 4;
constexpr std::uint64_t kHashMagic = 0x5a43'4e47'4861'7368;

// What the caller's hash object holds while the hash lives. As on Windows the
// hash handle is the object's own address, so a hash object released before
// its hash is destroyed shows up as a use of freed memory in sanitizer builds.
struct HashObject {
  std::uint64_t magic;
  EVP_MD_CTX* context;
  bool finished;
};

struct Provider {};

// Every live handle, so that a stale or made-up handle is refused before it is
// followed.
struct Handles {
  std::mutex mutex;
  std::set<const void*> providers;
  std::map<const void*, EVP_MD_CTX*> hashes;
};

Handles& Live() {
  static Handles handles;
  return handles;
}

std::basic_string_view<WCHAR> View(LPCWSTR text) {
  return text;
}

std::string Narrow(LPCWSTR text) {
  std::string out;
  if (text == nullptr) return "(null)";
  for (WCHAR c : View(text)) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Reads the state of a live hash from its object; false for a bad handle.
bool ReadHash(HashHandle hash, HashObject& object) {
  auto found = Live().hashes.find(hash);
  if (found == Live().hashes.end()) return false;
  std::memcpy(&object, hash, sizeof object);
  return object.magic == kHashMagic && object.context == found->second;
}

void WriteHash(HashHandle hash, const HashObject& object) {
  std::memcpy(hash, &object, sizeof object);
}

void WriteLittleEndian(ULONG value, PUCHAR out) {
  for (ULONG i = 0; i < kPropertyLength; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

#ifdef ZELMORA_CNG_TEST_HOOKS

// Test builds log every call, can be told to fail a call with a status, and
// can report a property value other than their own.
struct Recorder {
  std::string log;
  std::map<std::string, NTSTATUS> failures;
  std::map<std::string, ULONG> properties;
};

Recorder& Recording() {
  static Recorder recorder;
  return recorder;
}

// Logs the call (the function's name, then what tells it apart) and returns the
// status it was told to fail with, or success.
template <typename Describe>
NTSTATUS Recorded(Describe describe) {
  std::string call = describe();
  NTSTATUS injected = Cng::kStatusSuccess;
  for (const auto& [key, status] : Recording().failures) {
    if (call == key || call.starts_with(key + " ")) injected = status;
  }
  Recording().log += call + "\n";
  return injected;
}

// The value reported for a property in place of `value`.
ULONG Reported(LPCWSTR property, ULONG value) {
  auto found = Recording().properties.find(Narrow(property));
  return found == Recording().properties.end() ? value : found->second;
}

#else

template <typename Describe>
NTSTATUS Recorded(Describe) {
  return Cng::kStatusSuccess;
}

ULONG Reported(LPCWSTR, ULONG value) {
  return value;
}

#endif

}  // namespace

ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptOpenAlgorithmProvider(AlgorithmHandle* algorithm,
                                                                         LPCWSTR algorithmId,
                                                                         LPCWSTR implementation,
                                                                         ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected =
          Recorded([&] { return "BCryptOpenAlgorithmProvider " + Narrow(algorithmId); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  if (algorithm == nullptr || algorithmId == nullptr || flags != 0) {
    return Cng::kStatusInvalidParameter;
  }
  // The stand-in is the only implementation there is, and it knows one algorithm.
  if (implementation != nullptr || View(algorithmId) != View(Cng::kSha256Algorithm)) {
    return Cng::kStatusNotFound;
  }
  auto* provider = new Provider;
  Live().providers.insert(provider);
  *algorithm = provider;
  return Cng::kStatusSuccess;
}

// Answers for algorithm providers only; the program asks nothing of a hash.
ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptGetProperty(Handle object, LPCWSTR property,
                                                               PUCHAR output, ULONG outputSize,
                                                               ULONG* resultSize, ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected = Recorded([&] { return "BCryptGetProperty " + Narrow(property); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  if (!Live().providers.contains(object)) return Cng::kStatusInvalidHandle;
  if (property == nullptr || resultSize == nullptr || flags != 0) {
    return Cng::kStatusInvalidParameter;
  }
  ULONG value = 0;
  if (View(property) == View(Cng::kObjectLengthProperty)) {
    value = sizeof(HashObject);
  } else if (View(property) == View(Cng::kHashDigestLengthProperty)) {
    value = kSha256DigestLength;
  } else {
    return Cng::kStatusNotSupported;
  }
  value = Reported(property, value);
  // Without a buffer the caller asks only for the size it needs.
  if (output != nullptr) {
    if (outputSize < kPropertyLength) return Cng::kStatusBufferTooSmall;
    WriteLittleEndian(value, output);
  }
  *resultSize = kPropertyLength;
  return Cng::kStatusSuccess;
}

// The secret is ignored, as for every provider opened without the HMAC flag.
// The caller must supply the hash object; the stand-in allocates none.
ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptCreateHash(AlgorithmHandle algorithm,
                                                              HashHandle* hash, PUCHAR hashObject,
                                                              ULONG hashObjectSize, PUCHAR, ULONG,
                                                              ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected = Recorded([&] { return std::string("BCryptCreateHash"); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  if (!Live().providers.contains(algorithm)) return Cng::kStatusInvalidHandle;
  if (hash == nullptr || hashObject == nullptr || flags != 0) return Cng::kStatusInvalidParameter;
  if (hashObjectSize < sizeof(HashObject)) return Cng::kStatusBufferTooSmall;
  // One object cannot hold two hashes at once.
  if (Live().hashes.contains(hashObject)) return Cng::kStatusInvalidParameter;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(context);
    return Cng::kStatusNoMemory;
  }
  WriteHash(hashObject, HashObject{kHashMagic, context, false});
  Live().hashes.emplace(hashObject, context);
  *hash = hashObject;
  return Cng::kStatusSuccess;
}

#ifndef ZELMORA_CNG_WITHOUT_HASH_DATA
ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptHashData(HashHandle hash, PUCHAR input,
                                                            ULONG inputSize, ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected = Recorded([&] { return "BCryptHashData " + std::to_string(inputSize); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  HashObject object;
  // A finished hash cannot take more data: it was created without the reusable flag.
  if (!ReadHash(hash, object) || object.finished) return Cng::kStatusInvalidHandle;
  if ((input == nullptr && inputSize != 0) || flags != 0) return Cng::kStatusInvalidParameter;
  if (inputSize != 0 && EVP_DigestUpdate(object.context, input, inputSize) != 1) {
    return Cng::kStatusNoMemory;
  }
  return Cng::kStatusSuccess;
}
#endif

ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptFinishHash(HashHandle hash, PUCHAR output,
                                                              ULONG outputSize, ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected =
          Recorded([&] { return "BCryptFinishHash " + std::to_string(outputSize); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  HashObject object;
  if (!ReadHash(hash, object) || object.finished) return Cng::kStatusInvalidHandle;
  // The output must be exactly the digest's size.
  if (output == nullptr || outputSize != kSha256DigestLength || flags != 0) {
    return Cng::kStatusInvalidParameter;
  }
  if (EVP_DigestFinal_ex(object.context, output, nullptr) != 1) return Cng::kStatusNoMemory;
  object.finished = true;
  WriteHash(hash, object);
  return Cng::kStatusSuccess;
}

ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptDestroyHash(HashHandle hash) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected = Recorded([&] { return std::string("BCryptDestroyHash"); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  HashObject object;
  if (!ReadHash(hash, object)) return Cng::kStatusInvalidHandle;
  EVP_MD_CTX_free(object.context);
  Live().hashes.erase(hash);
  WriteHash(hash, HashObject{});
  return Cng::kStatusSuccess;
}

ZELMORA_CNG_EXPORT NTSTATUS ZELMORA_CNG_CALL BCryptCloseAlgorithmProvider(AlgorithmHandle algorithm,
                                                                          ULONG flags) {
  std::lock_guard lock(Live().mutex);
  if (NTSTATUS injected = Recorded([&] { return std::string("BCryptCloseAlgorithmProvider"); });
      injected != Cng::kStatusSuccess) {
    return injected;
  }
  if (!Live().providers.contains(algorithm)) return Cng::kStatusInvalidHandle;
  if (flags != 0) return Cng::kStatusInvalidParameter;
  Live().providers.erase(algorithm);
  delete static_cast<Provider*>(algorithm);
  return Cng::kStatusSuccess;
}

static_assert(
    std::is_same_v<decltype(&BCryptOpenAlgorithmProvider), Cng::OpenAlgorithmProvider::Function>);
static_assert(std::is_same_v<decltype(&BCryptGetProperty), Cng::GetProperty::Function>);
static_assert(std::is_same_v<decltype(&BCryptCreateHash), Cng::CreateHash::Function>);
#ifndef ZELMORA_CNG_WITHOUT_HASH_DATA
static_assert(std::is_same_v<decltype(&BCryptHashData), Cng::HashData::Function>);
#endif
static_assert(std::is_same_v<decltype(&BCryptFinishHash), Cng::FinishHash::Function>);
static_assert(std::is_same_v<decltype(&BCryptDestroyHash), Cng::DestroyHash::Function>);
static_assert(
    std::is_same_v<decltype(&BCryptCloseAlgorithmProvider), Cng::CloseAlgorithmProvider::Function>);

#ifdef ZELMORA_CNG_TEST_HOOKS

// Makes every later call whose log line is `call`, or starts with `call` and a
// space, return `status`; a status of 0 lifts that.
ZELMORA_CNG_EXPORT void ZelmoraCngTestFail(const char* call, NTSTATUS status) {
  std::lock_guard lock(Live().mutex);
  if (status == Cng::kStatusSuccess) {
    Recording().failures.erase(call);
  } else {
    Recording().failures[call] = status;
  }
}

// Makes BCryptGetProperty report `value` for the property named `property`.
ZELMORA_CNG_EXPORT void ZelmoraCngTestReport(const char* property, ULONG value) {
  std::lock_guard lock(Live().mutex);
  Recording().properties[property] = value;
}

// The calls so far, one line each.
ZELMORA_CNG_EXPORT const char* ZelmoraCngTestLog() {
  std::lock_guard lock(Live().mutex);
  return Recording().log.c_str();
}

ZELMORA_CNG_EXPORT int ZelmoraCngTestOpenProviders() {
  std::lock_guard lock(Live().mutex);
  return static_cast<int>(Live().providers.size());
}

ZELMORA_CNG_EXPORT int ZelmoraCngTestLiveHashes() {
  std::lock_guard lock(Live().mutex);
  return static_cast<int>(Live().hashes.size());
}

// Forgets the log, the failures and the reported values, and releases what callers left open.
ZELMORA_CNG_EXPORT void ZelmoraCngTestReset() {
  std::lock_guard lock(Live().mutex);
  Recording() = Recorder{};
  for (auto& [hash, context] : Live().hashes) EVP_MD_CTX_free(context);
  Live().hashes.clear();
  for (const void* provider : Live().providers) delete static_cast<const Provider*>(provider);
  Live().providers.clear();
}

#endif
