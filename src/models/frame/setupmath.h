// The transcendental functions of the models' set-ups, with the results of the last calls kept
// on each thread by their arguments. The instances of a netlist mostly share their model
// parameters and temperature, and so most of the logarithms, exponentials and powers of their
// set-ups: the second instance finds what the first computed. A result is the C library's for
// the same argument bits (a lookup compares bits, so that -0 and +0, and NaNs, stay apart), so
// that every set-up gives the numbers it would give without them. pow(x, 1) is x and pow(1, y)
// is 1 without a call: the library's pow returns both exactly.
//
// Each function keeps its results in a table of its own, one entry per place of a hash of the
// argument bits: a later call whose arguments hash to a taken place replaces its entry. The
// tables are zero-initialised thread storage, without a guard.
#ifndef TEVO_MODELS_SETUPMATH_H
#define TEVO_MODELS_SETUPMATH_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tevo {
namespace setupmath {

namespace detail {

struct entry {
  std::uint64_t x, y;
  double result;
  bool filled;
};
constexpr unsigned places = 128;

inline std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline unsigned placeOf(std::uint64_t x, std::uint64_t y) {
  const std::uint64_t h = (x ^ (y * 0xbf58476d1ce4e5b9ull)) * 0x9e3779b97f4a7c15ull;
  return (unsigned)(h >> 57);  // 7 bits: places
}
// The result of f(x, y) from the table, or computed and kept there.
template <class F> double recalled(entry* table, double x, double y, F f) {
  const std::uint64_t bx = bitsOf(x), by = bitsOf(y);
  entry& e = table[placeOf(bx, by)];
  if (e.filled && e.x == bx && e.y == by) return e.result;
  const double r = f(x, y);
  e = {bx, by, r, true};
  return r;
}

inline entry* powTable() {
  static thread_local entry table[places];
  return table;
}
inline entry* logTable() {
  static thread_local entry table[places];
  return table;
}
inline entry* expTable() {
  static thread_local entry table[places];
  return table;
}

} // namespace detail

inline double pow(double x, double y) {
  if (y == 1.0) return x;
  if (x == 1.0) return 1.0;
  return detail::recalled(detail::powTable(), x, y,
                          [](double a, double b) { return std::pow(a, b); });
}
inline double log(double x) {
  return detail::recalled(detail::logTable(), x, 0.0, [](double a, double) { return std::log(a); });
}
inline double exp(double x) {
  return detail::recalled(detail::expTable(), x, 0.0, [](double a, double) { return std::exp(a); });
}
// autodiff::limexp (dual.h), its exponential kept.
inline double limexp(double x) { return x < 80 ? exp(x) : std::exp(80.0) * (x - 79); }

} // namespace setupmath
} // namespace tevo

#endif
