#include "util/cnumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/pow10.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tevo {
namespace util {

locale_t c_locale() {
  // Made once and kept for the life of the process.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return loc;
}

int format(char* buf, std::size_t size, const char* fmt, ...) {
  c_locale_scope scope;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

std::string vsformat(const char* fmt, va_list ap) {
  c_locale_scope scope;
  char small[256];
  va_list again;
  va_copy(again, ap);
  int n = std::vsnprintf(small, sizeof(small), fmt, ap);
  if (n < 0) {
    va_end(again);
    return std::string();
  }
  if ((std::size_t)n < sizeof(small)) {
    va_end(again);
    return std::string(small, (std::size_t)n);
  }
  std::string out((std::size_t)n, '\0');
  std::vsnprintf(&out[0], (std::size_t)n + 1, fmt, again);
  va_end(again);
  return out;
}

std::string sformat(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vsformat(fmt, ap);
  va_end(ap);
  return s;
}

double parse_double(const char* text, char** end) { return strtod_l(text, end, c_locale()); }

namespace {

using u128 = unsigned __int128;

constexpr u128 TEN21 = (u128)100000000000u * 10000000000u;  // the first 22-digit number

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits are made in the lanes of one word or vector at once, first digit in the lowest byte,
// by lane-wise divisions as multiplications that are exact in their range: w / 10^4 is
// w * 0xd1b71759 >> 45 for w < 10^8, w / 100 is w * 5243 >> 19 for w < 10^4 and u / 10 is
// u * 103 >> 10 (or u * 6554 >> 16) for u < 100. No lane carries into the next.

// The four digits of v < 10^4.
std::uint32_t four_digits(std::uint32_t v) {
  std::uint32_t hundreds = v * 5243 >> 19;
  std::uint32_t x = hundreds | (v - hundreds * 100) << 16;
  std::uint32_t tens = (x * 103 >> 10) & 0x000f000fu;
  return (tens | (x - tens * 10) << 8) | 0x30303030u;
}

// Writes the bytes of w, lowest first.
void store(char* p, std::uint64_t w) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  std::memcpy(p, &w, sizeof w);
}

#ifdef __SSE2__

// The sixteen digits of a < 10^8 and b < 10^8, a's first, from the lanes of one vector.
void sixteen_digits(char* p, std::uint32_t a, std::uint32_t b) {
  __m128i x = _mm_set_epi64x(b, a);
  __m128i high = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32((int)0xd1b71759)), 45);
  __m128i low = _mm_sub_epi32(x, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
  x = _mm_or_si128(high, _mm_slli_epi64(low, 32));  // four 32-bit lanes of four digits
  __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
  low = _mm_sub_epi16(x, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  x = _mm_or_si128(hundreds, _mm_slli_epi32(low, 16));  // eight 16-bit lanes of two digits
  __m128i tens = _mm_mulhi_epu16(x, _mm_set1_epi16(6554));
  low = _mm_sub_epi16(x, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  x = _mm_or_si128(tens, _mm_slli_epi16(low, 8));  // sixteen bytes of one digit
  _mm_storeu_si128((__m128i*)p, _mm_or_si128(x, _mm_set1_epi8('0')));
}

#else

// The eight digits of v < 10^8.
std::uint64_t eight_digits(std::uint32_t v) {
  std::uint64_t x = v / 10000 | (std::uint64_t)(v % 10000) << 32;
  std::uint64_t hundreds = (x * 5243 >> 19) & 0x0000007f0000007fu;
  x = hundreds | (x - hundreds * 100) << 16;
  std::uint64_t tens = (x * 103 >> 10) & 0x000f000f000f000fu;
  return (tens | (x - tens * 10) << 8) | 0x3030303030303030u;
}

void sixteen_digits(char* p, std::uint32_t a, std::uint32_t b) {
  store(p, eight_digits(a));
  store(p + 8, eight_digits(b));
}

#endif

// to_chars rounds the exact binary value to nearest, ties to even, as printf does in the default
// rounding mode, writes at least two exponent digits and "inf", "nan" with a "-" for a set sign
// bit; only printf's "+" for a clear sign bit is left to add. Exact but slow at 21 digits, so
// kept off the common path: it writes the values that are not finite and the rare undecided
// roundings.
__attribute__((noinline, cold)) std::size_t slow_scientific20(char* buf, double x, bool plus) {
  char* p = buf;
  if (plus && !std::signbit(x)) *p++ = '+';
  std::to_chars_result r =
      std::to_chars(p, buf + scientific20_size, x, std::chars_format::scientific, 20);
  return (std::size_t)(r.ptr - buf);
}

// n = |x| * 10^q rounded to an integer, half to even, for |x| = m * 2^e with m in [2^63, 2^64)
// and 10^q = P * 2^b from the table. With s = -(e + b) the scaled value is T / 2^s for
// T = m * P (192 bits; s lies between 121 and 127), so n is T's integer part at bit s and the
// fraction below it decides the rounding. A truncated P makes T smaller than the true value by
// m * (10^q / 2^b - P) in (0, m), less than one unit of T's low word. Returns false where that
// error may straddle the half (a handful of doubles in all); an exact P leaves nothing
// undecided.
//
// Only exact entries meet exact halves. With m = o * 2^t, o odd, the scaled value is
// o * 5^q * 2^(e + q + t), a half only when that is an odd number over 2. For q < 0 the odd
// number is o / 5^-q < 2^53, far below the 10^20 the value is at least; for q > 55 it is at
// least 5^56 and the value past 10^22. So the inexact case needs no tie rule.
bool round21(std::uint64_t m, int e, const pow10_entry& ten, u128& n) {
  u128 low_product = (u128)m * ten.lo;
  u128 high_product = (u128)m * ten.hi + (std::uint64_t)(low_product >> 64);
  std::uint64_t high = (std::uint64_t)(high_product >> 64), middle = (std::uint64_t)high_product,
                low = (std::uint64_t)low_product;  // T in three words
  int r = -(e + ten.exponent) - 64;                // n = T >> (64 + r), r from 57 to 63
  n = (u128)(high >> r) << 64 | (middle >> r | high << (64 - r));
  // The fraction below n, its first 64 bits at the top of one word, then low.
  std::uint64_t fraction = middle << (64 - r), half = std::uint64_t{1} << 63;
  // Bitwise rather than short-circuit: the digits are random and a branch would be mispredicted.
  bool up;
  if (ten.exact) {
    up = (fraction > half) | ((fraction == half) & ((low != 0) | (bool)(n & 1)));
  } else {
    // The true value lies above T but below T + m, less than one unit of fraction's last bit
    // (2^(64-r)) with low: above the half from fraction == half on, and below it while
    // fraction stays a unit short of half and low + m stays under 2^64.
    std::uint64_t unit = std::uint64_t{1} << (64 - r);
    if ((fraction == half - unit) & (low > 0 - m)) return false;
    up = fraction >= half;
  }
  n += up;
  return true;
}

} // namespace

// The sign, then the 21 digits of N = round(|x| * 10^(20 - k)) at the decimal exponent k of |x|,
// then the exponent. A round-up of 999...9.5 to 10^21 prints as 1.000...e(k+1), as printf does,
// though no double comes that close below a power of ten.
std::size_t scientific20(char* buf, double x, bool plus) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);  // the bits of |x|
  int biased = (int)(magnitude >> 52);
  bool negative = bits >> 63;
  if (magnitude == 0) {  // common in results (a node far down a ladder), so not the slow path
    static const char zero[] = "0.00000000000000000000e+00";
    char* z = buf;
    if (negative || plus) *z++ = negative ? '-' : '+';
    std::memcpy(z, zero, sizeof zero - 1);
    return (std::size_t)(z + sizeof zero - 1 - buf);
  }
  if (biased == 0x7ff) return slow_scientific20(buf, x, plus);
  char* p = buf;
  *p = negative ? '-' : '+';  // the sign of random data is no branch to predict
  p += negative | plus;

