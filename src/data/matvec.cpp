// Matrix series: storage, element naming and gathering, and the point-by-point operations.
// Conventions in matvec.h.
#include "data/matvec.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "util/cnumber.h"

namespace tevo {

using cplx = std::complex<double>;

namespace {

// The largest series getMatrixVector builds, in matrix elements over all points (4 GiB).
const long long MAX_GATHERED_ELEMENTS = 1LL << 28;

// A series of `size` points of rows x cols matrices; matrix i is f(i).
template <typename F> matvec build(int size, int rows, int cols, F f) {
  // Each f(i) goes through the checked set, so f must return exactly rows x cols; a matrix of
  // another shape is logged and dropped, and that point keeps what the constructor gave it. A size
  // of zero or less never calls f.
  matvec res(size, rows, cols);
  for (int i = 0; i < size; i++) res.set(f(i), i);
  return res;
}

// The same shape at every point: matrix i is f(a_i).
template <typename F> matvec each(const matvec& a, F f) {
  // f must keep the shape. A result with rows and columns swapped belongs in eachTransposed,
  // because build would refuse it for every non-square input.
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return f(a.get(i)); });
}

// The transposed shape at every point.
template <typename F> matvec eachTransposed(const matvec& a, F f) {
  return build(a.getSize(), a.getCols(), a.getRows(), [&](int i) { return f(a.get(i)); });
}

// The number of points as a vector length (a series made with a negative size has none).
int points(const matvec& a) { return a.getSize() > 0 ? a.getSize() : 0; }

// An entry per point, f(a_i).
template <typename F> vector values(const matvec& a, F f) {
  // The vector is sized through points() while the loop runs on the raw size; a negative size
  // therefore gives an empty vector and no iterations.
  vector res(points(a));
  for (int i = 0; i < a.getSize(); i++) res.set(f(a.get(i)), i);
  return res;
}

// A negative count is clamped to an empty vector, so the conversions below can pass a row or
// column count straight in and leave the mismatch to the size checks of the vector overloads.
vector repeated(int n, cplx z) { return vector(n > 0 ? n : 0, z); }

// The decimal integer at s as atoi reads it, kept inside the int range so that 1 can be
// subtracted from it.
int readIndex(const char* s) {
  // The scope object has to live until strtol has run, so it is a named local and not a temporary.
  util::c_locale_scope scope;
  long v = std::strtol(s, nullptr, 10);
  // strtol saturates at the range of long, which may be wider than int, so both ends are clamped
  // before the cast. The lower end stops at INT_MIN + 1 because isMatrixVector subtracts 1:
  // "-2147483648" gives -2147483647 here and INT_MIN there, without overflow. Text without digits
  // gives 0, hence index -1, which takesPart rejects.
  if (v > INT_MAX) return INT_MAX;
  if (v <= INT_MIN) return INT_MIN + 1;
  return (int)v;
}

// A vector belongs to the series n when it is named n[r+1,c+1] with both numbers at least 1.
bool takesPart(const vector* v, const char* n, int& r, int& c) {
  // r and c are meaningful only when this returns true, since the parser may have written one or
  // both before it gave up. The null test must come first because strcmp cannot take a null name.
  if (n == nullptr) return false;
  // The parser hands back a malloc-style copy of the series name that this function owns. It is
  // freed on both outcomes, and free accepts the null of a name that did not parse.
  char* series = matvec::isMatrixVector(v->getName(), r, c);
  bool ok = series != nullptr && std::strcmp(series, n) == 0 && r >= 0 && c >= 0;
  std::free(series);
  return ok;
}

bool square(const matvec& a, const char* operation) {
  return matrixRequire(a.getRows() == a.getCols(), operation, "a.getRows () == a.getCols ()");
}

// The exponent of a point: the real part truncated toward zero, NaN as 0.
int exponent(cplx z) {
  // The imaginary part is ignored: 2.9 gives 2 and -2.9 gives -2. NaN has to be caught before the
  // comparisons, which are all false for it, and infinities or huge values are clamped because
  // casting them to int is undefined. The lower limit is -INT_MAX, not INT_MIN, so the result can
  // be negated without overflow.
  double x = std::trunc(z.real());
  if (std::isnan(x)) return 0;
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= -(double)INT_MAX) return -INT_MAX;
  return (int)x;
}

} // namespace

