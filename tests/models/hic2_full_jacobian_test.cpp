// The finite-difference harness on the HICUM level 2 v2.22 transistor: every Jacobian it stamps
// (DC, harmonic balance, transient charges) against differences of its own currents and charges
// at random forward-active bias points, every node off ground, the thermal node risen and
// V(bp, bi) drawn away from 0, with the hole-charge iteration running (high injection) and not
// running (low injection). fcrbi > 0 loads the charge of the internal base resistance, whose
// capacitance is a sum of slopes of the junction and diffusion charges: its derivatives are the
// second derivatives of those charges, so the transient check covers them. Parameter sets reach
// each lateral case and form, punch-through, emitter storage, tunnelling on either junction,
// avalanche without qavl and both forms of the dissipated power. Bias points keep each junction
// clear of the diode floor at -14 VT and V(bi, ci) clear of 0, where the avalanche current
// starts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hic2_full.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hic2_full;


drawer transistorBias(double lo, double hi, double tmax) {
  return hicumL2::transistorBias<M>(lo, hi, tmax);
}

TEST(Hic2FullJacobians, HighAndLowInjection) {
  std::vector<hicumL2::jacobianRow> rows = hicumL2::level2JacobianRows();
  // the collector factor is a small difference of terms 2 / (latb - latl) larger: the
  // difference quotients carry its rounding
  rows.push_back(
      {"spreading wider, latb <= 0.01", {{"latb", 0.008}, {"latl", 0.002}, {"flcomp", 2.3}}, 2e-5});
  hicumL2::checkJacobians<M>(hicumL2::busy(), rows, transistorBias, {10, 6, 8});
}

} // namespace
} // namespace models_test
