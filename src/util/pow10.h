// Powers of ten for the exact decimal text of doubles, computed by the compiler.
//
// pow10_table: 10^q for every q that 21 significant digits of a double need, each as a 128-bit
// mantissa P in [2^127, 2^128) and a binary exponent b with P * 2^b <= 10^q < (P + 1) * 2^b
// (truncated, never rounded up). An entry is exact where 10^q = 2^q * 5^q has 5^q < 2^128, that
// is for 0 <= q <= 55.
//
// pow10_least_double: for every power of ten 10^k in the range of doubles, the bits of the least
// double not below it. The bits of positive doubles order as their values, so a positive x is at
// least 10^k exactly when its bits are at least these.
//
// Both come from a small big-number routine: the positive powers by repeated multiplication by
// ten, the negative ones as floor(2^K / 10^p) by repeated division by ten, which stays exact
// because floor(floor(a / b) / c) = floor(a / (b c)); keeping the top bits is one more such floor.
#ifndef TEVO_UTIL_POW10_H
#define TEVO_UTIL_POW10_H

#include <array>
#include <cstdint>

namespace tevo {
namespace util {

struct pow10_entry {
  std::uint64_t hi, lo;  // P = hi * 2^64 + lo
  int exponent;          // b
  bool exact;            // P * 2^b == 10^q
};

// q = 20 - k for the decimal exponents k of the doubles and for the guess one below each:
// k = 308 for the largest finite value, k = -324 for the smallest subnormal.
constexpr int pow10_min = -288;
constexpr int pow10_max = 344;

// 10^-323 is the least power of ten above the smallest subnormal, 10^308 the largest below the
// largest double.
constexpr int least_double_min = -323;
constexpr int least_double_max = 308;

namespace pow10_detail {

// An unsigned integer of 48 32-bit limbs, least significant first: room for 10^344 and for 2^K.
struct big {
  std::uint32_t limb[48] = {};
};

// floor(2^K / 10^323) keeps the bits down to the smallest subnormal, and floor(2^K / 10^288)
// more than 128 bits.
constexpr int K = 1152;

constexpr void times10(big& x) {
  std::uint64_t carry = 0;
  for (std::uint32_t& l : x.limb) {
    std::uint64_t v = (std::uint64_t)l * 10 + carry;
    l = (std::uint32_t)v;
    carry = v >> 32;
  }
}

constexpr void divide10(big& x) {
  std::uint64_t rest = 0;
  for (int i = 47; i >= 0; i--) {
    std::uint64_t v = rest << 32 | x.limb[i];
    x.limb[i] = (std::uint32_t)(v / 10);
    rest = v % 10;
  }
}

constexpr bool bit(const big& x, int i) { return i >= 0 && (x.limb[i / 32] >> (i % 32) & 1); }

constexpr int bit_length(const big& x) {
  for (int i = 47; i >= 0; i--)
    for (int j = 31; x.limb[i] && j >= 0; j--)
      if (x.limb[i] >> j & 1) return 32 * i + j + 1;
  return 0;
}

// Whether x has a set bit below bit i.
constexpr bool any_below(const big& x, int i) {
  if (i <= 0) return false;
  for (int l = 0; l < i / 32; l++)
    if (x.limb[l]) return true;
  return i % 32 && x.limb[i / 32] << (32 - i % 32);
}

// The entry of 10^q = x * 2^scale.
constexpr pow10_entry top128(const big& x, int scale) {
  int length = bit_length(x);
  pow10_entry e{0, 0, length - 128 + scale, !any_below(x, length - 128)};
  for (int i = 1; i <= 64; i++) e.hi = e.hi << 1 | bit(x, length - i);
  for (int i = 65; i <= 128; i++) e.lo = e.lo << 1 | bit(x, length - i);
  return e;
}

// The bits of the least double not below (x + above) * 2^scale, where above is 0 or lies
// strictly between 0 and 1: 53 bits of mantissa, fewer below 2^-1022, rounded up.
constexpr std::uint64_t least_double(const big& x, int scale, bool above) {
  int length = bit_length(x);
  int ulp = length - 53 + scale < -1074 ? -1074 : length - 53 + scale;  // exponent of the last bit
  int cut = ulp - scale;                                                // bits of x below it
  std::uint64_t m = 0;
  for (int i = length - 1; i >= cut; i--) m = m << 1 | bit(x, i);
  m += above || any_below(x, cut);
  // (ulp + 1074) << 52 plus a 53-bit m is the biased exponent and the fraction, and a carry of
  // m into bit 53 or (below 2^-1022) into bit 52 moves on to the next exponent by itself.
  return ((std::uint64_t)(ulp + 1074) << 52) + m;
}

struct tables {
  std::array<pow10_entry, pow10_max - pow10_min + 1> pow10{};
  std::array<std::uint64_t, least_double_max - least_double_min + 1> least{};
};

constexpr tables make() {
  tables t;
  big x;
  x.limb[0] = 1;
  for (int q = 0; q <= pow10_max; q++) {
    t.pow10[q - pow10_min] = top128(x, 0);
    if (q <= least_double_max) t.least[q - least_double_min] = least_double(x, 0, false);
    times10(x);
  }
  big y;
  y.limb[K / 32] = 1u << (K % 32);
  for (int q = -1; q >= least_double_min; q--) {
    divide10(y);  // y = floor(2^K / 10^-q), and 2^K is no multiple of any 5^p
    if (q >= pow10_min) {
      t.pow10[q - pow10_min] = top128(y, -K);
      t.pow10[q - pow10_min].exact = false;
    }
    t.least[q - least_double_min] = least_double(y, -K, true);
  }
  return t;
}

inline constexpr tables made = make();

} // namespace pow10_detail

// pow10_table[q - pow10_min] is the entry of 10^q.
constexpr const std::array<pow10_entry, pow10_max - pow10_min + 1>& pow10_table =
    pow10_detail::made.pow10;

// pow10_least_double[k - least_double_min] is the least double not below 10^k, as bits.
constexpr const std::array<std::uint64_t, least_double_max - least_double_min + 1>&
    pow10_least_double = pow10_detail::made.least;

namespace pow10_detail {

constexpr bool normalised_and_exact_where_expected() {
  for (int q = pow10_min; q <= pow10_max; q++) {
    const pow10_entry& e = pow10_table[q - pow10_min];
    if (!(e.hi >> 63) || e.exact != (q >= 0 && q <= 55)) return false;
  }
  return true;
}
static_assert(normalised_and_exact_where_expected(), "every P has bit 127 set; exact for 0..55");
static_assert(pow10_least_double[0 - least_double_min] == 0x3ff0000000000000u, "1.0");
static_assert(pow10_least_double[-323 - least_double_min] == 3, "10^-323 lies above 2^-1073");

} // namespace pow10_detail

} // namespace util
} // namespace tevo

#endif
