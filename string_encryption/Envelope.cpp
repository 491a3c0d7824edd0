/*
 * Places an envelope's raw bytes at the tail of a buffer already sized for their Base64 text,
 * encodes them there in place, and moves decrypted bytes to a buffer's front.
 */
#include "string_encryption/Envelope.h"

#include <cstring>

#include "platform/base64/Base64.h"
#include "string_encryption/StringEncryption.h"

namespace StringEncryption::Envelope {

EncodedText::EncodedText(std::size_t byteCount)
    : text_(Base64::EncodedLength(byteCount, kEnvelopeLineWidth), '\0'),
      byteCount_(byteCount),
      bytes_(reinterpret_cast<unsigned char*>(text_.data() + text_.size() - byteCount)) {}

std::string EncodedText::Finish() && {
  Base64::EncodeInPlace(text_.data(), byteCount_, kEnvelopeLineWidth);
  return std::move(text_);
}

// memmove is needed because the source and destination ranges can overlap; the result reuses the
// buffer.
std::string TakeFront(std::string buffer, std::size_t offset, std::size_t size) {
  std::memmove(buffer.data(), buffer.data() + offset, size);
  buffer.resize(size);
  return buffer;
}

}  // namespace StringEncryption::Envelope
