// Helpers for the tests of the RF biasing parts, noise sources, switches and internal circuits:
// nodes beyond the first two, a list property built in code, and whole-matrix comparisons.
#ifndef TEVO_TEST_RFPARTS_SUPPORT_H
#define TEVO_TEST_RFPARTS_SUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "equations/equation.h"
#include "lumped_support.h"
#include "data/variable.h"
#include "data/vector.h"

namespace rfparts_test {

using lumped_test::complex;
const double kB = 1.380650524e-23, T0 = 290;

// Names terminals 2, 3, ... of c after its first two.
template <class C> C* nodes(C* c, std::initializer_list<const char*> more) {
  int p = 2;
  for (const char* n : more) c->setNode(p++, n);
  return c;
}

// A list value as the netlist gives it: a variable holding a constant vector.
class listValue {
public:
  explicit listValue(std::initializer_list<double> values) : value(tevo::eqn::TAG_VECTOR) {
    value.value.v = new tevo::vector((int)values.size());
    int i = 0;
    for (double x : values) value.value.v->set(x, i++);
    var.setConstant(&value);
  }
  tevo::variable* get() { return &var; }

private:
  tevo::eqn::constant value;
  tevo::variable var;
};

// Every entry of an n x n matrix read through get against a table of real values.
template <class Get>
void expectMatrix(Get get, const std::vector<std::vector<double>>& expected,
                  const std::string& what, double floor = 1e-15) {
  for (size_t r = 0; r < expected.size(); r++)
    for (size_t c = 0; c < expected[r].size(); c++)
      lumped_test::expectNearC(expected[r][c], get((int)r, (int)c),
                               what + " (" + std::to_string(r) + "," + std::to_string(c) + ")",
                               floor);
}

} // namespace rfparts_test

#endif