matvec::matvec() : size(0), rows(0), cols(0), name(nullptr), data(nullptr) {}

// A size of zero or less is stored as given with data left null. The loops over size then do
// nothing and delete[] accepts the null, so such a series needs no special handling elsewhere.
matvec::matvec(int s, int r, int c) : size(s), rows(r), cols(c), name(nullptr), data(nullptr) {
  if (size <= 0) return;
  data = new matrix[size];
  for (int i = 0; i < size; i++) data[i] = matrix(rows, cols);
}

// Delegating first allocates the matrices and completes the object, so if copying the name or a
// matrix throws afterwards, the destructor still runs and releases both buffers.
matvec::matvec(const matvec& o) : matvec(o.size, o.rows, o.cols) {
  setName(o.name);
  for (int i = 0; i < size; i++) data[i] = o.data[i];
}

// The full copy is made before any member changes, so an exception while copying leaves this
// series as it was. After the swaps the local object holds the old name and matrices, and its
// destructor releases them.
matvec& matvec::operator=(const matvec& o) {
  if (this == &o) return *this;
  matvec copy(o);
  std::swap(size, copy.size);
  std::swap(rows, copy.rows);
  std::swap(cols, copy.cols);
  std::swap(name, copy.name);
  std::swap(data, copy.data);
  return *this;
}

// The two buffers come from different allocators: the name from strdup, hence free, and the
// matrices from new[], hence delete[]. A new way of setting either member has to keep that
// pairing.
matvec::~matvec() {
  std::free(name);
  delete[] data;
}

// The copy is taken before the old name is freed, so n may point into the current name. A null n
// clears the name.
void matvec::setName(const char* n) {
  char* copy = n ? strdup(n) : nullptr;
  std::free(name);
  name = copy;
}

// Writes one matrix element across all points: entry i of v goes to element (r, c) of matrix i.
// The indices are 0-based, and a vector of another length changes nothing.
void matvec::set(const vector& v, int r, int c) {
  if (!matrixRequire(v.getSize() == size && r >= 0 && r < rows && c >= 0 && c < cols, "set",
                     "v.getSize () == size && r >= 0 && r < rows && c >= 0 && c < cols"))
    return;
  for (int i = 0; i < size; i++) data[i].set(r, c, v.get(i));
}

// The inverse of set(vector, r, c): collects element (r, c) of each matrix in point order. In a
// series named S, get(0, 1) is named "S[1,2]"; in an unnamed series the result gets no name here.
// Indices out of range give an empty vector, not one of the series length.
vector matvec::get(int r, int c) const {
  vector res;
  if (!matrixRequire(r >= 0 && r < rows && c >= 0 && c < cols, "get", "r >= 0 && r < rows && c >= 0 && c < cols"))
    return res;
  for (int i = 0; i < size; i++) res.add(data[i].get(r, c));
  if (name) res.setName(createMatrixString(name, r, c));
  return res;
}

// All matrices of a series share one shape, and this check keeps it so; element access by (r, c)
// relies on it, as matrix itself checks no bounds.
void matvec::set(const matrix& m, int idx) {
  if (!matrixRequire(m.getRows() == rows && m.getCols() == cols && idx >= 0 && idx < size, "set",
                     "m.getRows () == rows && m.getCols () == cols && idx >= 0 && idx < size"))
    return;
  data[idx] = m;
}

// Returns a copy, so changing the result leaves the series alone. A bad index still yields a
// matrix of the series shape, which lets point-by-point callers carry on.
matrix matvec::get(int idx) const {
  if (!matrixRequire(idx >= 0 && idx < size, "get", "idx >= 0 && idx < size")) return matrix(rows, cols);
  return data[idx];
}

