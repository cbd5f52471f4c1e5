// Helpers for the controlled-source and coupled-winding tests: a component on any number of
// named nodes with its record's defaults, its S matrix from the stages, and the S matrix of an
// admittance matrix for cross-checks.
#ifndef TEVO_TEST_CONTROLLED_SUPPORT_H
#define TEVO_TEST_CONTROLLED_SUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "lumped_support.h"
#include "data/matrix.h"

namespace controlled_test {

using lumped_test::complex;
using lumped_test::prop;
using lumped_test::expectNearC;
using lumped_test::two_pi;

template <class C>
C* makeN(const std::string& name, std::initializer_list<const char*> nodes,
         std::initializer_list<prop> props = {}) {
  C* c = new C();
  if (c->getSize() == 0) c->setSize((int)nodes.size());
  for (const prop& p : props) c->addProperty(p.first, p.second);
  dcac_test::applyDefaults(*c, C::definition());
  c->setName(name);
  int i = 0;
  for (const char* n : nodes) c->setNode(i++, n);
  return c;
}

inline tevo::matrix sparams(tevo::circuit& c, double f) {
  c.initSP();
  c.calcSP(f);
  return c.getMatrixS();
}

inline void expectMatrix(const tevo::matrix& expected, const tevo::matrix& actual,
                         const std::string& what, double floor = 1e-14) {
  ASSERT_EQ(expected.getRows(), actual.getRows()) << what;
  for (int r = 0; r < expected.getRows(); r++)
    for (int k = 0; k < expected.getCols(); k++)
      expectNearC(expected(r, k), actual(r, k),
                  what + " (" + std::to_string(r) + "," + std::to_string(k) + ")", floor);
}

inline tevo::matrix fromRows(const std::vector<std::vector<complex>>& rows) {
  tevo::matrix m((int)rows.size());
  for (std::size_t r = 0; r < rows.size(); r++)
    for (std::size_t k = 0; k < rows[r].size(); k++) m.set((int)r, (int)k, rows[r][k]);
  return m;
}

} // namespace controlled_test

#endif
