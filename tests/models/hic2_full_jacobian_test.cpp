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

// every branch carrying something, the charge of rbi loaded
std::vector<prop> busy() {
  return {{"rbi0", 20},    {"fcrbi", 0.4},   {"fdqr0", 0.3}, {"rbx", 5},     {"re", 1.5},
          {"rcx", 8},      {"rsu", 50},      {"csu", 1e-15}, {"flsh", 1},    {"rth", 300},
          {"cth", 1e-11},  {"t0", 2e-12},    {"tef0", 2e-13}, {"thcs", 3e-11}, {"fthc", 0.6},
          {"tr", 1e-10},   {"ich", 5e-2},    {"favl", 2},    {"qavl", 2e-14}, {"tbhrec", 1e-9},
          {"cjei0", 2e-14}, {"cjci0", 5e-15}, {"cjep0", 4e-15}, {"cjcx0", 6e-15}, {"cjs0", 3e-15},
          {"ibeps", 1e-19}, {"ireis", 1e-15}, {"ireps", 1e-15}, {"ibcxs", 1e-17}, {"itss", 1e-17},
          {"tsf", 1e-9},    {"iscs", 1e-16},  {"fbcpar", 0.3}, {"cbcpar", 2e-15}, {"cbepar", 3e-15},
          {"fbepar", 0.6},  {"zetarbi", 0.3}, {"zetarcx", 0.5}, {"zetare", 0.4},  {"dt0h", 1e-13},
          {"tbvl", 1e-13},  {"c10", 3e-30},   {"qp0", 2e-14},  {"Temp", 40}};
}

drawer transistorBias(double lo, double hi, double tmax) {
  return hicumL2::transistorBias<M>(lo, hi, tmax);
}

TEST(Hic2FullJacobians, HighAndLowInjection) {
  const std::vector<hicumL2::jacobianRow> rows = {
      {"one-dimensional", {}},
      {"spreading wider, logarithmic", {{"latb", 3.5}, {"latl", 1.2}, {"flcomp", 2.3}}},
      {"spreading wider, compatibility form", {{"latb", 3.5}, {"latl", 1.2}}},
      // the collector factor is a small difference of terms 2 / (latb - latl) larger: the
      // difference quotients carry its rounding
      {"spreading wider, latb <= 0.01", {{"latb", 0.008}, {"latl", 0.002}, {"flcomp", 2.3}},
       2e-5},
      {"spreading along, compatibility form", {{"latb", 1.2}, {"latl", 3.5}, {"flcomp", 2.1}}},
      {"spreading along, latb <= 0.01", {{"latb", 0.005}, {"latl", 2}, {"flcomp", 2.3}}},
      {"punch-through and avalanche without qavl",
       {{"vptci", 8}, {"vptcx", 6}, {"vpts", 10}, {"qavl", 0}}},
      {"second power form, zetabet temperature set", {{"flsh", 2}, {"flcomp", 2.3}}},
  };
  hicumL2::checkJacobians<M>(busy(), rows, transistorBias, {10, 6, 8});
}

} // namespace
} // namespace models_test
