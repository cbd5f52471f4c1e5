// Helpers of the series, conversion, circle and look-up function tests: an evaluating solver with
// named vectors, applications built over constants and evaluated through the dispatcher, and
// readers of results and reports.
#ifndef TEVO_TEST_FNVEC_SUPPORT_H
#define TEVO_TEST_FNVEC_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "equations/checker.h"
#include "equations/equation.h"
#include "evaluate_support.h"
#include "node_support.h"
#include "data/range.h"
#include "equations/solver.h"
#include "data/strlist.h"

namespace fnvec_test {

using namespace tevo::eqn;
using cplx = std::complex<double>;
using eqb_test::takeReports;

inline constant* rng(char il, double lo, double hi, char ih) {
  constant* c = new constant(TAG_RANGE);
  c->value.r = new tevo::range(il, lo, hi, ih);
  return c;
}

// A vector constant whose result carries the given data dependencies.
inline constant* over(std::initializer_list<cplx> values, std::initializer_list<const char*> deps) {
  constant* c = eqa_test::values(values);
  tevo::strlist* l = eqa_test::list_of(deps);
  c->setDataDependencies(l);
  delete l;
  return c;
}

// A solver whose list holds named vectors, and applications evaluated by it.
class evaluation {
public:
  evaluation() : s(&c) {}
  ~evaluation() { c.setEquations(nullptr); }

  void define(const char* name, constant* value) {
    node* e = eqa_test::eq(name, value);
    e->setNext(s.getEquations());
    s.setEquations(e);
    e->evaluate();
  }

  // Types and evaluates name(args); the application owns its arguments and its result.
  application* run(const char* name, std::initializer_list<node*> args) {
    application* a = eqa_test::app(name, args);
    apps.emplace_back(a);
    a->solver = &s;
    a->evalType();
    a->evaluate();
    return a;
  }
  constant* value(const char* name, std::initializer_list<node*> args) { return run(name, args)->getResult(); }

  // The vector of the generated equation of that name, or none.
  tevo::vector* generated(const char* name) {
    node* e = checker::findEquation(s.getEquations(), name);
    if (!e || !e->getResult() || e->getResult()->getValueType() != TAG_VECTOR) return nullptr;
    return e->getResult()->value.v;
  }

  checker c;
  tevo::eqn::solver s;
  std::vector<std::unique_ptr<application>> apps;
};

inline std::vector<std::string> prep(const constant* r) { return eqa_test::items(r->getPrepDependencies()); }
inline std::vector<std::string> drops(const constant* r) { return eqa_test::items(r->getDropDependencies()); }

inline void expectNear(cplx got, cplx want, const std::string& what) {
  double scale = std::max(1.0, std::abs(want));
  EXPECT_NEAR(got.real(), want.real(), 1e-12 * scale) << what;
  EXPECT_NEAR(got.imag(), want.imag(), 1e-12 * scale) << what;
}

inline void expectValues(const tevo::vector& v, std::initializer_list<cplx> want, const std::string& what) {
  ASSERT_EQ(v.getSize(), (int)want.size()) << what;
  int i = 0;
  for (cplx z : want) {
    expectNear(v.get(i), z, what + " [" + std::to_string(i) + "]");
    i++;
  }
}

} // namespace fnvec_test

#endif
