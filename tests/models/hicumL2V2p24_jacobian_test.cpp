// The finite-difference harness on the HICUM level 2 v2.24 transistor: every Jacobian it stamps
// (DC, harmonic balance, transient charges) against differences of its own currents and charges
// at random forward-active bias points, every node off ground, the thermal node risen, V(bp, bi)
// away from 0 and the delay and noise nodes anywhere, with the hole-charge iteration running
// (high injection) and not (low injection). The charge of the internal base resistance (fcrbi >
// 0) is a sum of charges; the punch-through charges load their slopes, not their closed
// capacitances. The delay network (flnqs 1) and the correlation network (alit > 0, V(n1), V(n2)
// not 0) carry the derivatives of itf, qdf, Tf and betadc. Parameter sets reach each lateral
// case and form, punch-through, avalanche without qavl, tunnelling on either junction and flsh 0,
// 1 and 2.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p24.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p24;

// every branch carrying something, the charge of rbi loaded, the delay network on
std::vector<prop> busy() { return hicumL2::busy({{"flnqs", 1}, {"alit", 0.4}, {"alqf", 0.3}}); }

TEST(HicumL2V2p24Jacobians, HighAndLowInjection) {
  const std::vector<hicumL2::jacobianRow> rows = hicumL2::delayJacobianRows(
      "without the delay network",
      {{"second power form, first temperature set", {{"flsh", 2}}},
       {"no self-heating, no delay network", {{"flsh", 0}, {"flnqs", 0}}}});
  hicumL2::checkJacobians<M>(busy(), rows, hicumL2::delayScaledBias<M>);
}

} // namespace
} // namespace models_test
