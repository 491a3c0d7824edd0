#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/cng/Cng.h"
#include "platform/cng/Library.h"
#include "string_encryption/HexText.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption {
namespace {

constexpr const char* kCngLibrary = "bcrypt.dll";
// SHA-256 needs a few hundred bytes of hash object and 32 of digest; a length
// beyond this is a fault of the library, refused before anything is allocated.
constexpr std::uint32_t kMaxCngLength = 1 << 20;

// A status as its 32 bits in upper-case hexadecimal, without leading zeros.
std::string StatusText(const char* message, Cng::NTSTATUS status) {
  return message + HexText::OfNumber(static_cast<std::uint32_t>(status));
}

// The algorithm provider of one run; closed on every way out once opened.
class Provider {
 public:
  explicit Provider(Cng::Library& bcrypt) : bcrypt_(bcrypt) {}
  ~Provider() {
    // Only a missing close function can fail here, and then nothing can close it.
    try {
      Close();
    } catch (...) {
    }
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;

  Cng::AlgorithmHandle Handle() const { return handle_; }

  Cng::NTSTATUS Open() {
    Cng::AlgorithmHandle opened = nullptr;
    Cng::NTSTATUS status =
        bcrypt_.Call<Cng::OpenAlgorithmProvider>(&opened, Cng::kSha256Algorithm, nullptr, 0);
    if (status == Cng::kStatusSuccess) handle_ = opened;
    return status;
  }

  // Reads a 4-byte property as an unsigned little-endian number.
  Cng::NTSTATUS LengthProperty(Cng::LPCWSTR property, std::uint32_t& length) {
    std::array<unsigned char, 4> buffer{};
    Cng::ULONG written = 0;
    Cng::NTSTATUS status = bcrypt_.Call<Cng::GetProperty>(
        handle_, property, buffer.data(), static_cast<Cng::ULONG>(buffer.size()), &written, 0);
    length = 0;
    for (std::size_t i = buffer.size(); i-- > 0;) length = (length << 8) | buffer[i];
    return status;
  }

  void Close() {
    if (handle_ == nullptr) return;
    bcrypt_.Call<Cng::CloseAlgorithmProvider>(std::exchange(handle_, nullptr), 0);
  }

 private:
  Cng::Library& bcrypt_;
  Cng::AlgorithmHandle handle_ = nullptr;
};

// The hash of one run with the object it lives in; destroyed on every way out
// once created, and the object is kept until then.
class Hash {
 public:
  Hash(Cng::Library& bcrypt, std::uint32_t objectLength) : bcrypt_(bcrypt), object_(objectLength) {}
  ~Hash() {
    try {
      Destroy();
    } catch (...) {
    }
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  Cng::NTSTATUS Create(Cng::AlgorithmHandle provider) {
    Cng::HashHandle created = nullptr;
    Cng::NTSTATUS status = bcrypt_.Call<Cng::CreateHash>(
        provider, &created, object_.data(), static_cast<Cng::ULONG>(object_.size()), nullptr, 0, 0);
    if (status == Cng::kStatusSuccess) handle_ = created;
    return status;
  }

  // A text longer than a 32-bit count goes in pieces, so that no byte is left
  // out; any shorter text, the empty one included, is one call.
  Cng::NTSTATUS Update(std::string_view data) {
    constexpr std::size_t kMaxPiece = std::numeric_limits<Cng::ULONG>::max();
    // The library reads the input and never writes it.
    auto* bytes = const_cast<Cng::PUCHAR>(reinterpret_cast<const unsigned char*>(data.data()));
    std::size_t remaining = data.size();
    do {
      std::size_t piece = std::min(remaining, kMaxPiece);
      Cng::NTSTATUS status =
          bcrypt_.Call<Cng::HashData>(handle_, bytes, static_cast<Cng::ULONG>(piece), 0);
      if (status != Cng::kStatusSuccess) return status;
      bytes += piece;
      remaining -= piece;
    } while (remaining != 0);
    return Cng::kStatusSuccess;
  }

  Cng::NTSTATUS Finish(std::vector<unsigned char>& digest) {
    return bcrypt_.Call<Cng::FinishHash>(handle_, digest.data(),
                                         static_cast<Cng::ULONG>(digest.size()), 0);
  }

  // Its status is of no use: the digest is already made.
  void Destroy() {
    if (handle_ == nullptr) return;
    bcrypt_.Call<Cng::DestroyHash>(std::exchange(handle_, nullptr));
  }

 private:
  Cng::Library& bcrypt_;
  std::vector<unsigned char> object_;
  Cng::HashHandle handle_ = nullptr;
};

}  // namespace

std::string WindowsBcrypt(std::string_view text, std::int64_t /*cost*/) {
  // Declared first so that it is let go last, after the hash and the provider.
  Cng::Library bcrypt(kCngLibrary);

  Provider provider(bcrypt);
  if (Cng::NTSTATUS status = provider.Open(); status != Cng::kStatusSuccess) {
    return StatusText("Error opening algorithm: 0x", status);
  }
  std::uint32_t objectLength = 0;
  if (Cng::NTSTATUS status = provider.LengthProperty(Cng::kObjectLengthProperty, objectLength);
      status != Cng::kStatusSuccess) {
    return StatusText("Error getting object length: 0x", status);
  }
  if (objectLength > kMaxCngLength) {
    return StatusText("Error getting object length: 0x", Cng::kStatusInvalidBufferSize);
  }
  Hash hash(bcrypt, objectLength);
  if (Cng::NTSTATUS status = hash.Create(provider.Handle()); status != Cng::kStatusSuccess) {
    return StatusText("Error creating hash: 0x", status);
  }
  std::uint32_t digestLength = 0;
  if (Cng::NTSTATUS status = provider.LengthProperty(Cng::kHashDigestLengthProperty, digestLength);
      status != Cng::kStatusSuccess) {
    return StatusText("Error getting digest length: 0x", status);
  }
  if (digestLength > kMaxCngLength) {
    return StatusText("Error getting digest length: 0x", Cng::kStatusInvalidBufferSize);
  }
  if (Cng::NTSTATUS status = hash.Update(text); status != Cng::kStatusSuccess) {
    return StatusText("Error hashing data: 0x", status);
  }
  std::vector<unsigned char> digest(digestLength);
  if (Cng::NTSTATUS status = hash.Finish(digest); status != Cng::kStatusSuccess) {
    return StatusText("Error finishing hash: 0x", status);
  }
  hash.Destroy();
  provider.Close();
  return HexText::OfBytes(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string BcryptHash(std::string_view text, std::int64_t cost) {
  return WindowsBcrypt(text, cost);
}

}  // namespace StringEncryption
