// Evaluators of the arithmetic operators, the conditional, the comparisons, the boolean operators
// and the bracketed vector and matrix literals.
//
// Every evaluator reads its arguments as the results of the nodes of the list it is given, builds
// exactly one new constant of its row's result type and never changes an argument. Families of
// rows share one template; the named functions at the end of each section bind a template to the
// operand types of a row. Complex values are ordered by squared magnitude for <, >, <=, >= and
// compared part by part for == and !=; the truth of a vector element is "not both parts 0".
#include "equations/evaluate.h"

#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "equations/equation.h"
#include "equations/evaluate_frame.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/matrix.h"
#include "data/matvec.h"
#include "data/vector.h"

namespace tevo {
namespace eqn {
namespace evaluate {
namespace {

using namespace frame;

using cplx = std::complex<double>;



// Readers of an argument's value by the key letter of its row.
struct D { static double get(const constant* c) { return c->value.d; } };
// Copies the complex number out of the argument, whereas the readers of vectors, matrices and
// series below hand out a reference into the argument's constant. Such a reference holds only
// while that constant exists, so a result has to be a value of its own and not the reference.
struct C { static cplx get(const constant* c) { return *c->value.c; } };
// As with the other readers, the union member is picked by the row alone and the value's tag is
// not looked at. A row bound to the wrong reader would read a member that the constant does not
// hold.
struct V { static const vector& get(const constant* c) { return *c->value.v; } };
struct M { static const matrix& get(const constant* c) { return *c->value.m; } };
struct MV { static const matvec& get(const constant* c) { return *c->value.mv; } };



// ---- arithmetic --------------------------------------------------------------------------------

struct Identity {
  // Returns by value, so unary plus on a vector, matrix or series yields a separate copy. The
  // constant built from it does not share storage handed out by the reader.
  template <class X> X operator()(const X& x) const { return x; }
};
struct Negate {
  // The result type is that of the expression itself. The same functor therefore serves numbers,
  // vectors, matrices and series, and make() receives whatever type the negation has.
  template <class X> auto operator()(const X& x) const -> decltype(-x) { return -x; }
};
struct Plus {
  // The trailing decltype lets the operand pair decide the result type, such as complex for a
  // double plus a complex. A pair without a matching operator+ is refused when the row is
  // compiled, not when an equation is evaluated.
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const -> decltype(x + y) {
    return x + y;
  }
};
struct Minus {
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const -> decltype(x - y) {
    return x - y;
  }
};
struct Times {
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const -> decltype(x * y) {
    return x * y;
  }
};
struct Over {
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const -> decltype(x / y) {
    return x / y;
  }
};
struct Modulo {
  // Doubles need this overload because the language has no % for them. It is preferred over the
  // template on an exact match, and the result of fmod takes the sign of the dividend: -7 modulo 3
  // gives -1, not 2.
  double operator()(double x, double y) const { return std::fmod(x, y); }
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const -> decltype(x % y) {
    return x % y;
  }
};
struct Power {
  // Two doubles stay in the real domain, so a negative base with a fractional exponent gives NaN
  // here and not a complex root. The complex rows go through the template at the end.
  double operator()(double x, double y) const { return std::pow(x, y); }
  // a matrix exponent counts by its truncated real part
  matrix operator()(const matrix& m, double d) const { return tevo::pow(m, toInt(d)); }
  // The imaginary part of the exponent is dropped before the conversion: an exponent of (2.9, 5)
  // is handled just like the double 2.9, that is, as 2.
  matrix operator()(const matrix& m, cplx z) const { return tevo::pow(m, toInt(z.real())); }
  matvec operator()(const matvec& m, double d) const { return tevo::pow(m, toInt(d)); }
  matvec operator()(const matvec& m, cplx z) const { return tevo::pow(m, toInt(z.real())); }
  // Takes the pairs that have no overload above: mixes of numbers and vectors, and a series raised
  // to a vector. The name is qualified because a plain pow with std::complex operands would also
  // bring in std::pow through argument-dependent lookup.
  template <class X, class Y> auto operator()(const X& x, const Y& y) const -> decltype(tevo::pow(x, y)) {
    return tevo::pow(x, y);
  }
};
struct Hypot {
  // There is no separate overload for two doubles here, so they go through tevo::xhypot like the
  // other pairs.
  template <class X, class Y> auto operator()(const X& x, const Y& y) const -> decltype(tevo::xhypot(x, y)) {
    return tevo::xhypot(x, y);
  }
};

// The parameter is typed as a constant to fit evaluator_t, but it stands for the head of the
// argument list; arg(a, 0) reads the result of the first node. The arguments must therefore have
// been evaluated before an evaluator is called.
template <class Op, class A> constant* unary(constant* a) { return make(Op()(A::get(arg(a, 0)))); }

// A reads the left operand and B the right one. Their order has to follow the operand order of the
// row, which matters for minus, division, modulo and power.
template <class Op, class A, class B> constant* binary(constant* a) {
  return make(Op()(A::get(arg(a, 0)), B::get(arg(a, 1))));
}

// An exact test without tolerance: -0.0 counts as zero, while 1e-300 and NaN do not.
bool isZero(double d) { return d == 0.0; }
bool isZero(cplx z) { return z.real() == 0.0 && z.imag() == 0.0; }

// The divisions by a scalar report a zero divisor once and divide all the same.
template <class A, class B> constant* quotient(constant* a) {
  // The divisor is copied, which is cheap because B is a scalar reader in every row bound to this
  // template. isZero has overloads for double and complex only, so a vector divisor would not
  // compile here.
  auto y = B::get(arg(a, 1));
  if (isZero(y)) report("division by zero");
  // The row still gets a value after the report. For doubles under IEEE arithmetic, 1 / 0 gives
  // infinity and 0 / 0 gives NaN, and these pass on into the equations that use the result.
  return make(A::get(arg(a, 0)) / y);
}

// The zero value that stands for a product of nonconformant factors.
matrix zeroProduct(const matrix& x, const matrix& y) { return matrix(x.getRows(), y.getCols()); }
// With a series among the factors, the zero value is a series as well, so the row keeps its result
// type. Its length comes from the series factor; with two series it comes from the left one.
matvec zeroProduct(const matvec& x, const matrix& y) { return matvec(x.getSize(), x.getRows(), y.getCols()); }
matvec zeroProduct(const matvec& x, const matvec& y) { return matvec(x.getSize(), x.getRows(), y.getCols()); }
matvec zeroProduct(const matrix& x, const matvec& y) { return matvec(y.getSize(), x.getRows(), y.getCols()); }

template <class A, class B> constant* product(constant* a) {
  // Bound by reference, so the matrices or series are not copied just to check their shapes.
  const auto& x = A::get(arg(a, 0));
  const auto& y = B::get(arg(a, 1));
  // Only the inner dimensions are compared: 2x3 times 3x4 passes, while 2x3 times 4x5 is reported
  // and gives a 2x5 zero matrix. For two series the lengths are not compared here; that is left to
  // operator*.
  if (x.getCols() != y.getRows()) {
    report("nonconformant arguments in matrix multiplication");
    // A constant is returned in this case too, with the outer dimensions a valid product would
    // have had, so whatever uses the result still finds a matrix or series and not null.
    return make(zeroProduct(x, y));
  }
  return make(x * y);
}

} // namespace

// These functions all have the signature of evaluator_t, so they can be held in
// application::evaluator. The suffix names the operand type: d double, c complex, v vector, m
// matrix, mv matrix series.
constant* plus_d(constant* a) { return unary<Identity, D>(a); }
constant* plus_c(constant* a) { return unary<Identity, C>(a); }
constant* plus_v(constant* a) { return unary<Identity, V>(a); }
constant* plus_m(constant* a) { return unary<Identity, M>(a); }
constant* plus_mv(constant* a) { return unary<Identity, MV>(a); }
constant* minus_d(constant* a) { return unary<Negate, D>(a); }
constant* minus_c(constant* a) { return unary<Negate, C>(a); }
constant* minus_v(constant* a) { return unary<Negate, V>(a); }
constant* minus_m(constant* a) { return unary<Negate, M>(a); }
constant* minus_mv(constant* a) { return unary<Negate, MV>(a); }

// With two operands the suffixes stand in operand order: plus_c_d has the complex value on the
// left. A suffix and its template arguments must agree, since nothing checks the operand types at
// run time.
constant* plus_d_d(constant* a) { return binary<Plus, D, D>(a); }
constant* plus_c_c(constant* a) { return binary<Plus, C, C>(a); }
constant* plus_c_d(constant* a) { return binary<Plus, C, D>(a); }
constant* plus_d_c(constant* a) { return binary<Plus, D, C>(a); }
constant* plus_v_d(constant* a) { return binary<Plus, V, D>(a); }
constant* plus_d_v(constant* a) { return binary<Plus, D, V>(a); }
constant* plus_v_c(constant* a) { return binary<Plus, V, C>(a); }
constant* plus_c_v(constant* a) { return binary<Plus, C, V>(a); }
constant* plus_v_v(constant* a) { return binary<Plus, V, V>(a); }
constant* plus_m_m(constant* a) { return binary<Plus, M, M>(a); }
constant* plus_m_d(constant* a) { return binary<Plus, M, D>(a); }
constant* plus_d_m(constant* a) { return binary<Plus, D, M>(a); }
constant* plus_m_c(constant* a) { return binary<Plus, M, C>(a); }
constant* plus_c_m(constant* a) { return binary<Plus, C, M>(a); }
constant* plus_mv_mv(constant* a) { return binary<Plus, MV, MV>(a); }
constant* plus_mv_m(constant* a) { return binary<Plus, MV, M>(a); }
constant* plus_m_mv(constant* a) { return binary<Plus, M, MV>(a); }
constant* plus_mv_d(constant* a) { return binary<Plus, MV, D>(a); }
constant* plus_d_mv(constant* a) { return binary<Plus, D, MV>(a); }
constant* plus_mv_c(constant* a) { return binary<Plus, MV, C>(a); }
constant* plus_c_mv(constant* a) { return binary<Plus, C, MV>(a); }
constant* plus_mv_v(constant* a) { return binary<Plus, MV, V>(a); }
constant* plus_v_mv(constant* a) { return binary<Plus, V, MV>(a); }

// A string never set reads as the empty text.
static std::string text(const constant* c) { return c->value.s ? c->value.s : ""; }
constant* plus_s_s(constant* a) { return makeString(text(arg(a, 0)) + text(arg(a, 1))); }
// In this row and the next, c means a character and not a complex number, so value.chr is read.
// The character becomes a text of length one and keeps its side: 'a' + "bc" gives "abc".
constant* plus_c_s(constant* a) { return makeString(std::string(1, arg(a, 0)->value.chr) + text(arg(a, 1))); }
constant* plus_s_c(constant* a) { return makeString(text(arg(a, 0)) + std::string(1, arg(a, 1)->value.chr)); }

constant* minus_d_d(constant* a) { return binary<Minus, D, D>(a); }
constant* minus_c_c(constant* a) { return binary<Minus, C, C>(a); }
constant* minus_c_d(constant* a) { return binary<Minus, C, D>(a); }
constant* minus_d_c(constant* a) { return binary<Minus, D, C>(a); }
constant* minus_v_d(constant* a) { return binary<Minus, V, D>(a); }
constant* minus_d_v(constant* a) { return binary<Minus, D, V>(a); }
constant* minus_v_c(constant* a) { return binary<Minus, V, C>(a); }
constant* minus_c_v(constant* a) { return binary<Minus, C, V>(a); }
constant* minus_v_v(constant* a) { return binary<Minus, V, V>(a); }
constant* minus_m_m(constant* a) { return binary<Minus, M, M>(a); }
constant* minus_m_d(constant* a) { return binary<Minus, M, D>(a); }
constant* minus_d_m(constant* a) { return binary<Minus, D, M>(a); }
constant* minus_m_c(constant* a) { return binary<Minus, M, C>(a); }
constant* minus_c_m(constant* a) { return binary<Minus, C, M>(a); }
constant* minus_mv_mv(constant* a) { return binary<Minus, MV, MV>(a); }
constant* minus_mv_m(constant* a) { return binary<Minus, MV, M>(a); }
constant* minus_m_mv(constant* a) { return binary<Minus, M, MV>(a); }
constant* minus_mv_d(constant* a) { return binary<Minus, MV, D>(a); }
constant* minus_d_mv(constant* a) { return binary<Minus, D, MV>(a); }
constant* minus_mv_c(constant* a) { return binary<Minus, MV, C>(a); }
constant* minus_c_mv(constant* a) { return binary<Minus, C, MV>(a); }
constant* minus_mv_v(constant* a) { return binary<Minus, MV, V>(a); }
constant* minus_v_mv(constant* a) { return binary<Minus, V, MV>(a); }

constant* times_d_d(constant* a) { return binary<Times, D, D>(a); }
constant* times_c_c(constant* a) { return binary<Times, C, C>(a); }
constant* times_c_d(constant* a) { return binary<Times, C, D>(a); }
constant* times_d_c(constant* a) { return binary<Times, D, C>(a); }
constant* times_v_d(constant* a) { return binary<Times, V, D>(a); }
constant* times_d_v(constant* a) { return binary<Times, D, V>(a); }
constant* times_v_c(constant* a) { return binary<Times, V, C>(a); }
constant* times_c_v(constant* a) { return binary<Times, C, V>(a); }
constant* times_v_v(constant* a) { return binary<Times, V, V>(a); }
// Products of two matrices or series go through product() for the shape check. Rows with a number
// or vector as one factor have no inner dimensions to compare and use the plain operator.
constant* times_m_m(constant* a) { return product<M, M>(a); }
constant* times_m_c(constant* a) { return binary<Times, M, C>(a); }
constant* times_c_m(constant* a) { return binary<Times, C, M>(a); }
constant* times_m_d(constant* a) { return binary<Times, M, D>(a); }
constant* times_d_m(constant* a) { return binary<Times, D, M>(a); }
constant* times_mv_mv(constant* a) { return product<MV, MV>(a); }
constant* times_mv_m(constant* a) { return product<MV, M>(a); }
constant* times_m_mv(constant* a) { return product<M, MV>(a); }
constant* times_mv_c(constant* a) { return binary<Times, MV, C>(a); }
constant* times_c_mv(constant* a) { return binary<Times, C, MV>(a); }
constant* times_mv_d(constant* a) { return binary<Times, MV, D>(a); }
constant* times_d_mv(constant* a) { return binary<Times, D, MV>(a); }
constant* times_mv_v(constant* a) { return binary<Times, MV, V>(a); }
constant* times_v_mv(constant* a) { return binary<Times, V, MV>(a); }

constant* over_d_d(constant* a) { return quotient<D, D>(a); }
constant* over_c_c(constant* a) { return quotient<C, C>(a); }
constant* over_c_d(constant* a) { return quotient<C, D>(a); }
constant* over_d_c(constant* a) { return quotient<D, C>(a); }
constant* over_v_d(constant* a) { return quotient<V, D>(a); }
// A vector divisor has no single value to test for zero, so the rows dividing by a vector bind
// Over directly.
constant* over_d_v(constant* a) { return binary<Over, D, V>(a); }
constant* over_v_c(constant* a) { return quotient<V, C>(a); }
constant* over_c_v(constant* a) { return binary<Over, C, V>(a); }
constant* over_v_v(constant* a) { return binary<Over, V, V>(a); }
constant* over_m_c(constant* a) { return binary<Over, M, C>(a); }
constant* over_m_d(constant* a) { return binary<Over, M, D>(a); }
constant* over_mv_c(constant* a) { return binary<Over, MV, C>(a); }
constant* over_mv_d(constant* a) { return binary<Over, MV, D>(a); }
constant* over_mv_v(constant* a) { return binary<Over, MV, V>(a); }

// The only row here that reaches fmod; the others have a complex or vector operand and use the %
// operator for it.
constant* modulo_d_d(constant* a) { return binary<Modulo, D, D>(a); }
constant* modulo_c_c(constant* a) { return binary<Modulo, C, C>(a); }
constant* modulo_c_d(constant* a) { return binary<Modulo, C, D>(a); }
constant* modulo_d_c(constant* a) { return binary<Modulo, D, C>(a); }
constant* modulo_v_d(constant* a) { return binary<Modulo, V, D>(a); }
constant* modulo_d_v(constant* a) { return binary<Modulo, D, V>(a); }
constant* modulo_v_c(constant* a) { return binary<Modulo, V, C>(a); }
constant* modulo_c_v(constant* a) { return binary<Modulo, C, V>(a); }
constant* modulo_v_v(constant* a) { return binary<Modulo, V, V>(a); }

constant* power_d_d(constant* a) { return binary<Power, D, D>(a); }
constant* power_c_c(constant* a) { return binary<Power, C, C>(a); }
constant* power_c_d(constant* a) { return binary<Power, C, D>(a); }
constant* power_d_c(constant* a) { return binary<Power, D, C>(a); }
constant* power_v_d(constant* a) { return binary<Power, V, D>(a); }
constant* power_d_v(constant* a) { return binary<Power, D, V>(a); }
constant* power_v_c(constant* a) { return binary<Power, V, C>(a); }
constant* power_c_v(constant* a) { return binary<Power, C, V>(a); }
constant* power_v_v(constant* a) { return binary<Power, V, V>(a); }
// For matrices and series with a scalar exponent, the non-template overloads of Power win, so the
// exponent is turned into an integer first. The power_mv_v row below goes through the template and
// passes its vector on unchanged.
constant* power_m_d(constant* a) { return binary<Power, M, D>(a); }
constant* power_m_c(constant* a) { return binary<Power, M, C>(a); }
constant* power_mv_d(constant* a) { return binary<Power, MV, D>(a); }
constant* power_mv_c(constant* a) { return binary<Power, MV, C>(a); }
constant* power_mv_v(constant* a) { return binary<Power, MV, V>(a); }

constant* xhypot_d_d(constant* a) { return binary<Hypot, D, D>(a); }
constant* xhypot_c_c(constant* a) { return binary<Hypot, C, C>(a); }
constant* xhypot_c_d(constant* a) { return binary<Hypot, C, D>(a); }
constant* xhypot_d_c(constant* a) { return binary<Hypot, D, C>(a); }
constant* xhypot_v_d(constant* a) { return binary<Hypot, V, D>(a); }
constant* xhypot_d_v(constant* a) { return binary<Hypot, D, V>(a); }
constant* xhypot_v_c(constant* a) { return binary<Hypot, V, C>(a); }
constant* xhypot_c_v(constant* a) { return binary<Hypot, C, V>(a); }
constant* xhypot_v_v(constant* a) { return binary<Hypot, V, V>(a); }

// ---- conditional ------------------------------------------------------------------------------

namespace {

// The type of argument i as the checker typed it; where the value at hand has another type (a
// generated variable typed before its first evaluation) the value's own type is used, so that no
// member of the value is read that it does not hold.
int argType(constant* a, int i) {
  node* n = head(a)->get(i);
  constant* r = n->getResult();
  // Either way the tag returned is that of the value held by the result, so the conversions below
  // pick a union member that is really set.
  return n->getType() == r->getValueType() ? n->getType() : r->getValueType();
}

// One nonzero part is enough, so (0, 1) is true. NaN also counts as true, because it compares
// unequal to 0.
bool truth(cplx z) { return z.real() != 0.0 || z.imag() != 0.0; }

// Conversions of a branch, by its type, to the type of the conditional's result. A type that the
// table never pairs with the target gives zero.
double toDouble(const constant* r, int t) {
  // Booleans become 1.0 or 0.0. Any other type, complex included, ends in the final 0.0 and its
  // value is never read.
  if (t == TAG_DOUBLE) return r->value.d;
  if (t == TAG_BOOLEAN) return r->value.b ? 1.0 : 0.0;
  return 0.0;
}
cplx toComplex(const constant* r, int t) {
  if (t == TAG_COMPLEX) return *r->value.c;
  return cplx(toDouble(r, t), 0.0);
}
vector toVector(const constant* r, int t) {
  vector v;
  // A vector is copied element by element into a new one, so an empty vector stays empty. Anything
  // else becomes a vector of exactly one element, which the elementwise conditional relies on to
  // spread a scalar branch over the condition.
  if (t == TAG_VECTOR) v.add(r->value.v);
  else v.add(toComplex(r, t));
  return v;
}
matrix toMatrix(const constant* r, int t) {
  if (t == TAG_MATRIX) return *r->value.m;
  // A number or boolean becomes a 1x1 matrix holding that value. A vector is not spread out:
  // toComplex gives zero for it, so the result is a 1x1 zero matrix.
  matrix m(1);
  m(0, 0) = toComplex(r, t);
  return m;
}

constant* convert(int tag, constant* a, int i) {
  const constant* r = arg(a, i);
  // tag is the type wanted and t the type at hand. They differ in the mixed rows, where a boolean
  // branch has to become a double.
  int t = argType(a, i);
  switch (tag) {
  case TAG_BOOLEAN: return makeBool(toDouble(r, t) != 0.0);
  case TAG_DOUBLE: return make(toDouble(r, t));
  case TAG_COMPLEX: return make(toComplex(r, t));
  case TAG_VECTOR: return make(toVector(r, t));
  // The default stands for TAG_MATRIX, the only other tag that choose() is instantiated with. A
  // conditional with a further result type needs its own case before this one, or it would be
  // turned into a matrix.
  default: return make(toMatrix(r, t));
  }
}

// Both branches are converted whatever the condition says.
template <int Tag> constant* choose(constant* a) {
  // Both conversions allocate a constant owned by this function. One is handed to the caller and
  // the other must be deleted on each path, or every evaluation would leak it.
  constant* yes = convert(Tag, a, 1);
  constant* no = convert(Tag, a, 2);
  // The condition is read as a boolean without conversion, so argument 0 has to hold one.
  // Conditions that are vectors go to ifthenelse_v_v_v instead.
  if (arg(a, 0)->value.b) {
    delete no;
    return yes;
  }
  delete yes;
  return no;
}

} // namespace

// The suffixes name the two branches, not the condition. If one branch is a double and the other a
// boolean, the result is a double: with a false condition, the branches 2.5 and true give 1.0.
constant* ifthenelse_b_b(constant* a) { return choose<TAG_BOOLEAN>(a); }
constant* ifthenelse_d_d(constant* a) { return choose<TAG_DOUBLE>(a); }
constant* ifthenelse_d_b(constant* a) { return choose<TAG_DOUBLE>(a); }
constant* ifthenelse_b_d(constant* a) { return choose<TAG_DOUBLE>(a); }
constant* ifthenelse_c_c(constant* a) { return choose<TAG_COMPLEX>(a); }
constant* ifthenelse_m_m(constant* a) { return choose<TAG_MATRIX>(a); }
constant* ifthenelse_v_v(constant* a) { return choose<TAG_VECTOR>(a); }

// Element by element: each branch is repeated cyclically over the condition. A branch without
// elements that is selected gives 0 there, reported once.
constant* ifthenelse_v_v_v(constant* a) {
  const vector& cond = V::get(arg(a, 0));
  // Scalar branches turn into one-element vectors here and so repeat over the whole condition. For
  // the condition (1, 0, 1) with branches 5 and (10, 20), the result is (5, 20, 5).
  vector yes = toVector(arg(a, 1), argType(a, 1));
  vector no = toVector(arg(a, 2), argType(a, 2));
  constant* r = new constant(TAG_VECTOR);
  r->value.v = new vector();
  bool reported = false;
  for (int k = 0, i = 0, j = 0; k < cond.getSize(); k++) {
    const vector& from = truth(cond.get(k)) ? yes : no;
    // Comparing addresses tells which branch was selected, even if both hold equal elements, and
    // so which of the two positions applies.
    int pos = &from == &yes ? i : j;
    if (from.getSize() > 0) {
      r->value.v->add(from.get(pos));
    } else {
      if (!reported) report("nonconformant vector lengths");
      reported = true;
      // The zero keeps the result as long as the condition, so later elements do not shift to a
      // lower position.
      r->value.v->add(cplx(0.0, 0.0));
    }
    // Both positions advance at every step, whichever branch was used. The element taken is thus
    // the one at k modulo the branch length, not the next unused one. For an empty branch the
    // position falls back to 0 each time.
    if (++i >= yes.getSize()) i = 0;
    if (++j >= no.getSize()) j = 0;
  }
  return r;
}

// ---- comparisons and boolean operators ---------------------------------------------------------

namespace {

struct Less {
  bool operator()(double x, double y) const { return x < y; }
  // std::complex defines no ordering, so the operator is named explicitly in tevo. The overload
  // taken depends on the operands, which lets one functor serve both the real and the complex
  // comparisons.
  bool operator()(cplx x, cplx y) const { return tevo::operator<(x, y); }
};
struct Greater {
  bool operator()(double x, double y) const { return x > y; }
  bool operator()(cplx x, cplx y) const { return tevo::operator>(x, y); }
};
struct LessOrEqual {
  bool operator()(double x, double y) const { return x <= y; }
  bool operator()(cplx x, cplx y) const { return tevo::operator<=(x, y); }
};
struct GreaterOrEqual {
  bool operator()(double x, double y) const { return x >= y; }
  bool operator()(cplx x, cplx y) const { return tevo::operator>=(x, y); }
};
struct Equal {
  bool operator()(double x, double y) const { return x == y; }
  // Named in full because x == y on std::complex operands would also find the operator of the
  // standard library through argument-dependent lookup.
  bool operator()(cplx x, cplx y) const { return tevo::operator==(x, y); }
};
struct NotEqual {
  bool operator()(double x, double y) const { return x != y; }
  bool operator()(cplx x, cplx y) const { return tevo::operator!=(x, y); }
};

cplx toC(double d) { return cplx(d, 0.0); }
// Leaves a complex value as it is, so that compare() can wrap both operands without knowing which
// of them is the double.
cplx toC(cplx z) { return z; }

// Two doubles compare as doubles; a double with a complex value as the complex (d, 0).
template <class Op, class A, class B> constant* compare(constant* a) {
  auto x = A::get(arg(a, 0));
  auto y = B::get(arg(a, 1));
  // The split changes results and not just speed: -3 < 2 holds for doubles, but as complex values
  // the squared magnitudes 9 and 4 are compared and it does not hold. Being settled at compile
  // time, it costs nothing per evaluation.
  if constexpr (std::is_same<decltype(x), double>::value && std::is_same<decltype(y), double>::value)
    return makeBool(Op()(x, y));
  else
    return makeBool(Op()(toC(x), toC(y)));
}

// A vector of 1.0 where the comparison at position i holds and 0.0 where it does not.
template <class F> constant* positions(int n, F holds) {
  constant* r = new constant(TAG_VECTOR);
  r->value.v = new vector();
  // Exactly n elements are added whatever the predicate says, so the result lines up with the
  // compared vector; n = 0 gives an empty vector.
  for (int i = 0; i < n; i++) r->value.v->add(cplx(holds(i) ? 1.0 : 0.0, 0.0));
  return r;
}

template <class Op> constant* compare_c_v(constant* a) {
  cplx x = C::get(arg(a, 0));
  const vector& v = V::get(arg(a, 1));
  // The scalar stays on the left, as in the equation. Swapping the operands would turn < into >
  // for the ordering functors.
  return positions(v.getSize(), [&](int i) { return Op()(x, v.get(i)); });
}
template <class Op> constant* compare_v_c(constant* a) {
  const vector& v = V::get(arg(a, 0));
  cplx y = C::get(arg(a, 1));
  return positions(v.getSize(), [&](int i) { return Op()(v.get(i), y); });
}
// Real parts only.
template <class Op> constant* compare_v_d(constant* a) {
  const vector& v = V::get(arg(a, 0));
  double y = D::get(arg(a, 1));
  // The imaginary part has no say here: the element (3, 4) is not greater than 4, because 3 is
  // compared and not the magnitude 5.
  return positions(v.getSize(), [&](int i) { return Op()(v.get(i).real(), y); });
}
// Real parts only, except "<", which orders d as the complex (d, 0) by magnitude.
template <class Op> constant* compare_d_v(constant* a) {
  double x = D::get(arg(a, 0));
  const vector& v = V::get(arg(a, 1));
  return positions(v.getSize(), [&](int i) {
    // With d = 4 and the element (3, 4), "<" compares the squared magnitudes 16 and 25 and holds,
    // although the real parts 4 and 3 would not. The sign of d is lost as well: -5 < (2, 0)
    // compares 25 with 4 and does not hold.
    if constexpr (std::is_same<Op, Less>::value) return Op()(toC(x), v.get(i));
    else return Op()(x, v.get(i).real());
  });
}
// Position by position over the first vector; positions the second does not reach do not hold
// and are reported once.
template <class Op> constant* compare_v_v(constant* a) {
  const vector& x = V::get(arg(a, 0));
  const vector& y = V::get(arg(a, 1));
  // Only a shorter second vector is reported. Extra elements in a longer one are ignored, as the
  // result takes its length from the first.
  if (y.getSize() < x.getSize()) report("nonconformant vector lengths");
  // The bounds test must come first, since it keeps y.get() from being called past the end. A
  // position out of reach gives 0.0 for every operator: (1, 2, 3) against (1, 2) yields (1, 1, 0)
  // for == and (0, 0, 0) for !=.
  return positions(x.getSize(), [&](int i) { return i < y.getSize() && Op()(x.get(i), y.get(i)); });
}

// Reads the boolean member directly, so the argument must hold a boolean; numbers are not
// converted.
bool truthOf(constant* a, int i) { return arg(a, i)->value.b; }

} // namespace

// Rows with two scalars give a boolean, while rows with a vector on either side give a vector of
// 1.0 and 0.0. The latter can serve as the condition of ifthenelse_v_v_v, which tests its elements
// with truth().
constant* less_d_d(constant* a) { return compare<Less, D, D>(a); }
constant* less_d_c(constant* a) { return compare<Less, D, C>(a); }
constant* less_d_v(constant* a) { return compare_d_v<Less>(a); }
constant* less_c_d(constant* a) { return compare<Less, C, D>(a); }
constant* less_c_c(constant* a) { return compare<Less, C, C>(a); }
constant* less_c_v(constant* a) { return compare_c_v<Less>(a); }
constant* less_v_d(constant* a) { return compare_v_d<Less>(a); }
constant* less_v_c(constant* a) { return compare_v_c<Less>(a); }
constant* less_v_v(constant* a) { return compare_v_v<Less>(a); }
constant* greater_d_d(constant* a) { return compare<Greater, D, D>(a); }
constant* greater_d_c(constant* a) { return compare<Greater, D, C>(a); }
constant* greater_d_v(constant* a) { return compare_d_v<Greater>(a); }
constant* greater_c_d(constant* a) { return compare<Greater, C, D>(a); }
constant* greater_c_c(constant* a) { return compare<Greater, C, C>(a); }
constant* greater_c_v(constant* a) { return compare_c_v<Greater>(a); }
constant* greater_v_d(constant* a) { return compare_v_d<Greater>(a); }
constant* greater_v_c(constant* a) { return compare_v_c<Greater>(a); }
constant* greater_v_v(constant* a) { return compare_v_v<Greater>(a); }
constant* lessorequal_d_d(constant* a) { return compare<LessOrEqual, D, D>(a); }
constant* lessorequal_d_c(constant* a) { return compare<LessOrEqual, D, C>(a); }
constant* lessorequal_d_v(constant* a) { return compare_d_v<LessOrEqual>(a); }
constant* lessorequal_c_d(constant* a) { return compare<LessOrEqual, C, D>(a); }
constant* lessorequal_c_c(constant* a) { return compare<LessOrEqual, C, C>(a); }
constant* lessorequal_c_v(constant* a) { return compare_c_v<LessOrEqual>(a); }
constant* lessorequal_v_d(constant* a) { return compare_v_d<LessOrEqual>(a); }
constant* lessorequal_v_c(constant* a) { return compare_v_c<LessOrEqual>(a); }
constant* lessorequal_v_v(constant* a) { return compare_v_v<LessOrEqual>(a); }
constant* greaterorequal_d_d(constant* a) { return compare<GreaterOrEqual, D, D>(a); }
constant* greaterorequal_d_c(constant* a) { return compare<GreaterOrEqual, D, C>(a); }
constant* greaterorequal_d_v(constant* a) { return compare_d_v<GreaterOrEqual>(a); }
constant* greaterorequal_c_d(constant* a) { return compare<GreaterOrEqual, C, D>(a); }
constant* greaterorequal_c_c(constant* a) { return compare<GreaterOrEqual, C, C>(a); }
constant* greaterorequal_c_v(constant* a) { return compare_c_v<GreaterOrEqual>(a); }
constant* greaterorequal_v_d(constant* a) { return compare_v_d<GreaterOrEqual>(a); }
constant* greaterorequal_v_c(constant* a) { return compare_v_c<GreaterOrEqual>(a); }
constant* greaterorequal_v_v(constant* a) { return compare_v_v<GreaterOrEqual>(a); }
constant* equal_d_d(constant* a) { return compare<Equal, D, D>(a); }
constant* equal_d_c(constant* a) { return compare<Equal, D, C>(a); }
constant* equal_d_v(constant* a) { return compare_d_v<Equal>(a); }
constant* equal_c_d(constant* a) { return compare<Equal, C, D>(a); }
constant* equal_c_c(constant* a) { return compare<Equal, C, C>(a); }
constant* equal_c_v(constant* a) { return compare_c_v<Equal>(a); }
constant* equal_v_d(constant* a) { return compare_v_d<Equal>(a); }
constant* equal_v_c(constant* a) { return compare_v_c<Equal>(a); }
constant* equal_v_v(constant* a) { return compare_v_v<Equal>(a); }
// Booleans have rows for equality and inequality but none for ordering.
constant* equal_b_b(constant* a) { return makeBool(truthOf(a, 0) == truthOf(a, 1)); }
constant* notequal_d_d(constant* a) { return compare<NotEqual, D, D>(a); }
constant* notequal_d_c(constant* a) { return compare<NotEqual, D, C>(a); }
constant* notequal_d_v(constant* a) { return compare_d_v<NotEqual>(a); }
constant* notequal_c_d(constant* a) { return compare<NotEqual, C, D>(a); }
constant* notequal_c_c(constant* a) { return compare<NotEqual, C, C>(a); }
constant* notequal_c_v(constant* a) { return compare_c_v<NotEqual>(a); }
constant* notequal_v_d(constant* a) { return compare_v_d<NotEqual>(a); }
constant* notequal_v_c(constant* a) { return compare_v_c<NotEqual>(a); }
constant* notequal_v_v(constant* a) { return compare_v_v<NotEqual>(a); }
constant* notequal_b_b(constant* a) { return makeBool(truthOf(a, 0) != truthOf(a, 1)); }

constant* not_b(constant* a) { return makeBool(!truthOf(a, 0)); }
// Both operands were evaluated before this call, so the short circuit skips only the reading of
// the second result, never the evaluation of its expression.
constant* or_b_b(constant* a) { return makeBool(truthOf(a, 0) || truthOf(a, 1)); }
constant* and_b_b(constant* a) { return makeBool(truthOf(a, 0) && truthOf(a, 1)); }

// ---- bracketed literals ------------------------------------------------------------------------

namespace {

// The type is tested first because value.chr is meaningful only for a character. A character other
// than ';' is no separator and goes on to appendElements.
bool isRowSeparator(const constant* r, int t) { return t == TAG_CHAR && r->value.chr == ';'; }

// The elements an argument contributes: a number one, a vector all of its own, anything else
// (a character, text, range, matrix or series) a single zero.
void appendElements(vector& row, const constant* r, int t) {
  // t must be the tag of the value itself, as typeOf() gives it, since it decides which union
  // member is read.
  switch (t) {
  case TAG_DOUBLE: row.add(cplx(r->value.d, 0.0)); break;
  case TAG_COMPLEX: row.add(*r->value.c); break;
  // A vector is flattened into the row: 1, (5, 6), 2 contributes the four elements 1, 5, 6, 2.
  case TAG_VECTOR: row.add(r->value.v); break;
  case TAG_BOOLEAN: row.add(cplx(r->value.b ? 1.0 : 0.0, 0.0)); break;
  default: row.add(cplx(0.0, 0.0)); break;
  }
}

// Does for a node at hand what argType does for a position, which spares the literal loops a
// lookup from the head of the list for each element.
int typeOf(node* n) {
  constant* r = n->getResult();
  return n->getType() == r->getValueType() ? n->getType() : r->getValueType();
}

} // namespace

constant* vector_x(constant* a) {
  constant* r = new constant(TAG_VECTOR);
  r->value.v = new vector();
  // Follows the list links to the end, so a literal may have any number of arguments. A ';' has no
  // special meaning here and adds a zero like any other character.
  for (node* n = head(a); n; n = n->getNext()) appendElements(*r->value.v, n->getResult(), typeOf(n));
  return r;
}

// Rows end at each ";" character; the matrix is as wide as its longest row, shorter rows are
// filled with zeros.
constant* matrix_x(constant* a) {
  // Starts with one empty row to take the elements before the first ';'. There is thus always one
  // row more than there are separators, and a trailing ';' leaves a last row of zeros.
  std::vector<vector> rows(1);
  for (node* n = head(a); n; n = n->getNext()) {
    if (isRowSeparator(n->getResult(), typeOf(n))) rows.emplace_back();
    else appendElements(rows.back(), n->getResult(), typeOf(n));
  }
  int cols = 0;
  for (const vector& row : rows) cols = row.getSize() > cols ? row.getSize() : cols;
  // The size can be set only once all rows are known. For 1, 2, ';', 3 the rows are (1, 2) and
  // (3), so the matrix is 2x2 with the second row 3, 0.
  matrix m((int)rows.size(), cols);
  // The inner loop stops at the row's own length and never writes the remaining columns, so the
  // padding relies on the matrix starting out filled with zeros.
  for (int i = 0; i < (int)rows.size(); i++)
    for (int j = 0; j < rows[i].getSize(); j++) m(i, j) = rows[i].get(j);
  constant* r = new constant(TAG_MATRIX);
  r->value.m = new matrix(m);
  return r;
}

} // namespace evaluate
} // namespace eqn
} // namespace tevo
