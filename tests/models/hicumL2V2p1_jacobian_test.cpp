// The finite-difference harness on the HICUM level 2 v2.1 transistor: every Jacobian it stamps
// (DC, harmonic balance, transient charges) against differences of its own currents and charges
// at random forward-active bias points, every node off ground and the thermal node risen, with
// the hole-charge iteration running (high injection) and not running (low injection), over
// parameter sets that reach each lateral case, punch-through, emitter storage, tunnelling,
// avalanche without qavl and the charge of the base resistance. Bias points keep each junction
// clear of the diode floor at -14 VT and V(bi, ci) clear of 0, where the avalanche current
// starts; the base-emitter saturation current holds the crowding factor on one branch per
// regime.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p1.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p1;

// every branch carrying something
std::vector<prop> busy() {
  return {{"fdqr0", 0.5}, {"ibeis", 1e-17}, {"rth", 300},  {"cth", 1e-11},  {"tef0", 2e-13},
          {"fcrbi", 0.3}, {"itss", 1e-17},  {"tsf", 1e-9}, {"iscs", 1e-16}, {"zetarbi", 0.3},
          {"ceox", 1e-15}, {"ich", 5e-3},   {"Temp", 40}};
}

drawer transistorBias(double lo, double hi, double tmax) {
  return hicumL2::transistorBias<M>(lo, hi, tmax);
}
using hicumL2::regime;

TEST(HicumL2V2p1Jacobians, HighAndLowInjection) {
  struct row {
    const char* what;
    std::vector<prop> given;
  } rows[] = {
      {"defaults", {}},
      {"spreading, latb <= 0.01", {{"latb", 0.008}, {"latl", 0.002}}},
      {"spreading along the length", {{"latb", 0.5}, {"latl", 3}}},
      {"no spreading", {{"latb", 0}, {"latl", 0}}},
      {"punch-through", {{"vptci", 8}, {"vptcx", 6}, {"vpts", 10}}},
      {"tunnelling and peripheral charge", {{"ibets", 1e-14}, {"cjep0", 2e-15}}},
      {"avalanche without qavl", {{"qavl", 0}}},
  };
  for (const row& r : rows) {
    std::vector<prop> given = busy();
    given.insert(given.end(), r.given.begin(), r.given.end());
    auto m = make<M>(given);
    m->initDC();
    {
      SCOPED_TRACE(std::string(r.what) + ", high injection");
      checkDerivatives(*m, regime(*m, transistorBias(0.82, 1.0, 20), true), 12);
    }
    {
      SCOPED_TRACE(std::string(r.what) + ", low injection");
      checkDerivatives(*m, regime(*m, transistorBias(0.35, 0.5, 3), false), 8);
    }
  }
  // reverse base-emitter bias: tunnelling
  std::vector<prop> given = busy();
  given.insert(given.end(), {{"ibets", 1e-14}, {"cjep0", 2e-15}});
  auto m = make<M>(given);
  m->initDC();
  SCOPED_TRACE("reverse base-emitter bias");
  checkDerivatives(*m, transistorBias(-1.0, -0.6, 10), 10);
}

} // namespace
} // namespace models_test
