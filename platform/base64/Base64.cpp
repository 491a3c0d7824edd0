/*
 * Encodes bytes to standard Base64 with '=' padding and decodes it back, raising RuntimeException
 * on bad text. Encoding takes 3-byte groups through a 4096-entry pair table and writes either one
 * line or CRLF-joined lines. A width that is a multiple of 4 puts whole groups on each line, which
 * also lets EncodeInPlace work; any other width encodes one flat line first and then cuts it.
 * EncodedLength sizes the output of both encoders. Decoding takes four alphabet characters at a
 * time when it can, and otherwise gathers a group character by character, checking white space,
 * padding and length.
 */
#include "platform/base64/Base64.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/framework/Exceptions.h"

namespace Base64 {
namespace {

// A character's index here is its 6-bit value.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12-bit value maps to its two Base64 characters, so each 3-byte group
// costs two table reads.
struct PairTable {
  std::array<std::array<char, 2>, 4096> pairs{};
  constexpr PairTable() {
    // The high six bits pick the first character: v = 65 (0x041) gives {kAlphabet[1],
    // kAlphabet[1]}, "BB".
    for (int v = 0; v < 4096; ++v) pairs[v] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
  }
};
constexpr PairTable kPairs;

// All three markers have bit 7 set, so OR-ing any of them into a group gives 64 or more, and the
// decoder's fast path rejects it.
constexpr std::uint8_t kSkip = 0x80;
constexpr std::uint8_t kPad = 0xFE;
constexpr std::uint8_t kBad = 0xFF;

struct DecodeTable {
  std::array<std::uint8_t, 256> values{};
  constexpr DecodeTable() {
    // Every byte starts as bad, so bytes at or above 0x80 are refused as well.
    for (auto& v : values) v = kBad;
    for (int i = 0; i < 64; ++i)
      values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    values['\r'] = values['\n'] = values[' '] = values['\t'] = kSkip;
    values['='] = kPad;
  }
};
constexpr DecodeTable kDecode;

char* EncodeLine(const unsigned char* in, std::size_t length, char* out) {
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // The group's 24 bits, split into two 12-bit halves: "Man" (0x4D 0x61 0x6E) gives v =
    // 0x4D616E, then hi = 0x4D6 gives "TW" and lo = 0x16E gives "Fu", so "TWFu".
    const unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8) | in[i + 2];
    const auto& hi = kPairs.pairs[v >> 12];
    const auto& lo = kPairs.pairs[v & 0xFFF];
    out[0] = hi[0];
    out[1] = hi[1];
    out[2] = lo[0];
    out[3] = lo[1];
    out += 4;
  }
  // One leftover byte gives two characters and "=="; two give three characters and "=".
  const std::size_t rest = length - i;
  if (rest == 1) {
    const unsigned v = unsigned{in[i]} << 16;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (rest == 2) {
    const unsigned v = (unsigned{in[i]} << 16) | (unsigned{in[i + 1]} << 8);
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = '=';
  }
  // Returns the end of what was written, so the caller can keep writing from there.
  return out;
}

[[noreturn]] void Refuse(const std::string& why) {
  throw RuntimeException("invalid Base64 text: " + why);
}

// Formats a byte for error text, e.g. 0xC3 gives "0xC3".
std::string HexByte(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

}  // namespace

std::size_t EncodedLength(std::size_t size, std::int64_t lineWidth) {
  // Four characters for each started group: 5 bytes give (5 + 2) / 3 * 4 = 8.
  const std::size_t encodedLength = (size + 2) / 3 * 4;
  // A width that fits the whole text gives one line with no break.
  if (lineWidth <= 0 || static_cast<std::uint64_t>(lineWidth) >= encodedLength) {
    return encodedLength;
  }
  const auto width = static_cast<std::size_t>(lineWidth);
  // 58 bytes are 80 characters; at width 76 that is 2 lines and one CRLF, so 82 in all.
  const std::size_t lines = (encodedLength + width - 1) / width;
  return encodedLength + (lines - 1) * kLineBreak.size();
}

namespace {

// Lines of whole groups: bytesPerLine bytes a line (0 for one line), CRLF between.
// In place, the bytes stand at the end of the text: every group of 3 bytes becomes 4
// characters (and a line break now and then), so the writing never overtakes the
// bytes still to be read; it meets them only at the end, where each group is read
// before it is written.
void EncodeGroupLines(const unsigned char* in, std::size_t size, std::size_t bytesPerLine,
                      char* o) {
  if (bytesPerLine == 0) {
    EncodeLine(in, size, o);
    return;
  }
  for (std::size_t pos = 0; pos < size; pos += bytesPerLine) {
    if (pos != 0) {
      o[0] = '\r';
      o[1] = '\n';
      o += 2;
    }
    o = EncodeLine(in + pos, std::min(bytesPerLine, size - pos), o);
  }
}

std::size_t BytesPerLine(std::int64_t lineWidth) {
  // Whole groups per line: a width of 76 holds 19 groups, so 57 bytes.
  return lineWidth <= 0 ? 0 : static_cast<std::size_t>(lineWidth) / 4 * 3;
}

}  // namespace

void EncodeInPlace(char* text, std::size_t size, std::int64_t lineWidth) {
  // Other widths would split a group across a line break, which the cut-up path in Encode needs a
  // second buffer for.
  if (lineWidth > 0 && lineWidth % 4 != 0) {
    throw RuntimeException("Base64 text is encoded in place only in lines of whole groups.");
  }
  const std::size_t length = EncodedLength(size, lineWidth);
  // The bytes start at length - size: 3 bytes on one line give length 4, so they stand at text +
  // 1.
  EncodeGroupLines(reinterpret_cast<const unsigned char*>(text + length - size), size,
                   BytesPerLine(lineWidth), text);
}

std::string Encode(std::string_view data, std::int64_t lineWidth) {
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  std::string out(EncodedLength(data.size(), lineWidth), '\0');
  if (lineWidth <= 0 || lineWidth % 4 == 0) {
    EncodeGroupLines(in, data.size(), BytesPerLine(lineWidth), out.data());
    return out;
  }
  // Another width: encode one flat line, then copy it out in pieces of width characters; 16
  // characters at width 10 give 10, CRLF, then 6.
  const std::size_t encodedLength = (data.size() + 2) / 3 * 4;
  const auto width = static_cast<std::size_t>(lineWidth);
  std::string flat(encodedLength, '\0');
  EncodeLine(in, data.size(), flat.data());
  char* o = out.data();
  for (std::size_t pos = 0; pos < encodedLength; pos += width) {
    if (pos != 0) {
      o[0] = '\r';
      o[1] = '\n';
      o += 2;
    }
    const std::size_t n = std::min(width, encodedLength - pos);
    o = std::copy_n(flat.data() + pos, n, o);
  }
  return out;
}

std::string Decode(std::string_view text) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // Each complete group uses at least four characters and writes at most three bytes, so this
  // bounds the output; the resize at the end trims it.
  std::string out(n / 4 * 3 + 3, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  std::size_t i = 0;
  while (i < n) {
    // Fast path: four alphabet characters in a row.
    if (i + 4 <= n) {
      const std::uint8_t a = kDecode.values[in[i]], b = kDecode.values[in[i + 1]],
                         c = kDecode.values[in[i + 2]], d = kDecode.values[in[i + 3]];
      if ((a | b | c | d) < 64) {
        const unsigned v = (unsigned{a} << 18) | (unsigned{b} << 12) | (unsigned{c} << 6) | d;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
        i += 4;
        continue;
      }
    }
    // Slow path: gather the next group of four, skipping white space.
    std::uint8_t group[4];
    std::size_t got = 0;
    std::size_t padding = 0;
    // Skipped white space does not count toward the four.
    while (got < 4 && i < n) {
      const unsigned char ch = in[i];
      const std::uint8_t v = kDecode.values[ch];
      if (v == kSkip) {
        ++i;
        continue;
      }
      if (v == kBad)
        Refuse("character " + HexByte(ch) + " at position " + std::to_string(i) +
               " is not part of the Base64 alphabet.");
      if (v == kPad) {
        // '=' may not be a group's first or second character, as in "A===".
        if (got < 2) Refuse("'=' at position " + std::to_string(i) + " stands where data belongs.");
        ++padding;
        group[got++] = 0;
      } else {
        // A data character after '=' in the same group, as in "AB=C", is refused.
        if (padding != 0)
          Refuse("'=' at position " + std::to_string(i - 1) + " stands where data belongs.");
        group[got++] = v;
      }
      ++i;
    }
    // Only white space was left.
    if (got == 0) break;
    // E.g. a text ending in "QQ" after full groups reports 2 of 4.
    if (got < 4)
      Refuse("its length is broken: the last group has " + std::to_string(got) +
             " of 4 characters.");
    const unsigned v = (unsigned{group[0]} << 18) | (unsigned{group[1]} << 12) |
                       (unsigned{group[2]} << 6) | group[3];
    *o++ = static_cast<unsigned char>(v >> 16);
    // One '=' leaves two bytes, two leave one: "QQ==" gives v = 0x410000, so the single byte 0x41.
    if (padding < 2) *o++ = static_cast<unsigned char>(v >> 8);
    if (padding < 1) *o++ = static_cast<unsigned char>(v);
    // A padded group ends the data, so "QQ==QQ==" is refused here.
    if (padding != 0) {
      // Only white space may follow the padding.
      for (; i < n; ++i) {
        if (kDecode.values[in[i]] != kSkip)
          Refuse("text follows the '=' padding at position " + std::to_string(i) + ".");
      }
    }
  }
  out.resize(static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

}  // namespace Base64
