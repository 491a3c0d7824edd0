#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"
#include "string_encryption/Envelope.h"

// What the three authenticated schemes share: the key check, the digest into a wiping
// buffer for key material, the tag (HMAC with the covered bytes as its key and the MAC
// key as its message), the constant-time tag check and the Base64 envelope.
namespace StringEncryption::Authenticated {

inline constexpr const char* kAuthenticationFailed =
    "Authentication failed: data may be corrupted or tampered with.";

using Crypto::SecretBytes;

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
// the tag, and returns the whole as Base64 text in envelope lines; the envelope is
// finished then.
std::string SealEnvelope(Envelope::EncodedText& envelope, std::size_t coveredOffset,
                         std::string_view macKey, Crypto::DigestAlgorithm algorithm);

}  // namespace StringEncryption::Authenticated
