// Symbolic differentiation: reducers that fold double constants while a derivative is built, and
// the derivative rules of the `differentiations` table.
//
// In the rules, u, v, w are the application's arguments, du, dv, dw their derivatives and U, V
// fresh deep copies of u and v (a rule naming U twice makes two copies). Functions named in a
// rule but not reduced are built as plain applications; the next typing pass gives them their
// evaluators.
#include "equations/differentiate.h"

#include <cmath>
#include <cstring>

#include "math/real.h"

namespace tevo {
namespace eqn {
namespace differentiate {

namespace {

// The Boltzmann constant over the elementary charge, in volts per kelvin.
constexpr double kBoverQ = 8.617343326041431e-05;
constexpr double kEuler = 2.718281828459045;
// limexp grows linearly beyond this exponent
constexpr double kLimexpMax = 80.0;

bool isDouble(const node* n) {
  return n && n->getTag() == CONSTANT && n->getType() == TAG_DOUBLE &&
         static_cast<const constant*>(n)->valueType == TAG_DOUBLE;
}

double valueOf(const node* n) { return static_cast<const constant*>(n)->value.d; }

bool isValue(const node* n, double v) { return isDouble(n) && valueOf(n) == v; }
bool isZero(const node* n) { return isValue(n, 0.0); }
bool isOne(const node* n) { return isValue(n, 1.0); }
bool isMinusOne(const node* n) { return isValue(n, -1.0); }
bool bothDouble(const node* f, const node* g) { return isDouble(f) && isDouble(g); }

bool isReferenceNamed(const node* n, const char* name) {
  if (!n || n->getTag() != REFERENCE) return false;
  const char* own = static_cast<const reference*>(n)->name;
  return own && name && !strcmp(own, name);
}

node* number(double k) {
  constant* c = new constant(TAG_DOUBLE);
  c->value.d = k;
  return c;
}

// Folds to the constant k, taking the nodes handed over.
node* fold(double k, node* f, node* g = nullptr) {
  delete f;
  delete g;
  return number(k);
}

node* call(const char* name, node* a, node* b = nullptr, node* c = nullptr) {
  node* list[] = {a, b, c};
  int k = c ? 3 : (b ? 2 : 1);
  application* app = new application(name, k);
  for (int i = 0; i < k; i++) {
    list[i]->setNext(nullptr);
    if (app->args) app->args->append(list[i]); else app->args = list[i];
  }
  return app;
}

node* argument(application* app, int i) {
  node* a = app->args;
  for (; a && i > 0; i--) a = a->getNext();
  return a;
}

// Derivative of argument i; a missing argument counts as a constant.
node* d(application* app, int i, char* var) {
  node* a = argument(app, i);
  return a ? a->differentiate(var) : number(0.0);
}

// A fresh deep copy of argument i.
node* copy(application* app, int i) {
  node* a = argument(app, i);
  return a ? a->recreate() : number(0.0);
}

node* U(application* app) { return copy(app, 0); }
node* V(application* app) { return copy(app, 1); }

node* du(application* app, char* var) { return d(app, 0, var); }

bool constantOperands(application* app) { return bothDouble(argument(app, 0), argument(app, 1)); }

// 1 - sqr(U), sqr(U) - 1 and sqr(U) + 1, the radicands of the inverse functions
node* oneMinusSqr(application* app) { return minus_reduce(number(1.0), sqr_reduce(U(app))); }
node* sqrMinusOne(application* app) { return minus_reduce(sqr_reduce(U(app)), number(1.0)); }
node* sqrPlusOne(application* app) { return plus_reduce(sqr_reduce(U(app)), number(1.0)); }

node* negDu(application* app, char* var) { return minus_reduce(du(app, var)); }

} // namespace

// ---- reducers ----

node* plus_reduce(node* f, node* g) {
  if (isZero(f) && isZero(g)) return fold(0.0, f, g);
  if (isZero(f)) { delete f; return g; }
  if (isZero(g)) { delete g; return f; }
  if (bothDouble(f, g)) return fold(valueOf(f) + valueOf(g), f, g);
  return call("+", f, g);
}

node* minus_reduce(node* f, node* g) {
  if (isZero(f) && isZero(g)) return fold(0.0, f, g);
  if (isZero(f)) { delete f; return minus_reduce(g); }
  if (isZero(g)) { delete g; return f; }
  if (bothDouble(f, g)) return fold(valueOf(f) - valueOf(g), f, g);
  return call("-", f, g);
}

node* minus_reduce(node* f) {
  if (isZero(f)) return fold(0.0, f);
  if (!isDouble(f)) return call("-", f);
  return fold(-valueOf(f), f);
}

node* times_reduce(node* f, node* g) {
  if (isZero(f) || isZero(g)) return fold(0.0, f, g);
  if (isOne(f)) { delete f; return g; }
  if (isMinusOne(f)) { delete f; return minus_reduce(g); }
  if (isOne(g)) { delete g; return f; }
  if (isMinusOne(g)) { delete g; return minus_reduce(f); }
  if (bothDouble(f, g)) return fold(valueOf(f) * valueOf(g), f, g);
  return call("*", f, g);
}

node* over_reduce(node* f, node* g) {
  if (isOne(f) && isOne(g)) return fold(1.0, f, g);
  if (isZero(f)) return fold(0.0, f, g);
  if (!bothDouble(f, g)) {
    if (isOne(g)) { delete g; return f; }
    if (isMinusOne(g)) { delete g; return minus_reduce(f); }
    over_reduce_adv(f, g);
    return call("/", f, g);
  }
  // a division by zero stays symbolic
  if (valueOf(g) == 0.0) return call("/", f, g);
  return fold(valueOf(f) / valueOf(g), f, g);
}

void over_reduce_adv(node*& f, node*& g) {
  if (!f || f->getTag() != REFERENCE || !g || g->getTag() != APPLICATION) return;
  application* s = static_cast<application*>(g);
  if (!s->name || strcmp(s->name, "sqr") || !isReferenceNamed(s->args, static_cast<reference*>(f)->name))
    return;
  node* inner = s->args->recreate();
  delete f;
  delete g;
  f = number(1.0);
  g = inner;
}

node* power_reduce(node* f, node* g) {
  if (isOne(f)) return fold(1.0, f, g);
  if (isZero(f)) return fold(0.0, f, g);
  if (!bothDouble(f, g)) {
    if (isOne(g)) { delete g; return f; }
    return call("^", f, g);
  }
  if (valueOf(g) == 0.0) return fold(1.0, f, g);
  return fold(std::pow(valueOf(f), valueOf(g)), f, g);
}

node* sqr_reduce(node* f) {
  if (isOne(f)) return fold(1.0, f);
  if (isZero(f)) return fold(0.0, f);
  if (!isDouble(f)) return call("sqr", f);
  return fold(valueOf(f) * valueOf(f), f);
}

node* sqrt_reduce(node* f) {
  if (isOne(f)) return fold(1.0, f);
  if (isZero(f)) return fold(0.0, f);
  return call("sqrt", f);
}

node* ln_reduce(node* f) {
  if (isOne(f)) return fold(0.0, f);
  if (isValue(f, kEuler) || isReferenceNamed(f, "e")) return fold(1.0, f);
  return call("ln", f);
}

node* hypot_reduce(node* f, node* g) {
  if (isZero(f) && isZero(g)) return fold(0.0, f, g);
  if (isZero(f)) { delete f; return sqrt_reduce(sqr_reduce(g)); }
  if (isZero(g)) { delete g; return sqrt_reduce(sqr_reduce(f)); }
  if (!bothDouble(f, g)) return call("hypot", f, g);
  return fold(tevo::xhypot(valueOf(f), valueOf(g)), f, g);
}

node* app_reduce(const char* name, node* f, node* g) {
  if (isOne(f)) { delete f; return call(name, g); }
  if (isZero(f)) return fold(0.0, f, g);
  return times_reduce(f, call(name, g));
}

// ---- arithmetic ----

node* plus_binary(application* app, char* var) { return plus_reduce(du(app, var), d(app, 1, var)); }

node* plus_unary(application* app, char* var) { return du(app, var); }

node* minus_binary(application* app, char* var) { return minus_reduce(du(app, var), d(app, 1, var)); }

node* minus_unary(application* app, char* var) { return negDu(app, var); }

node* times(application* app, char* var) {
  if (constantOperands(app)) return number(0.0);
  node* left = times_reduce(U(app), d(app, 1, var));
  return plus_reduce(left, times_reduce(V(app), du(app, var)));
}

node* over(application* app, char* var) {
  if (constantOperands(app)) return number(0.0);
  node* top = minus_reduce(times_reduce(V(app), du(app, var)), times_reduce(U(app), d(app, 1, var)));
  return over_reduce(top, sqr_reduce(V(app)));
}

namespace {

// v when it is a power whose derivative the power rule builds.
application* nestedPower(application* app) {
  node* v = argument(app, 1);
  if (!v || v->getTag() != APPLICATION) return nullptr;
  application* inner = static_cast<application*>(v);
  return inner->differentiator == power ? inner : nullptr;
}

// The derivative of u^v. With tower given and the exponent varying, it comes in two factors:
// *tower, the copy U^V, and the returned logarithmic derivative dv ln(U) + V du / U; otherwise it
// is returned whole and *tower is left alone.
//
// When v is itself a power with a varying exponent, dv = v' r with v' a copy of v, and the
// logarithmic derivative is built as v' (r ln(U) + du / U): the copy the inner derivative holds
// stands for V. The derivative of a chain x^x^...^x of n terms holds every partial tower as a
// factor, so no tree of it has fewer than about n^2 / 2 references; a fresh copy of V on every
// level would double that.
node* powerRule(application* app, char* var, node** tower) {
  if (constantOperands(app)) return number(0.0);
  node* innerTower = nullptr;
  node* dv = nullptr;
  if (application* inner = nestedPower(app)) {
    dv = powerRule(inner, var, &innerTower);
    // a copy that folded to a constant (0^w to 0, say) does not stand for v
    if (innerTower && (innerTower->getTag() != APPLICATION || isZero(dv))) {
      dv = times_reduce(innerTower, dv);
      innerTower = nullptr;
    }
  } else {
    dv = d(app, 1, var);
  }
  if (isZero(dv)) {
    delete dv;
    node* lowered = power_reduce(U(app), minus_reduce(V(app), number(1.0)));
    return times_reduce(times_reduce(V(app), lowered), du(app, var));
  }
  node* logDerivative = nullptr;
  if (innerTower) {
    node* logTerm = times_reduce(dv, ln_reduce(U(app)));
    node* baseTerm = over_reduce(du(app, var), U(app));
    logDerivative = times_reduce(innerTower, plus_reduce(logTerm, baseTerm));
  } else {
    node* logTerm = times_reduce(dv, ln_reduce(U(app)));
    node* baseTerm = over_reduce(times_reduce(V(app), du(app, var)), U(app));
    logDerivative = plus_reduce(logTerm, baseTerm);
  }
  node* copy = power_reduce(U(app), V(app));
  if (tower) {
    *tower = copy;
    return logDerivative;
  }
  return times_reduce(copy, logDerivative);
}

} // namespace

node* power(application* app, char* var) { return powerRule(app, var, nullptr); }

node* ifthenelse(application* app, char* var) {
  node* dv = d(app, 1, var);
  node* dw = d(app, 2, var);
  if (bothDouble(dv, dw) && valueOf(dv) == valueOf(dw)) return fold(valueOf(dv), dv, dw);
  return call("?:", copy(app, 0), dv, dw);
}

node* xhypot(application* app, char* var) {
  node* top = plus_reduce(times_reduce(du(app, var), U(app)), times_reduce(d(app, 1, var), V(app)));
  return over_reduce(top, hypot_reduce(U(app), V(app)));
}

// ---- logarithms, roots, exponentials ----

node* ln(application* app, char* var) { return over_reduce(du(app, var), U(app)); }

node* log10(application* app, char* var) {
  return over_reduce(over_reduce(du(app, var), U(app)), ln_reduce(number(10.0)));
}

node* log2(application* app, char* var) {
  return over_reduce(over_reduce(du(app, var), U(app)), ln_reduce(number(2.0)));
}

node* sqrt(application* app, char* var) {
  return over_reduce(times_reduce(number(0.5), du(app, var)), sqrt_reduce(U(app)));
}

node* exp(application* app, char* var) { return app_reduce("exp", du(app, var), U(app)); }

node* limexp(application* app, char* var) {
  node* below = call("<", U(app), number(kLimexpMax));
  node* slope = call("?:", below, call("exp", U(app)), number(std::exp(kLimexpMax)));
  return times_reduce(du(app, var), slope);
}

node* vt(application* app, char* var) { return times_reduce(du(app, var), number(kBoverQ)); }

node* square(application* app, char* var) {
  return times_reduce(times_reduce(number(2.0), du(app, var)), U(app));
}

node* norm(application* app, char* var) {
  return times_reduce(times_reduce(du(app, var), number(2.0)), U(app));
}

node* sinc(application* app, char* var) {
  node* top = minus_reduce(call("cos", U(app)), call("sinc", U(app)));
  return times_reduce(du(app, var), over_reduce(top, U(app)));
}

node* abs(application* app, char* var) { return app_reduce("sign", du(app, var), U(app)); }

node* step(application*, char*) { return number(0.0); }

node* sign(application*, char*) { return number(0.0); }

// ---- trigonometric ----

node* sin(application* app, char* var) { return app_reduce("cos", du(app, var), U(app)); }

node* cos(application* app, char* var) { return app_reduce("sin", negDu(app, var), U(app)); }

node* tan(application* app, char* var) {
  return times_reduce(du(app, var), power_reduce(call("sec", U(app)), number(2.0)));
}

node* sec(application* app, char* var) {
  node* ratio = over_reduce(call("sin", U(app)), power_reduce(call("cos", U(app)), number(2.0)));
  return times_reduce(du(app, var), ratio);
}

node* cot(application* app, char* var) {
  return times_reduce(negDu(app, var), power_reduce(call("cosec", U(app)), number(2.0)));
}

node* cosec(application* app, char* var) {
  node* ratio = over_reduce(call("cos", U(app)), power_reduce(call("sin", U(app)), number(2.0)));
  return times_reduce(negDu(app, var), ratio);
}

node* arcsin(application* app, char* var) {
  return over_reduce(du(app, var), sqrt_reduce(oneMinusSqr(app)));
}

node* arccos(application* app, char* var) {
  return over_reduce(negDu(app, var), sqrt_reduce(oneMinusSqr(app)));
}

node* arctan(application* app, char* var) {
  return over_reduce(du(app, var), plus_reduce(number(1.0), sqr_reduce(U(app))));
}

node* arccot(application* app, char* var) {
  return over_reduce(negDu(app, var), plus_reduce(number(1.0), sqr_reduce(U(app))));
}

node* arcsec(application* app, char* var) {
  return over_reduce(du(app, var), times_reduce(U(app), sqrt_reduce(sqrMinusOne(app))));
}

node* arccosec(application* app, char* var) {
  return over_reduce(negDu(app, var), times_reduce(U(app), sqrt_reduce(sqrMinusOne(app))));
}

// ---- hyperbolic ----

node* sinh(application* app, char* var) { return app_reduce("cosh", du(app, var), U(app)); }

node* cosh(application* app, char* var) { return app_reduce("sinh", du(app, var), U(app)); }

node* tanh(application* app, char* var) {
  return over_reduce(du(app, var), power_reduce(call("cosh", U(app)), number(2.0)));
}

node* coth(application* app, char* var) {
  return over_reduce(negDu(app, var), power_reduce(call("sinh", U(app)), number(2.0)));
}

node* arsinh(application* app, char* var) {
  return over_reduce(du(app, var), sqrt_reduce(sqrPlusOne(app)));
}

node* arcosh(application* app, char* var) {
  return over_reduce(du(app, var), sqrt_reduce(sqrMinusOne(app)));
}

node* artanh(application* app, char* var) { return over_reduce(du(app, var), oneMinusSqr(app)); }

node* arcoth(application* app, char* var) { return over_reduce(negDu(app, var), sqrMinusOne(app)); }

node* arsech(application* app, char* var) {
  return over_reduce(negDu(app, var), times_reduce(U(app), sqrt_reduce(oneMinusSqr(app))));
}

node* arcosech(application* app, char* var) {
  node* root = sqrt_reduce(plus_reduce(number(1.0), sqr_reduce(U(app))));
  return over_reduce(negDu(app, var), times_reduce(U(app), root));
}

} // namespace differentiate
} // namespace eqn
} // namespace tevo
