#include "util/cnumber.h"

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

} // namespace util
} // namespace tevo
