#pragma once

#include <cstdint>

// The few types, status codes and function signatures of the Windows CNG
// library (bcrypt.dll) that the program uses, declared here from the API's
// public documentation. The functions themselves are never declared: the loader
// finds each one by name and calls it through the pointer types below.

#ifdef _WIN32
#define ZELMORA_CNG_CALL __stdcall
#define ZELMORA_CNG_TEXT(text) L##text
#else
#define ZELMORA_CNG_CALL
#define ZELMORA_CNG_TEXT(text) u##text
#endif

namespace Cng {

using NTSTATUS = std::int32_t;
using ULONG = std::uint32_t;
using UCHAR = unsigned char;
using PUCHAR = UCHAR*;
// CNG names are UTF-16; wchar_t is UTF-16 only on Windows.
#ifdef _WIN32
using WCHAR = wchar_t;
#else
using WCHAR = char16_t;
#endif
using LPCWSTR = const WCHAR*;

using Handle = void*;
using AlgorithmHandle = void*;
using HashHandle = void*;

// Zero is success; every other status, warnings and informational ones
// included, means the call did not do its work.
inline constexpr NTSTATUS kStatusSuccess = 0;
inline constexpr NTSTATUS kStatusInvalidHandle = static_cast<NTSTATUS>(0xC0000008);
inline constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000D);
inline constexpr NTSTATUS kStatusNoMemory = static_cast<NTSTATUS>(0xC0000017);
inline constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
inline constexpr NTSTATUS kStatusNotSupported = static_cast<NTSTATUS>(0xC00000BB);
inline constexpr NTSTATUS kStatusInvalidBufferSize = static_cast<NTSTATUS>(0xC0000206);
inline constexpr NTSTATUS kStatusNotFound = static_cast<NTSTATUS>(0xC0000225);

inline constexpr LPCWSTR kSha256Algorithm = ZELMORA_CNG_TEXT("SHA256");
inline constexpr LPCWSTR kObjectLengthProperty = ZELMORA_CNG_TEXT("ObjectLength");
inline constexpr LPCWSTR kHashDigestLengthProperty = ZELMORA_CNG_TEXT("HashDigestLength");

// One entry per function: the name it is exported under and its signature.
struct OpenAlgorithmProvider {
  static constexpr const char* kName = "BCryptOpenAlgorithmProvider";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(AlgorithmHandle* algorithm, LPCWSTR algorithmId,
                                               LPCWSTR implementation, ULONG flags);
};

struct GetProperty {
  static constexpr const char* kName = "BCryptGetProperty";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(Handle object, LPCWSTR property, PUCHAR output,
                                               ULONG outputSize, ULONG* resultSize, ULONG flags);
};

struct CreateHash {
  static constexpr const char* kName = "BCryptCreateHash";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(AlgorithmHandle algorithm, HashHandle* hash,
                                               PUCHAR hashObject, ULONG hashObjectSize,
                                               PUCHAR secret, ULONG secretSize, ULONG flags);
};

struct HashData {
  static constexpr const char* kName = "BCryptHashData";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(HashHandle hash, PUCHAR input, ULONG inputSize,
                                               ULONG flags);
};

struct FinishHash {
  static constexpr const char* kName = "BCryptFinishHash";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(HashHandle hash, PUCHAR output, ULONG outputSize,
                                               ULONG flags);
};

struct DestroyHash {
  static constexpr const char* kName = "BCryptDestroyHash";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(HashHandle hash);
};

struct CloseAlgorithmProvider {
  static constexpr const char* kName = "BCryptCloseAlgorithmProvider";
  using Function = NTSTATUS(ZELMORA_CNG_CALL*)(AlgorithmHandle algorithm, ULONG flags);
};

}  // namespace Cng
