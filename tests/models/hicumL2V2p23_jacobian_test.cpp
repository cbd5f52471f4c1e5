// The finite-difference harness on the HICUM level 2 v2.23 transistor: every Jacobian it stamps
// (DC, harmonic balance, transient charges) against differences of its own currents and charges
// at random forward-active bias points, every node off ground, the thermal node risen, V(bp, bi)
// away from 0 and the delay and noise nodes anywhere, with the hole-charge iteration running
// (high injection) and not (low injection). fcrbi > 0 loads the charge of the internal base
// resistance, whose capacitance is a sum of slopes of the junction and diffusion charges: its
// derivatives are second derivatives of those charges, so the transient check covers them. The
// delay networks (flnqs 1) and the correlation network (alit > 0, V(n1), V(n2) not 0) carry the
// derivatives of itf, qdf, Tf and betadc. Parameter sets reach each lateral case and form,
// punch-through, avalanche without qavl, tunnelling on either junction and both power forms.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p23.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p23;

// every branch carrying something, the charge of rbi loaded, both delay networks on
std::vector<prop> busy() { return hicumL2::busy({{"flnqs", 1}, {"alit", 0.4}, {"alqf", 0.3}}); }

TEST(HicumL2V2p23Jacobians, HighAndLowInjection) {
  hicumL2::checkJacobians<M>(busy(), hicumL2::delayJacobianRows("without the delay networks"),
                             hicumL2::delayScaledBias<M>);
}

} // namespace
} // namespace models_test
