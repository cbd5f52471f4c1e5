// A test bench for one analysis: a net built in code, an output dataset, the analysis with every
// property of its definition record at its default, and the result vectors by name.
#ifndef TEVO_TEST_DCAC_BENCH_H
#define TEVO_TEST_DCAC_BENCH_H

#include <complex>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/vector.h"

namespace dcac_test {

// Gives o every numeric and string property of the record at its default value.
inline void applyDefaults(tevo::object& o, const define_t* def) {
  for (const property_t* list : {def->required, def->optional})
    for (const property_t* p = list; p->key; p++) {
      if (p->type == PROP_STR)
        o.addProperty(p->key, p->defaultString, true);
      else if (p->type != PROP_LIST)
        o.addProperty(p->key, p->defaultNumber, true);
    }
}

template <class A> class bench {
public:
  bench() : analysis(new A("A1")) {
    applyDefaults(*analysis, A::definition());
    analysis->setNet(&subnet);
    analysis->setData(&data);
  }
  ~bench() {
    while (tevo::estack.top()) tevo::estack.pop();
  }

  template <class C> C* add(C* c) {
    subnet.insertCircuit(c);
    return c;
  }
  int run() { return analysis->solve(); }

  // The vector called name; fails the test when there is none.
  const tevo::vector& result(const std::string& name) const {
    const tevo::vector* v = data.findVariable(name);
    if (!v) ADD_FAILURE() << "no result vector " << name;
    static const tevo::vector none;
    return v ? *v : none;
  }
  std::complex<double> value(const std::string& name, int i = 0) const {
    const tevo::vector& v = result(name);
    return i < v.getSize() ? v.get(i) : std::complex<double>(NAN, NAN);
  }
  bool has(const std::string& name) const { return data.findVariable(name) != nullptr; }

  tevo::net subnet;
  tevo::dataset data;
  std::unique_ptr<A> analysis;
};

// Relative comparison at the house tolerance, with an absolute floor for values near zero.
inline void expectNear(double expected, double actual, const std::string& what,
                       double floor = 1e-15) {
  EXPECT_NEAR(expected, actual, std::abs(expected) * 1e-12 + floor) << what;
}

} // namespace dcac_test

#endif
