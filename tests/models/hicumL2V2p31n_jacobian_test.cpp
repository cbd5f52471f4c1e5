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

#include "models/hicum/hicumL2V2p31n.h"
#include "hicum_support.h"
#include "models_support.h"

namespace models_test {
namespace {

using M = tevo::hicumL2V2p31n;

// every branch carrying something, the charge of rbi loaded, the delay network on
std::vector<prop> busy() {
  return hicumL2::busy({
      {"flnqs", 1}, {"alit", 0.4}, {"alqf", 0.3}, {"flcono", 1}, {"ahjei", 1.5}, {"rhjei", 0.7},
      {"hjei", 0.8}, {"dvgbe", 0.05}, {"zetahjei", 0.5}, {"zetavgbe", 0.8}, {"hf0", 1.3},
      {"icbar", 1e-3}, {"vcbar", 0.05}, {"acbar", 0.02}, {"delck", 2.5}, {"zetarth", 0.3},
      {"alrth", 2e-3}, {"kfre", 1e-12}});
}

// The delay nodes at the scale of what they follow (amperes of itf, coulombs of qdf): their
// rows divide by Tf, which steps a little where the minority charge leaves its low-current form.
drawer transistorBias(double lo, double hi, double tmax) {
  drawer draw = hicumL2::transistorBias<M>(lo, hi, tmax);
  return [draw](std::mt19937& gen) {
    values v = draw(gen);
    v[M::xf1] *= 1e-2;
    v[M::xf2] *= 1e-2;
    v[M::xf] *= 1e-13;
    return v;
  };
}

TEST(HicumL2V2p31nJacobians, HighAndLowInjection) {
  const std::vector<hicumL2::jacobianRow> rows = {
      {"one-dimensional", {}},
      {"without the delay network", {{"flnqs", 0}}},
      {"spreading wider, logarithmic", {{"latb", 3.5}, {"latl", 1.2}, {"flcomp", 2.3}}},
      {"spreading wider, compatibility form", {{"latb", 3.5}, {"latl", 1.2}}},
      {"spreading wider, latb <= 0.01", {{"latb", 0.008}, {"latl", 0.002}}, 2e-5},
      {"spreading along, compatibility form", {{"latb", 1.2}, {"latl", 3.5}, {"flcomp", 2.1}}},
      {"spreading along, latb <= 0.01", {{"latb", 0.005}, {"latl", 2}, {"flcomp", 2.3}}},
      {"punch-through and avalanche without qavl",
       {{"vptci", 8}, {"vptcx", 6}, {"vpts", 10}, {"qavl", 0}}},
      {"second power form, zetabet temperature set", {{"flsh", 2}, {"flcomp", 2.3}}},
      {"second power form, first temperature set", {{"flsh", 2}}},
      {"no self-heating", {{"flsh", 0}}},
      {"no self-heating, no delay network", {{"flsh", 0}, {"flnqs", 0}}},
      {"without the correlation network", {{"flcono", 0}}},
      {"without weight, barrier and hf0", {{"ahjei", 0}, {"icbar", 0}, {"hf0", 1}}},
  };
  hicumL2::checkJacobians<M>(busy(), rows, transistorBias);
}

} // namespace
} // namespace models_test
