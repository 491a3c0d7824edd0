#pragma once

#include <cstdint>

namespace StringEncryption {

// x mod d for a divisor that stays the same over many values, without a division:
// the direct remainder of Lemire, Kaser and Kurz ("Faster remainder by direct
// computation", 2019). With c = ceil(2^64 / d), x mod d is the high 64 bits of
// (c * x mod 2^64) * d, exactly, for every 32-bit x and every 32-bit d from 1 up
// (their result for 32-bit numbers with 64 bits of fraction). For d = 1, c wraps to
// 0 and so does the remainder.
class FixedModulo {
 public:
  explicit constexpr FixedModulo(std::uint32_t divisor)
      : divisor_(divisor), reciprocal_(~std::uint64_t{0} / divisor + 1) {}

  constexpr std::uint32_t Of(std::uint32_t x) const {
    const std::uint64_t fraction = reciprocal_ * x;
#ifdef __SIZEOF_INT128__
    __extension__ using Wide = unsigned __int128;
    return static_cast<std::uint32_t>((static_cast<Wide>(fraction) * divisor_) >> 64);
#else
    // The high half of the 96-bit product fraction * divisor, from 64-bit parts:
    // high * d stays below 2^64 - 2^33 + 2 and the carry below 2^32, so nothing wraps.
    const std::uint64_t high = fraction >> 32;
    const std::uint64_t low = fraction & 0xFFFFFFFFu;
    return static_cast<std::uint32_t>((high * divisor_ + ((low * divisor_) >> 32)) >> 32);
#endif
  }

 private:
  std::uint64_t divisor_;
  std::uint64_t reciprocal_;
};

}  // namespace StringEncryption