// The text lives in one static buffer that the next call of this overload overwrites, so a caller
// must use or copy it before then. Indices are 0-based on input and 1-based in the text; widening
// to long long keeps INT_MAX + 1 from overflowing.
const char* matvec::createMatrixString(const char* n, int r, int c) {
  static char text[256];
  char index[32];
  util::format(index, sizeof index, "[%lld,%lld]", (long long)r + 1, (long long)c + 1);
  std::size_t len = n ? std::strlen(n) : 0;
  // Room for the name is what the index and the terminator leave: "[1,2]" takes 5 characters, so
  // 256 - 1 - 5 = 250 remain. A longer name is cut and the index stays whole, so the text still
  // ends in a complete element reference.
  std::size_t room = sizeof text - 1 - std::strlen(index);
  if (len > room) len = room;
  // A null name has length 0 and must not reach memcpy. The strcpy that follows supplies the
  // terminator memcpy leaves out.
  if (len > 0) std::memcpy(text, n, len);
  std::strcpy(text + len, index);
  return text;
}

const char* matvec::createMatrixString(char letter, int r, int c) {
  static char text[256];
  util::format(text, sizeof text, "%c[%lld,%lld]", letter, (long long)r + 1, (long long)c + 1);
  return text;
}

// Splits an element name into series name and 0-based indices: "S[2,1]" returns "S" with r = 1 and
// c = 0. The caller owns the returned copy and releases it with free. Null comes back when a
// bracket or the comma is missing, when text follows the closing bracket, or when nothing precedes
// the opening one; r and c may already have been written by then.
char* matvec::isMatrixVector(const char* n, int& r, int& c) {
  if (n == nullptr) return nullptr;
  const char* open = std::strchr(n, '[');
  if (open == nullptr) return nullptr;
  r = readIndex(open + 1) - 1;
  const char* comma = std::strchr(open + 1, ',');
  if (comma == nullptr) return nullptr;
  c = readIndex(comma + 1) - 1;
  const char* close = std::strchr(comma + 1, ']');
  if (close == nullptr || close[1] != '\0' || open == n) return nullptr;
  return strndup(n, (std::size_t)(open - n));
}

// Despite their names, rows and cols come back as the largest 0-based indices, not as counts:
// S[1,1] and S[2,1] give rows = 1 and cols = 0, and callers add 1. size is the length of the
// longest member. All three stay -1 when no vector belongs to the series.
void matvec::getMatrixVectorSize(vector* first, const char* n, int& rows, int& cols, int& size) {
  rows = cols = size = -1;
  int r, c;
  for (vector* v = first; v != nullptr; v = v->getNext()) {
    if (!takesPart(v, n, r, c)) continue;
    if (r > rows) rows = r;
    if (c > cols) cols = c;
    if (v->getSize() > size) size = v->getSize();
  }
}

// Gathers in two passes over the list: the first finds the shape, the second fills the elements.
// The caller owns the returned object and must delete it; null means no member, no points, or a
// series over the size limit.
matvec* matvec::getMatrixVector(vector* first, const char* n) {
  int rows, cols, size;
  getMatrixVectorSize(first, n, rows, cols, size);
  if (rows < 0 || cols < 0 || size <= 0) return nullptr;
  long long elements = (long long)(rows + 1) * (cols + 1);  // below 2^62, so no overflow
  // Dividing the limit avoids multiplying elements by size, which could overflow. With 1000 points
  // the bound is 268435 elements per matrix, so 2x2 passes, while a lone name such as
  // S[100000,100000] asks for 10^10 elements and is refused before anything is allocated.
  if (elements > MAX_GATHERED_ELEMENTS / size) return nullptr;
  matvec* res = new matvec(size, rows + 1, cols + 1);
  res->setName(n);
  int r, c;
  // Members shorter than the longest one are skipped without a log line, and their positions keep
  // the constructor's values, as do positions no vector names. If two vectors name the same
  // element, the later one in the list wins.
  for (vector* v = first; v != nullptr; v = v->getNext())
    if (takesPart(v, n, r, c) && v->getSize() == size) res->set(*v, r, c);
  return res;
}

