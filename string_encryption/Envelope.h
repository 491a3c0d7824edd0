#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The buffers of a cipher-text envelope. Every layout's length is known before the
// work starts, so a call sizes its one large buffer once and works inside it: the
// envelope's bytes are laid out where its Base64 text will stand and encoded in
// place; a decoded envelope is decrypted in place and becomes the result.
namespace StringEncryption::Envelope {

// An envelope of a known number of bytes, written into the buffer of its own Base64
// text. Bytes() stays valid until Finish, which encodes them in place in envelope
// lines and hands the text over. It points into its own text, so it is neither
// copied nor moved: a short text lives inside the object, and a copy would write
// into the one it came from.
class EncodedText {
 public:
  explicit EncodedText(std::size_t byteCount);
  EncodedText(const EncodedText&) = delete;
  EncodedText& operator=(const EncodedText&) = delete;

  unsigned char* Bytes() { return bytes_; }
  std::size_t ByteCount() const { return byteCount_; }
  std::string_view View(std::size_t offset, std::size_t count) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_) + offset, count);
  }
  std::string Finish() &&;

 private:
  std::string text_;
  std::size_t byteCount_;
  unsigned char* bytes_;
};

// The size bytes at offset in buffer, moved to its front; the buffer, cut to them,
// becomes the result.
std::string TakeFront(std::string buffer, std::size_t offset, std::size_t size);

inline unsigned char* Bytes(std::string& buffer) {
  return reinterpret_cast<unsigned char*>(buffer.data());
}

}  // namespace StringEncryption::Envelope