  // |x| = m * 2^e with m in [2^63, 2^64), subnormals included
  std::uint64_t hidden = (std::uint64_t)(biased != 0) << 52;
  std::uint64_t m = (magnitude & ((std::uint64_t{1} << 52) - 1)) | hidden;
  int shift = __builtin_clzll(m);
  m <<= shift;
  int e = (biased != 0 ? biased : 1) - 1075 - shift;

  // 2^(e+63) <= |x| < 2^(e+64), so k is floor((e + 63) log10 2) or one more. A branch rather
  // than a select: the multiplication starts on the predicted k instead of waiting for the
  // threshold's load.
  int k = ((e + 63) * 78913) >> 18;
  pow10_entry ten = pow10_table[20 - k - pow10_min];
  const pow10_entry& next = pow10_table[19 - k - pow10_min];
  if (magnitude >= pow10_least_double[k + 1 - least_double_min]) {
    ten = next;
    k++;
  }

  u128 n;
  if (!round21(m, e, ten, n)) return slow_scientific20(buf, x, plus);
  if (n == TEN21) {
    n = TEN21 / 10;
    k++;
  }

  // n / 10^16 and n / 10^8 from n / 2^16 and n / 2^8 (both 64-bit) over 5^16 and 5^8, side by
  // side rather than one after the other; then the first digit, the point and 4 + 16 digits.
  std::uint64_t top = (std::uint64_t)(n >> 16) / 152587890625u;
  std::uint64_t upper = (std::uint64_t)(n >> 8) / 390625u;
  std::uint32_t lead = (std::uint32_t)top / 10000, four = (std::uint32_t)top % 10000;
  store(p, (std::uint64_t)four_digits(four) << 16 | '.' << 8 | ('0' + lead));
  sixteen_digits(p + 6, (std::uint32_t)(upper - top * 100000000u),
                 (std::uint32_t)((std::uint64_t)n - upper * 100000000u));
  p += 22;

  p[0] = 'e';
  p[1] = k < 0 ? '-' : '+';
  p += 2;
  unsigned size = (unsigned)(k < 0 ? -k : k);
  if (size >= 100) {
    *p++ = (char)('0' + size / 100);
    size %= 100;
  }
  std::memcpy(p, DIGIT_PAIRS + 2 * size, 2);
  return (std::size_t)(p + 2 - buf);
}

} // namespace util
} // namespace tevo
