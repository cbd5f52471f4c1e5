/*
 * Keeps the values in one realloc-grown block that reserve sizes, with data null exactly when
 * capacity is 0. Appending asks reserve for room before it writes, so size stays within capacity.
 * The block and the origin string come from the malloc family and go back through free, while the
 * dependency list is an owned object that is deleted.
 */
#include "vector.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "logging.h"
#include "util/cnumber.h"

namespace tevo {

namespace {
const int FIRST_CAPACITY = 64;
}

vector::vector()
    : object(), next(nullptr), prev(nullptr), requested(0), size(0), capacity(0),
      dependencies(nullptr), data(nullptr), origin(nullptr) {}

vector::vector(int n) : vector() {
  assert(n >= 0);
  // size is still 0 here, so reserve keeps nothing and zero-fills all n values.
  reserve(n);
  size = n;
}

vector::vector(int n, std::complex<double> v) : vector(n) {
  for (int i = 0; i < n; i++) data[i] = v;
}

vector::vector(const std::string& n) : vector() { setName(n); }

vector::vector(const std::string& n, int len) : vector(len) { setName(n); }

vector::vector(const vector& o)
    : object(o), next(o.next), prev(o.prev), requested(o.requested), size(o.size), capacity(0),
      dependencies(o.dependencies ? new strlist(*o.dependencies) : nullptr), data(nullptr),
      origin(o.origin ? strdup(o.origin) : nullptr) {
  reserve(o.capacity);
  if (size > 0) std::memcpy(static_cast<void*>(data), o.data, sizeof(*data) * size);
}

vector& vector::operator=(const vector& o) {
  if (this == &o) return *this;
  free(data);
  data = nullptr;
  capacity = 0;
  reserve(o.capacity);
  size = o.size;
  if (size > 0) std::memcpy(static_cast<void*>(data), o.data, sizeof(*data) * size);
  return *this;
}

vector::~vector() {
  free(data);
  delete dependencies;
  free(origin);
}

// Storage of exactly n values (none for n = 0), zero-filled beyond what is kept.
void vector::reserve(int n) {
  if (n <= 0) {
    free(data);
    data = nullptr;
    capacity = 0;
    return;
  }
  void* grown = realloc(data, sizeof(*data) * (size_t)n);
  if (grown == nullptr) std::abort();
  data = static_cast<std::complex<double>*>(grown);
  // Growing from 64 full values to 128 keeps 64 and zeroes the other 64.
  int kept = size < n ? size : n;
  std::memset(static_cast<void*>(data + kept), 0, sizeof(*data) * (size_t)(n - kept));
  capacity = n;
}

void vector::add(std::complex<double> z) {
  if (data == nullptr) {
    size = 0;
    reserve(FIRST_CAPACITY);
  } else if (size >= capacity) {
    reserve(capacity * 2);
  }
  data[size++] = z;
}

// Grows by n rather than by doubling: 60 values in 64 slots plus 10 more give a capacity of 74. n
// is taken first and v->data is read only after the reserve, so a vector can be appended to
// itself.
void vector::add(const vector* v) {
  if (v == nullptr) return;
  int n = v->size;
  if (data == nullptr) {
    size = 0;
    reserve(n);
  } else if (capacity < size + n) {
    reserve(capacity + n);
  }
  if (n > 0) std::memmove(static_cast<void*>(data + size), v->data, sizeof(*data) * (size_t)n);
  size += n;
}

void vector::setDependencies(strlist* l) {
  // The vector owns the list it is given, so handing back the current one must not delete it.
  if (l == dependencies) return;
  delete dependencies;
  dependencies = l;
}

void vector::setOrigin(const char* s) {
  // Copied before the old string is freed, since s may be that very string.
  char* copy = s ? strdup(s) : nullptr;
  free(origin);
  origin = copy;
}

// The new block holds exactly size values, so spare capacity is dropped and the next add has to
// grow.
void vector::reverse() {
  std::complex<double>* fresh = nullptr;
  if (size > 0) {
    fresh = static_cast<std::complex<double>*>(malloc(sizeof(*data) * (size_t)size));
    if (fresh == nullptr) std::abort();
    for (int i = 0; i < size; i++) fresh[i] = data[size - 1 - i];
  }
  free(data);
  data = fresh;
  capacity = size;
}

void vector::print() const {
  util::c_locale_scope scope;
  for (int i = 0; i < size; i++) std::fprintf(stderr, "%+.2e%+.2ei\n", data[i].real(), data[i].imag());
}

int vector::checkSizes(const vector& a, const vector& b) {
  if (a.getSize() != b.getSize()) {
    logprint(0, "vector '%s' and '%s' have different sizes\n", a.getName(), b.getName());
    return 0;
  }
  return 1;
}

} // namespace tevo
