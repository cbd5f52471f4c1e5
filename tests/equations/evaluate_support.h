// Helpers of the evaluator and dispatch tests: constants built in code, argument lists that own
// them, and a look at the exception stack.
#ifndef TEVO_TEST_EVALUATE_SUPPORT_H
#define TEVO_TEST_EVALUATE_SUPPORT_H

#include <complex>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "equations/equation.h"
#include "data/exceptionstack.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "data/vector.h"

namespace eqb_test {

using tevo::eqn::constant;
using cplx = std::complex<double>;

inline constant* dbl(double d) {
  constant* c = new constant(tevo::eqn::TAG_DOUBLE);
  c->value.d = d;
  return c;
}
inline constant* cpx(double re, double im) {
  constant* c = new constant(tevo::eqn::TAG_COMPLEX);
  c->value.c = new cplx(re, im);
  return c;
}
inline constant* vec(std::initializer_list<cplx> values) {
  constant* c = new constant(tevo::eqn::TAG_VECTOR);
  c->value.v = new tevo::vector();
  for (cplx z : values) c->value.v->add(z);
  return c;
}
// rows x cols, values in row order
inline constant* mat(int rows, int cols, std::initializer_list<cplx> values) {
  constant* c = new constant(tevo::eqn::TAG_MATRIX);
  c->value.m = new tevo::matrix(rows, cols);
  int k = 0;
  for (cplx z : values) {
    (*c->value.m)(k / cols, k % cols) = z;
    k++;
  }
  return c;
}
// size matrices of rows x cols; member i holds i + 1 + k at element position k
inline constant* series(int size, int rows, int cols) {
  constant* c = new constant(tevo::eqn::TAG_MATVEC);
  c->value.mv = new tevo::matvec(size, rows, cols);
  for (int i = 0; i < size; i++) {
    tevo::matrix m(rows, cols);
    for (int k = 0; k < rows * cols; k++) m(k / cols, k % cols) = cplx(i + 1 + k, 0);
    c->value.mv->set(m, i);
  }
  return c;
}
inline constant* chr(char ch) {
  constant* c = new constant(tevo::eqn::TAG_CHAR);
  c->value.chr = ch;
  return c;
}
inline constant* str(const char* s) {
  constant* c = new constant(tevo::eqn::TAG_STRING);
  c->value.s = strdup(s);
  return c;
}
inline constant* boolean(bool b) {
  constant* c = new constant(tevo::eqn::TAG_BOOLEAN);
  c->value.b = b;
  return c;
}

// An argument list of constants, linked in order and each its own result; owns the constants.
class arglist {
public:
  arglist(std::initializer_list<constant*> items) {
    for (constant* c : items) add(c);
  }
  void add(constant* c) {
    c->evaluate();
    if (!owned.empty()) owned.back()->setNext(c);
    owned.emplace_back(c);
  }
  constant* head() const { return owned.empty() ? nullptr : owned.front().get(); }

private:
  std::vector<std::unique_ptr<constant>> owned;
};

using result_ptr = std::unique_ptr<constant>;

inline result_ptr call(tevo::eqn::evaluator_t f, const arglist& args) { return result_ptr(f(args.head())); }

// The texts on the exception stack, newest first, and the stack emptied.
inline std::vector<std::string> takeReports() {
  std::vector<std::string> texts;
  for (tevo::exception* e = tevo::estack.top(); e; e = e->getNext())
    texts.push_back(std::string(std::to_string(e->getCode())) + ":" + (e->getText() ? e->getText() : ""));
  while (tevo::estack.top()) tevo::estack.pop();
  return texts;
}

inline std::vector<cplx> elements(const tevo::vector& v) {
  std::vector<cplx> out;
  for (int i = 0; i < v.getSize(); i++) out.push_back(v.get(i));
  return out;
}

} // namespace eqb_test

#endif
