#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "string_encryption/Envelope.h"

// What the three authenticated schemes share: the key check, the wiping buffer for
// key material, the tag (HMAC with the covered bytes as its key and the MAC key as
// its message), the constant-time tag check and the Base64 envelope.
namespace StringEncryption::Authenticated {

inline constexpr const char* kAuthenticationFailed =
    "Authentication failed: data may be corrupted or tampered with.";

// Key material: a byte buffer of fixed size that wipes itself when it goes. It never
// grows, so no copy of its bytes is left behind by a reallocation.
class SecretBytes {
 public:
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  ~SecretBytes();
  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes& operator=(SecretBytes&&) = delete;

  unsigned char* Data() { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }
  std::string_view View() const { return View(0, bytes_.size()); }
  std::string_view View(std::size_t offset, std::size_t count) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size())
        .substr(offset, count);
  }

 private:
  std::vector<unsigned char> bytes_;
};

// The digest of the parts joined end to end. It runs in a digest context of its own,
// wiped when it goes, so no state of a key hash stays behind in a shared context.
SecretBytes SecretDigest(std::initializer_list<std::string_view> parts,
                         Crypto::DigestAlgorithm algorithm);

// Raises the invalid-argument error with the given message when the key has fewer
// than minimumBytes bytes.
void RequireKeyLength(std::string_view key, std::size_t minimumBytes, const char* message);

// The decoded envelope: Base64-decoded, then refused with tooShortMessage when it has
// fewer than minimumBytes bytes.
std::string DecodeEnvelope(std::string_view text, std::size_t minimumBytes,
                           const char* tooShortMessage);

// A decoded envelope cut before its tag, which is always its last field. The envelope
// has passed the length check, so it holds at least the tag.
struct TaggedEnvelope {
  std::string_view body;
  std::string_view tag;
};
TaggedEnvelope SplitTag(std::string_view envelope, std::size_t tagSize);

// Raises the authentication failure unless the tag over the covered bytes under the
// MAC key equals the stored tag. The comparison takes the same time wherever they differ.
void CheckTag(std::string_view covered, std::string_view macKey, std::string_view tag,
              Crypto::DigestAlgorithm algorithm);

// Writes the tag, the envelope's last bytes, over its bytes from coveredOffset up to
// the tag, and returns the whole as Base64 text in envelope lines.
std::string SealEnvelope(Envelope::EncodedText envelope, std::size_t coveredOffset,
                         std::string_view macKey, Crypto::DigestAlgorithm algorithm);

}  // namespace StringEncryption::Authenticated