// Returns a copy of the whole series, not a reference, so chained changes would act on the copy.
// After a mismatch the copy is of the unchanged series.
matvec matvec::operator+=(const matvec& a) {
  if (matrixRequire(a.getRows() == rows && a.getCols() == cols && a.getSize() == size, "operator+=",
                    "a.getRows () == rows && a.getCols () == cols && a.getSize () == size"))
    for (int i = 0; i < size; i++) data[i] += a.data[i];
  return *this;
}

matvec matvec::operator-=(const matvec& a) {
  if (matrixRequire(a.getRows() == rows && a.getCols() == cols && a.getSize() == size, "operator-=",
                    "a.getRows () == rows && a.getCols () == cols && a.getSize () == size"))
    for (int i = 0; i < size; i++) data[i] -= a.data[i];
  return *this;
}

matvec matvec::operator-() const {
  return each(*this, [](const matrix& m) { return -m; });
}

// ---- Two series, or a series and a matrix. ----

namespace {

// Point counts must match as well as shapes, since the operators pair matrix i of one series with
// matrix i of the other. The operation name is passed in so that the log shows the operator the
// user wrote.
bool sameShape(const matvec& a, const matvec& b, const char* operation) {
  return matrixRequire(a.getRows() == b.getRows() && a.getCols() == b.getCols() && a.getSize() == b.getSize(),
                       operation, "a.getRows () == b.getRows () && a.getCols () == b.getCols () && a.getSize () == b.getSize ()");
}

bool sameShape(const matvec& a, const matrix& b, const char* operation) {
  return matrixRequire(a.getRows() == b.getRows() && a.getCols() == b.getCols(), operation,
                       "a.getRows () == b.getRows () && a.getCols () == b.getCols ()");
}

bool sameSize(const matvec& a, const vector& b, const char* operation) {
  return matrixRequire(a.getSize() == b.getSize(), operation, "a.getSize () == b.getSize ()");
}

} // namespace

matvec operator+(const matvec& a, const matvec& b) {
  if (!sameShape(a, b, "operator+")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) + b.get(i); });
}

matvec operator-(const matvec& a, const matvec& b) {
  if (!sameShape(a, b, "operator-")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) - b.get(i); });
}

// Only the inner dimensions and the point counts have to agree: 2x3 by 3x1 gives 2x1 at each
// point. The result for a broken requirement has that same outer shape.
matvec operator*(const matvec& a, const matvec& b) {
  if (!matrixRequire(a.getCols() == b.getRows() && a.getSize() == b.getSize(), "operator*",
                     "a.getCols () == b.getRows () && a.getSize () == b.getSize ()"))
    return matvec(a.getSize(), a.getRows(), b.getCols());
  return build(a.getSize(), a.getRows(), b.getCols(), [&](int i) { return a.get(i) * b.get(i); });
}

matvec operator+(const matvec& a, const matrix& m) {
  if (!sameShape(a, m, "operator+")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return each(a, [&](const matrix& x) { return x + m; });
}

matvec operator+(const matrix& m, const matvec& a) { return a + m; }

matvec operator-(const matvec& a, const matrix& m) {
  if (!sameShape(a, m, "operator-")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return each(a, [&](const matrix& x) { return x - m; });
}

// Computed as the negated series plus m. The shape is tested here first so that a mismatch is
// logged as "operator-"; the inner operator+ then cannot fail, because negation keeps the shape.
matvec operator-(const matrix& m, const matvec& a) {
  if (!sameShape(a, m, "operator-")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return -a + m;
}

matvec operator*(const matvec& a, const matrix& m) {
  if (!matrixRequire(a.getCols() == m.getRows(), "operator*", "a.getCols () == b.getRows ()"))
    return matvec(a.getSize(), a.getRows(), m.getCols());
  return build(a.getSize(), a.getRows(), m.getCols(), [&](int i) { return a.get(i) * m; });
}

matvec operator*(const matrix& m, const matvec& a) {
  if (!matrixRequire(m.getCols() == a.getRows(), "operator*", "a.getCols () == b.getRows ()"))
    return matvec(a.getSize(), m.getRows(), a.getCols());
  return build(a.getSize(), m.getRows(), a.getCols(), [&](int i) { return m * a.get(i); });
}

// ---- A series and a data vector (one scalar per point) or one scalar. ----

matvec operator+(const matvec& a, const vector& v) {
  if (!sameSize(a, v, "operator+")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) + v.get(i); });
}

matvec operator+(const vector& v, const matvec& a) { return a + v; }

matvec operator-(const matvec& a, const vector& v) {
  if (!sameSize(a, v, "operator-")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) + (-v.get(i)); });
}

