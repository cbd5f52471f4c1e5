#include "util/cnumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

// to_chars rounds the exact binary value to nearest, ties to even, as printf does in the default
// rounding mode, writes at least two exponent digits and "inf", "nan" with a "-" for a set sign
// bit; only printf's "+" for a clear sign bit is left to add.
std::size_t scientific20(char* buf, double x, bool plus) {
  char* p = buf;
  if (plus && !std::signbit(x)) *p++ = '+';
  std::to_chars_result r =
      std::to_chars(p, buf + scientific20_size, x, std::chars_format::scientific, 20);
  return (std::size_t)(r.ptr - buf);
}

} // namespace util
} // namespace tevo
