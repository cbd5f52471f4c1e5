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

struct tables {
  entry pow[places], log[places], exp[places];
};
// The thread's tables. Out of line, so that a caller keeps the address it was given rather than
// looking the thread storage up again at every use.
tables& threadTables();

} // namespace detail

// The functions on the thread's tables, found once: a set-up of many calls holds one of these
// (each free function below finds the tables anew, a look-up of thread storage at every call).
class local {
public:
  local() : t(detail::threadTables()) {}
  double pow(double x, double y) const {
    if (y == 1.0) return x;
    if (x == 1.0) return 1.0;
    return detail::recalled(t.pow, x, y, [](double a, double b) { return std::pow(a, b); });
  }
  double log(double x) const {
    return detail::recalled(t.log, x, 0.0, [](double a, double) { return std::log(a); });
  }
  double exp(double x) const {
    return detail::recalled(t.exp, x, 0.0, [](double a, double) { return std::exp(a); });
  }
  // autodiff::limexp (dual.h), its exponential kept.
  double limexp(double x) const { return x < 80 ? exp(x) : std::exp(80.0) * (x - 79); }

private:
  detail::tables& t;
};

inline double pow(double x, double y) { return local().pow(x, y); }
inline double log(double x) { return local().log(x); }
inline double exp(double x) { return local().exp(x); }
inline double limexp(double x) { return local().limexp(x); }

} // namespace setupmath
} // namespace tevo

#endif
