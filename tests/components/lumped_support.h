// Helpers for the lumped-component tests: a component with the defaults of its definition record
// and given properties, placed on named nodes; nets built in code around the DC and AC analyses
// (reusing the solver tests' bench); and the complex comparison at the house tolerance.
#ifndef TEVO_TEST_LUMPED_SUPPORT_H
#define TEVO_TEST_LUMPED_SUPPORT_H

#include <cmath>
#include <complex>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <vector>

#include "dcac_bench.h"
#include "circuit/circuit.h"
#include "circuit/module.h"

namespace lumped_test {

using complex = std::complex<double>;
using prop = std::pair<const char*, double>;

const double two_pi = 6.283185307179586;

// A fresh C with the given values, every other property of its record at its default, a name
// and two nodes.
template <class C>
C* make(const std::string& name, const std::string& a, const std::string& b,
        const std::vector<prop>& props = {}) {
  C* c = new C();
  for (const prop& p : props) c->addProperty(p.first, p.second);  // given, as from a netlist
  dcac_test::applyDefaults(*c, C::definition());
  c->setName(name);
  c->setNode(0, a);
  c->setNode(1, b);
  return c;
}

inline void expectNearC(complex expected, complex actual, const std::string& what,
                        double floor = 1e-15) {
  EXPECT_NEAR(0.0, std::abs(actual - expected), std::abs(expected) * 1e-12 + floor) << what;
}

// The 2 x 2 pattern (a, b; b, a) of a symmetric two-terminal matrix read through get.
template <class Get>
void expectPattern(Get get, complex diag, complex off, const std::string& what) {
  expectNearC(diag, get(0, 0), what + " (0,0)");
  expectNearC(diag, get(1, 1), what + " (1,1)");
  expectNearC(off, get(0, 1), what + " (0,1)");
  expectNearC(off, get(1, 0), what + " (1,0)");
}

} // namespace lumped_test

#endif
