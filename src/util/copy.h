// Copies of arrays of doubles for the passes that run at every Newton iteration. The C library
// copies arrays of a few kilobytes and more with a string instruction, which some processors run
// some twenty times slower where the destination lies 8 to 24 bytes past the source, counted
// within 64 bytes, as any two arrays of doubles may; these take the same time at every offset.
#ifndef TEVO_UTIL_COPY_H
#define TEVO_UTIL_COPY_H

#include <cstddef>
#include <vector>

namespace tevo {

// count doubles from `from` to `to`, which do not overlap.
void copyDoubles(double* to, const double* from, std::size_t count);

// The same for count values of doubles (double or std::complex<double>).
template <class T>
void copyValues(T* to, const T* from, std::size_t count) {
  static_assert(sizeof(T) % sizeof(double) == 0, "values made of doubles");
  copyDoubles(reinterpret_cast<double*>(to), reinterpret_cast<const double*>(from),
              count * (sizeof(T) / sizeof(double)));
}

// to becomes the count values at from: copied by copyValues where it has that size already.
template <class T>
void assignValues(std::vector<T>& to, const T* from, std::size_t count) {
  if (to.size() == count) copyValues(to.data(), from, count);
  else to.assign(from, from + count);
}

} // namespace tevo

#endif