// Checked before the rewrite to -a + v for the same reason as with a matrix operand: the log
// should name the subtraction, not the addition used to carry it out.
matvec operator-(const vector& v, const matvec& a) {
  if (!sameSize(a, v, "operator-")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return -a + v;
}

matvec operator*(const matvec& a, const vector& v) {
  if (!sameSize(a, v, "operator*")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) * v.get(i); });
}

matvec operator*(const vector& v, const matvec& a) { return a * v; }

matvec operator/(const matvec& a, const vector& v) {
  if (!sameSize(a, v, "operator/")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return a.get(i) / v.get(i); });
}

matvec operator+(const matvec& a, cplx z) {
  return each(a, [z](const matrix& m) { return m + z; });
}
matvec operator+(cplx z, const matvec& a) {
  return each(a, [z](const matrix& m) { return z + m; });
}
// The real overloads hand d on as a double instead of widening it to complex, so the real-valued
// matrix operators do the work.
matvec operator+(const matvec& a, double d) {
  return each(a, [d](const matrix& m) { return m + d; });
}
matvec operator+(double d, const matvec& a) {
  return each(a, [d](const matrix& m) { return d + m; });
}
matvec operator-(const matvec& a, cplx z) {
  return each(a, [z](const matrix& m) { return m - z; });
}
matvec operator-(cplx z, const matvec& a) {
  return each(a, [z](const matrix& m) { return z - m; });
}
matvec operator-(const matvec& a, double d) {
  return each(a, [d](const matrix& m) { return m - d; });
}
matvec operator-(double d, const matvec& a) {
  return each(a, [d](const matrix& m) { return d - m; });
}
matvec operator*(const matvec& a, cplx z) {
  return each(a, [z](const matrix& m) { return m * z; });
}
matvec operator*(cplx z, const matvec& a) {
  return each(a, [z](const matrix& m) { return z * m; });
}
matvec operator*(const matvec& a, double d) {
  return each(a, [d](const matrix& m) { return m * d; });
}
matvec operator*(double d, const matvec& a) {
  return each(a, [d](const matrix& m) { return d * m; });
}
matvec operator/(const matvec& a, cplx z) {
  return each(a, [z](const matrix& m) { return m / z; });
}
matvec operator/(const matvec& a, double d) {
  return each(a, [d](const matrix& m) { return m / d; });
}

// ---- Functions. ----

vector det(const matvec& a) {
  // The vector for a broken requirement has one entry per point, so its length matches the result
  // of a valid call. The call inside the lambda takes a matrix and resolves to the matrix
  // overload; it does not recurse.
  if (!square(a, "det")) return vector(points(a));
  return values(a, [](const matrix& m) { return det(m); });
}

