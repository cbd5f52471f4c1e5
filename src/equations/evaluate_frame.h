// The common frame of the evaluator functions: reading the argument list, pushing a code-6
// report, making result constants, and converting a double argument to an int. Each evaluator
// file reads argument values in its own style on top of these.
#ifndef TEVO_EVALUATE_FRAME_H
#define TEVO_EVALUATE_FRAME_H

#include <climits>
#include <cmath>
#include <complex>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "equations/equation.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "util/cnumber.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {
namespace evaluate {
namespace frame {

// The argument list reaches an evaluator typed as a constant, but any node kind may head it.
inline node* head(constant* args) { return reinterpret_cast<node*>(args); }
inline constant* arg(constant* args, int i) { return head(args)->getResult(i); }

// Pushes a code-6 report with the formatted text on the exception stack.
inline __attribute__((format(printf, 1, 2))) void report(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = util::vsformat(format, ap);
  va_end(ap);
  exception* e = new exception(6);
  e->setText("%s", text.c_str());
  estack.push(e);
}

// Result constants; the C++ type of a value decides its type tag.
inline constant* make(double d) {
  constant* r = new constant(TAG_DOUBLE);
  r->value.d = d;
  return r;
}
inline constant* make(std::complex<double> z) {
  constant* r = new constant(TAG_COMPLEX);
  r->value.c = new std::complex<double>(z);
  return r;
}
inline constant* make(const vector& v) {
  constant* r = new constant(TAG_VECTOR);
  r->value.v = new vector(v);
  return r;
}
inline constant* make(const matrix& m) {
  constant* r = new constant(TAG_MATRIX);
  r->value.m = new matrix(m);
  return r;
}
inline constant* make(const matvec& mv) {
  constant* r = new constant(TAG_MATVEC);
  r->value.mv = new matvec(mv);
  return r;
}
inline constant* makeBool(bool b) {
  constant* r = new constant(TAG_BOOLEAN);
  r->value.b = b;
  return r;
}
inline constant* makeChar(char c) {
  constant* r = new constant(TAG_CHAR);
  r->value.chr = c;
  return r;
}
inline constant* makeString(const std::string& s) {
  constant* r = new constant(TAG_STRING);
  r->value.s = strdup(s.c_str());
  return r;
}

// Truncation toward zero into the int range: NaN gives 0, values beyond the range its end.
inline int toInt(double x) {
  double t = std::trunc(x);
  if (std::isnan(t)) return 0;
  if (t >= (double)INT_MAX) return INT_MAX;
  if (t <= (double)INT_MIN) return INT_MIN;
  return (int)t;
}

} // namespace frame
} // namespace evaluate
} // namespace eqn
} // namespace tevo

#endif
