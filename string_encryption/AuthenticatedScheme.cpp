/*
 * Helpers shared by the authenticated envelope schemes. They derive a secret by hashing parts in
 * order, check key length, Base64-decode an envelope and check its minimum size, and split off the
 * trailing tag. Sealing writes a tag into the last digest-sized bytes of the envelope buffer,
 * covering the range before it. Checking recomputes the tag and throws kAuthenticationFailed when
 * it differs.
 */
#include "string_encryption/AuthenticatedScheme.h"

#include <cstring>

#include "platform/base64/Base64.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption::Authenticated {
namespace {

// The tag takes the covered bytes in HMAC's key position and the MAC key as the
// message. Envelopes already written depend on this order.
std::string Tag(std::string_view covered, std::string_view macKey,
                Crypto::DigestAlgorithm algorithm) {
  return Crypto::Hmac(covered, macKey, algorithm);
}

}  // namespace

SecretBytes SecretDigest(std::initializer_list<std::string_view> parts,
                         Crypto::DigestAlgorithm algorithm) {
  Crypto::Hasher hasher(algorithm);
  for (std::string_view part : parts) hasher.Update(part);
  // The digest goes into SecretBytes sized by the hasher, not into a plain string.
  SecretBytes digest(hasher.Size());
  hasher.Final(digest.Data());
  return digest;
}

void RequireKeyLength(std::string_view key, std::size_t minimumBytes, const char* message) {
  if (key.size() < minimumBytes) throw InvalidArgumentException(message);
}

std::string DecodeEnvelope(std::string_view text, std::size_t minimumBytes,
                           const char* tooShortMessage) {
  std::string envelope = Base64::Decode(text);
  // The size is checked before any split, so callers can rely on the envelope holding at least
  // minimumBytes.
  if (envelope.size() < minimumBytes) throw InvalidArgumentException(tooShortMessage);
  return envelope;
}

TaggedEnvelope SplitTag(std::string_view envelope, std::size_t tagSize) {
  // A 48-byte envelope with a 32-byte tag gives a 16-byte body and the last 32 bytes as the tag.
  const std::size_t bodySize = envelope.size() - tagSize;
  return {envelope.substr(0, bodySize), envelope.substr(bodySize)};
}

void CheckTag(std::string_view covered, std::string_view macKey, std::string_view tag,
              Crypto::DigestAlgorithm algorithm) {
  const std::string expected = Tag(covered, macKey, algorithm);
  if (!Crypto::EqualInConstantTime(expected, tag))
    throw InvalidArgumentException(kAuthenticationFailed);
}

std::string SealEnvelope(Envelope::EncodedText& envelope, std::size_t coveredOffset,
                         std::string_view macKey, Crypto::DigestAlgorithm algorithm) {
  const std::size_t tagSize = Crypto::DigestSize(algorithm);
  // The buffer already reserves the tag slot at its end. With 80 bytes, a 32-byte digest and
  // coveredOffset 0, the tag covers bytes 0 to 47 and is written to bytes 48 to 79.
  const std::size_t tagOffset = envelope.ByteCount() - tagSize;
  const std::string tag =
      Tag(envelope.View(coveredOffset, tagOffset - coveredOffset), macKey, algorithm);
  std::memcpy(envelope.Bytes() + tagOffset, tag.data(), tagSize);
  // Finish consumes the envelope, so the caller's object is moved from and must not be used again.
  return std::move(envelope).Finish();
}

}  // namespace StringEncryption::Authenticated