// Points are inverted independently, so a singular matrix turns only its own point into NaN.
matvec inverse(const matvec& a) {
  if (!square(a, "inverse")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return each(a, [](const matrix& m) { return inverse(m); });
}

// A non-square input is caught by the product's check and therefore logged as "operator*", not as
// "sqr".
matvec sqr(const matvec& a) { return a * a; }

// Exponents 0 and 1 need no matrix product and so are let through for non-square matrices; -1
// needs an inverse and is not.
matvec pow(const matvec& a, int n) {
  if (n != 0 && n != 1 && !square(a, "pow")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return each(a, [n](const matrix& m) { return pow(m, n); });
}

matvec pow(const matvec& a, const vector& v) {
  if (!matrixRequire(a.getSize() == v.getSize(), "pow", "a.getSize () == v.getSize ()"))
    return matvec(a.getSize(), a.getRows(), a.getCols());
  bool plain = true;  // only the exponents 0 and 1, which non-square matrices allow
  for (int i = 0; i < v.getSize(); i++) plain = plain && (exponent(v.get(i)) == 0 || exponent(v.get(i)) == 1);
  // The test covers the series as a whole: for 2x3 matrices the exponents 0, 1 and 1.9 pass, as
  // 1.9 truncates to 1, but a single 2 makes every point the fallback result.
  if (!plain && !square(a, "pow")) return matvec(a.getSize(), a.getRows(), a.getCols());
  return build(a.getSize(), a.getRows(), a.getCols(), [&](int i) { return pow(a.get(i), exponent(v.get(i))); });
}

matvec conj(const matvec& a) {
  return each(a, [](const matrix& m) { return conj(m); });
}
matvec abs(const matvec& a) {
  return each(a, [](const matrix& m) { return abs(m); });
}
matvec dB(const matvec& a) {
  return each(a, [](const matrix& m) { return dB(m); });
}
matvec arg(const matvec& a) {
  return each(a, [](const matrix& m) { return arg(m); });
}
matvec real(const matvec& a) {
  return each(a, [](const matrix& m) { return real(m); });
}
matvec imag(const matvec& a) {
  return each(a, [](const matrix& m) { return imag(m); });
}
matvec rad2deg(const matvec& a) {
  return each(a, [](const matrix& m) { return rad2deg(m); });
}
matvec deg2rad(const matvec& a) {
  return each(a, [](const matrix& m) { return deg2rad(m); });
}
matvec transpose(const matvec& a) {
  // The swapped shape matters here: 2x3 matrices give 3x2 results, which a series built with the
  // input's shape would refuse.
  return eachTransposed(a, [](const matrix& m) { return transpose(m); });
}
matvec adjoint(const matvec& a) {
  return eachTransposed(a, [](const matrix& m) { return adjoint(m); });
}

// ---- Network conversions with one reference impedance per port, the same at every point. ----

namespace {

// The condition text comes from the caller so that the log names the operand as that conversion
// does (s, y or z), while the test itself is shared.
bool portsMatch(const matvec& s, const vector& z0, const char* operation, const char* condition) {
  return matrixRequire(s.getCols() == s.getRows() && s.getCols() == z0.getSize(), operation, condition);
}

} // namespace

matvec stos(const matvec& s, const vector& zref, const vector& z0) {
  if (!matrixRequire(s.getCols() == s.getRows() && s.getCols() == zref.getSize() && s.getCols() == z0.getSize(),
                     "stos",
                     "s.getCols () == s.getRows () && s.getCols () == zref.getSize () && s.getCols () == z0.getSize ()"))
    return matvec(s.getSize(), s.getCols(), s.getRows());
  // The matrices are known to be square at this point, so the swapped shape equals the input's.
  return eachTransposed(s, [&](const matrix& m) { return stos(m, zref, z0); });
}

matvec stos(const matvec& s, cplx zref, cplx z0) {
  // A non-square series needs no test here: the vectors get one entry per row, and the vector
  // overload rejects and logs the mismatch with the columns.
  return stos(s, repeated(s.getRows(), zref), repeated(s.getRows(), z0));
}

matvec stos(const matvec& s, double zref, double z0) { return stos(s, cplx(zref, 0.0), cplx(z0, 0.0)); }

// The scalar is repeated to the length of the given vector, not to the number of ports, so a
// vector of the wrong length still reaches the check of the vector overload.
matvec stos(const matvec& s, const vector& zref, cplx z0) { return stos(s, zref, repeated(zref.getSize(), z0)); }

matvec stos(const matvec& s, cplx zref, const vector& z0) { return stos(s, repeated(z0.getSize(), zref), z0); }

matvec stoy(const matvec& s, const vector& z0) {
  if (!portsMatch(s, z0, "stoy", "s.getCols () == s.getRows () && s.getCols () == z0.getSize ()"))
    return matvec(s.getSize(), s.getCols(), s.getRows());
  return eachTransposed(s, [&](const matrix& m) { return stoy(m, z0); });
}

matvec stoy(const matvec& s, cplx z0) { return stoy(s, repeated(s.getCols(), z0)); }

matvec ytos(const matvec& y, const vector& z0) {
  if (!portsMatch(y, z0, "ytos", "y.getCols () == y.getRows () && y.getCols () == z0.getSize ()"))
    return matvec(y.getSize(), y.getCols(), y.getRows());
  return eachTransposed(y, [&](const matrix& m) { return ytos(m, z0); });
}

matvec ytos(const matvec& y, cplx z0) { return ytos(y, repeated(y.getCols(), z0)); }

matvec stoz(const matvec& s, const vector& z0) {
  if (!portsMatch(s, z0, "stoz", "s.getCols () == s.getRows () && s.getCols () == z0.getSize ()"))
    return matvec(s.getSize(), s.getCols(), s.getRows());
  return eachTransposed(s, [&](const matrix& m) { return stoz(m, z0); });
}

matvec stoz(const matvec& s, cplx z0) { return stoz(s, repeated(s.getCols(), z0)); }

matvec ztos(const matvec& z, const vector& z0) {
  if (!portsMatch(z, z0, "ztos", "z.getCols () == z.getRows () && z.getCols () == z0.getSize ()"))
    return matvec(z.getSize(), z.getCols(), z.getRows());
  return eachTransposed(z, [&](const matrix& m) { return ztos(m, z0); });
}

matvec ztos(const matvec& z, cplx z0) { return ztos(z, repeated(z.getCols(), z0)); }

matvec ztoy(const matvec& z) {
  if (!matrixRequire(z.getCols() == z.getRows(), "ztoy", "z.getCols () == z.getRows ()"))
    return matvec(z.getSize(), z.getCols(), z.getRows());
  return eachTransposed(z, [](const matrix& m) { return ztoy(m); });
}

matvec ytoz(const matvec& y) {
  if (!matrixRequire(y.getCols() == y.getRows(), "ytoz", "y.getCols () == y.getRows ()"))
    return matvec(y.getSize(), y.getCols(), y.getRows());
  return eachTransposed(y, [](const matrix& m) { return ytoz(m); });
}

namespace {

// Larger matrices are accepted, since the two-port formulas read only the leading 2x2 block;
// functions that need a square input test that separately.
bool twoPort(const matvec& m, const char* operation) {
  return matrixRequire(m.getCols() >= 2 && m.getRows() >= 2, operation, "m.getCols () >= 2 && m.getRows () >= 2");
}

} // namespace

matvec twoport(const matvec& m, char from, char to) {
  if (!twoPort(m, "twoport")) return matvec(m.getSize(), 2, 2);
  // Leaves before get(0), which would log a broken requirement for a series without points.
  if (m.getSize() <= 0) return matvec(0, 2, 2);
  // The shape depends on the letters and the input's shape only, so point 0 tells it.
  matrix first = twoport(m.get(0), from, to);
  // The shape is taken from the first result because it is not always 2x2: a 3x3 series from 'S'
  // to 'S' stays 3x3, while 'S' to 'A' gives 2x2. That first result is reused for point 0 instead
  // of being computed twice.
  return build(m.getSize(), first.getRows(), first.getCols(),
               [&](int i) { return i == 0 ? first : twoport(m.get(i), from, to); });
}

vector rollet(const matvec& m) {
  // The size test runs first and short-circuits, so a 1x3 series logs one broken requirement, not
  // two. The real factor is stored as a complex entry with zero imaginary part.
  if (!twoPort(m, "rollet") || !square(m, "rollet")) return vector(points(m));
  return values(m, [](const matrix& x) { return cplx(rollet(x), 0.0); });
}

vector b1(const matvec& m) {
  if (!twoPort(m, "b1") || !square(m, "b1")) return vector(points(m));
  return values(m, [](const matrix& x) { return cplx(b1(x), 0.0); });
}

} // namespace tevo
