// The definition record of the frame's test model and its registration (model in
// frame_testmodel.h).
#include "frame_testmodel.h"

namespace models_test {

namespace {
// The record below takes only pointers into these two arrays, so they must live as long as it
// does.
std::array required = tevo::requiredProperties(frametest::parameters);
std::array optional = tevo::noProperties();
} // namespace

define_t frametest::cirdef = {"FrameTest", terminals, 0, 0, 1, required.data(), optional.data()};

// The order is fixed and the length is 4n + 3n^2 + n^4, 120 values at n = 3 (a, b, i).
std::vector<double> arrays(const frametest& m) {
  int n = m.getSize();
  std::vector<double> out;
  for (const double* v : {m.nodeCurrent, m.nodeCharge, m.currentProduct, m.chargeProduct})
    out.insert(out.end(), v, v + n);
  for (const tevo::modelframe::slotted* q : {&m.staticJacobian, &m.dynamicJacobian})
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++) out.push_back((*q)[i][j]);
  // The diagonal counts too: a == b holds the charge from that node to ground, as in Form 2.
  for (int a = 0; a < n; a++)
    for (int b = 0; b < n; b++) out.push_back(m.branchCharge[a][b]);
  for (int a = 0; a < n; a++)
    for (int b = 0; b < n; b++)
      for (int x = 0; x < n; x++)
        for (int y = 0; y < n; y++) out.push_back(m.capacitance(a, b, x, y));
  return out;
}

void registerWithFrameTest() {
  tevo::module::registerModules();
  // Both functions are inherited from tevo::model<frametest>; the class itself declares only the
  // record.
  tevo::module::registerModule(&frametest::definition, &frametest::create);
}

} // namespace models_test
