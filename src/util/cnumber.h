// Locale-independent number text: the engine reads and writes numbers as the C locale does,
// whatever locale the host program has set.
#ifndef TEVO_UTIL_CNUMBER_H
#define TEVO_UTIL_CNUMBER_H

#include <cstdarg>
#include <cstddef>
#include <string>
#include <locale.h>

namespace tevo {
namespace util {

// The process's one C locale object.
locale_t c_locale();

// Switches the calling thread to the C locale for the lifetime of the guard.
class c_locale_scope {
public:
  c_locale_scope() : saved_(uselocale(c_locale())) {}
  ~c_locale_scope() { uselocale(saved_); }
  c_locale_scope(const c_locale_scope&) = delete;
  c_locale_scope& operator=(const c_locale_scope&) = delete;

private:
  locale_t saved_;
};

// snprintf into a sized buffer in the C locale; the result is cut to fit, as snprintf does.
int format(char* buf, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Formats into a string of any length, in the C locale.
std::string sformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vsformat(const char* fmt, va_list ap);

// strtod in the C locale.
double parse_double(const char* text, char** end);

// The text that printf gives for x with "%+.20e" (plus true) or "%.20e" (plus false), written
// into buf without a terminating zero; returns its length. No locale is involved. The C library
// takes its multiprecision path for 21 digits, which is several times slower than this.
constexpr std::size_t scientific20_size = 32;  // room for the longest text
std::size_t scientific20(char* buf, double x, bool plus);

} // namespace util
} // namespace tevo

#endif
