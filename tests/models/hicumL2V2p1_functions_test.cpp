// The functions of the HICUM level 2 models at their reference values: the depletion charges
// with and without punch-through (the punch-through capacitance is not dQ/dV), the critical
// current, the avalanche factor on both branches, the tunnelling current, the internal base
// resistance with crowding and its peripheral factor, the high-current minority charge in each
// lateral case, and the hole-charge iteration against the equation it solves.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p1_functions.h"

namespace {

using namespace tevo::hicum;
using namespace tevo::hicum::v2p1;
using D1 = tevo::autodiff::dual<1>;

const double VT300 = 8.617343326041431e-5 * 300.15;

// V as a dual with slope 1.
D1 voltage(double V) {
  D1 v(V);
  v.partial[0] = 1;
  return v;
}

TEST(HicumL2Functions, DepletionCharges) {
  struct row {
    const char* what;
    bool punch;
    double vd, z, ajOrVpt, V, Q, C;
  } rows[] = {
      {"limited, reverse", false, 0.9956, 0.4, 2.5, -2, -1.55413e-14, 6.43636e-15},
      {"limited, forward", false, 0.9956, 0.4, 2.5, 0.5, 5.67487e-15, 1.32185e-14},
      {"limited, beyond vf", false, 0.9956, 0.4, 2.5, 1.5, 2.75242e-14, 2.5e-14},
      {"limited at 2.4", false, 0.7, 0.38, 2.4, -20, -8.08919e-14, 2.76101e-15},
      {"punch-through", true, 0.7, 0.38, 10, -20, -8.49036e-14, 3.39720e-15},
      {"punch-through, -5 V", true, 0.7, 0.38, 10, -5, -3.01359e-14, 4.50167e-15},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    D1 c0(1e-14), vd(r.vd), VT(VT300), V = voltage(r.V);
    chargeAndCapacitance<D1> q = r.punch ? depletionChargePt(c0, vd, r.z, r.ajOrVpt, V, VT)
                                         : depletionCharge(c0, vd, r.z, r.ajOrVpt, V, VT);
    EXPECT_NEAR(r.Q, q.Q.value, 1e-5 * std::fabs(r.Q));
    EXPECT_NEAR(r.C, q.C.value, 1e-5 * r.C);
    // the limited charge's capacitance is its slope; the punch-through one's only close to it
    if (!r.punch) {
      EXPECT_NEAR(q.C.value, q.Q.partial[0], 1e-12 * q.C.value);
    }
  }
  D1 c0(1e-14), vd(0.7), VT(VT300);
  EXPECT_NEAR(4.50067e-15, depletionChargePt(c0, vd, 0.38, 10, voltage(-5), VT).Q.partial[0],
              1e-5 * 4.5e-15);

  // deep reverse: the unlimited charge and capacitance exactly
  double V = -40;
  chargeAndCapacitance<double> deep = depletionCharge(1e-14, 0.9956, 0.4, 2.5, V, VT300);
  EXPECT_DOUBLE_EQ(1e-14 * 0.9956 * (1 - std::pow(1 - V / 0.9956, 0.6)) / 0.6, deep.Q);
  EXPECT_DOUBLE_EQ(1e-14 * std::pow(1 - V / 0.9956, -0.4), deep.C);

  // no capacitance, no charge; vpt 100 leaves punch-through off
  chargeAndCapacitance<double> none = junctionCharge(0.0, 0.7, 0.38, 10, -5.0, VT300);
  EXPECT_EQ(0.0, none.Q);
  EXPECT_EQ(0.0, none.C);
  EXPECT_EQ(depletionCharge(1e-14, 0.7, 0.38, 2.4, -5.0, VT300).Q,
            junctionCharge(1e-14, 0.7, 0.38, 100, -5.0, VT300).Q);
  EXPECT_EQ(depletionChargePt(1e-14, 0.7, 0.38, 99.999, -5.0, VT300).Q,
            junctionCharge(1e-14, 0.7, 0.38, 99.999, -5.0, VT300).Q);

  // a grading exponent of 1 takes the limit of its neighbours
  for (double U : {-3.0, 0.4, 1.2}) {
    double limited = depletionCharge(1e-14, 0.9, 1.0, 2.5, U, VT300).Q;
    EXPECT_NEAR(depletionCharge(1e-14, 0.9, 1 - 1e-9, 2.5, U, VT300).Q, limited, 1e-7 * 1e-14);
    double punched = depletionChargePt(1e-14, 0.9, 1.0, 8, U, VT300).Q;
    EXPECT_NEAR(depletionChargePt(1e-14, 0.9, 1 - 1e-9, 8, U, VT300).Q, punched, 1e-7 * 1e-14);
  }
}

TEST(HicumL2Functions, SoftFloor) {
  // the floor's switch at an argument of 11, and the values of the mapping at Tnom
  double VT = VT300;
  EXPECT_EQ(0.5, softFloor(0.5, 0.5 - 11.001 * VT, VT));
  EXPECT_NEAR(0.20002455575931222, softFloor(0.2, 0.02, VT), 1e-15);
  EXPECT_NEAR(0.10143168227782598, softFloor(0.1, VT, VT), 1e-15);
  double below = softFloor(0.5, 0.5 - 10.999999 * VT, VT);
  EXPECT_NEAR(1.67e-5 * VT, below - 0.5, 0.01e-5 * VT);
}

TEST(HicumL2Functions, CriticalCurrent) {
  double grci0 = 1 / 50.4277;
  EXPECT_NEAR(1.3482480833e-2,
              criticalCurrent(1.0, 0.01, 0.025864955993113354, 0.9, grci0, 0.1), 1e-12);
  // without vpt the punch-through factor is 1 + 0.5 sqrt(0.001)
  double vceff = 0.99, ick0 = vceff * grci0 / std::sqrt(1 + (vceff / 0.9) * (vceff / 0.9));
  EXPECT_NEAR(1.0158113883008419 * ick0,
              criticalCurrent(1.0, 0.01, 0.025864955993113354, 0.9, grci0, 0.0), 1e-15);
}

TEST(HicumL2Functions, AvalancheFactor) {
  // qavl / cjci0 = 16, qavl / cjci = 2 and 12
  EXPECT_NEAR(23.0575628158, avalancheFactor(14.97, 16.0, 1.0, 8.0, 3.0), 1e-10);
  EXPECT_NEAR(162.640527774, avalancheFactor(14.97, 48.0, 3.0, 4.0, 20.0), 1e-9);
  // the branches meet at vavl = qavl / cjci0
  EXPECT_NEAR(avalancheFactor(14.97, 16.0, 1.0, 8.0, 16.0 * (1 - 1e-12)),
              avalancheFactor(14.97, 16.0, 1.0, 8.0, 16.0 * (1 + 1e-12)), 1e-9);
  // without qavl: the limit of a vanishing qavl
  EXPECT_NEAR(avalancheFactor(14.97, 1e-30, 4.5e-15, 6e-15, 1.5),
              avalancheFactor(14.97, 0.0, 4.5e-15, 6e-15, 1.5), 1e-12);
  EXPECT_TRUE(std::isfinite(avalancheFactor(14.97, 0.0, 4.5e-15, 6e-15, 1.5)));
}

TEST(HicumL2Functions, TunnellingCurrent) {
  EXPECT_NEAR(2.14845667809e-25, tunnellingCurrent(1e-12, 1.0, 0.5, 36.74, 0.8, 1.0, -1.0),
              1e-11 * 2.15e-25);
}

TEST(HicumL2Functions, InternalBaseResistance) {
  baseResistanceParameters p{200, 0.5, 0.724};
  double VT = VT300;
  EXPECT_NEAR(5.08292673000, internalBaseResistance(7.9, 5.939e-15, 1e-14, 2e-14, 1e-4, VT, p),
              1e-10);
  // crowding steps at 0.001 and 0.02; below 1e-20 of current none
  double r0 = 7.9 * 201 * 5.939e-15 / (201 * 5.939e-15 + 3e-14);  // fperi 1 with fqi 1
  baseResistanceParameters one{200, 1, 1};
  auto atCrowding = [&](double x) {
    double ijbei = x * VT / r0;
    return internalBaseResistance(7.9, 5.939e-15, 1e-14, 2e-14, ijbei, VT, one) / r0;
  };
  EXPECT_EQ(1.0, atCrowding(0.001 * (1 - 1e-9)));
  EXPECT_NEAR(0.9995, atCrowding(0.001), 1e-12);
  EXPECT_NEAR(0.99, atCrowding(0.02 * (1 - 1e-12)), 1e-9);
  EXPECT_NEAR(0.9901313648089864, atCrowding(0.02), 1e-12);
  EXPECT_NEAR(r0, internalBaseResistance(7.9, 5.939e-15, 1e-14, 2e-14, 9e-21, VT, one), 1e-12);
  // the peripheral factor (fqi 0.5): at V(bi, ei) = -0.5 V (cjei0 1e-14, vdei 0.9, zei 0.5;
  // qp0 2e-14, fdqr0 0) the junction charge outweighs qmf = t0 itf and the factor is 1, not fqi;
  // at its pole qjei = -qmf it is 1 too
  const double qjeiReverse = 1e-14 * 0.9 / 0.5 * (1 - std::sqrt(1 + 0.5 / 0.9));
  struct row {
    const char* what;
    double expected, got;
  } rows[] = {
      {"rbi at V(bi, ei) = -0.5 V", 12.86169028098801,
       internalBaseResistance(10.0, 2e-14, qjeiReverse, 1e-36, 0.0, VT, {0, 0.5, 0.724})},
      {"rbi at the pole", 7.9, internalBaseResistance(7.9, 5.939e-15, -2e-14, 2e-14, 0.0, VT, p)},
  };
  for (const row& r : rows) EXPECT_NEAR(r.expected, r.got, 1e-13 * r.expected) << r.what;
  // value and slope by qjei continuous across qjei = 0
  auto byQjei = [&](double qjei) {
    return internalBaseResistance(D1(7.9), D1(5.939e-15), voltage(qjei), D1(2e-14), D1(0.0),
                                  D1(VT), p);
  };
  const D1 justAbove = byQjei(1e-30), justBelow = byQjei(-1e-30);
  EXPECT_NEAR(justAbove.value, justBelow.value, 1e-12);
  EXPECT_NEAR(justAbove.partial[0], justBelow.partial[0], 1e-9 * std::fabs(justAbove.partial[0]));
}

TEST(HicumL2Functions, HighCurrentCharge) {
  struct row {
    double latb, latl, qmf, qmfh, taufh;
  } rows[] = {
      {10.479, 0.300012, 2.7660522185e-15, 2.7632194311e-15, 1.4843247363e-12},
      {0, 0, 2.7858062274e-15, 2.7640594027e-15, 1.4855150726e-12},
      {0.3, 0.3, 2.7791325873e-15, 2.7637376609e-15, 1.4851007268e-12},
  };
  auto at = [](double latb, double latl, double itf = 2e-3) {
    highCurrentParameters p{1, 0.8778, 0.08913, latb, latl, 1, 0.03999};
    return highCurrentCharge(itf, 1e-3, 1.28e-12, 1e-13, 4.6e-14, p);
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.latb);
    minorityCharge<double> m = at(r.latb, r.latl);
    EXPECT_NEAR(r.qmf, m.qmf, 1e-10 * r.qmf);
    EXPECT_NEAR(r.qmfh, m.qmfh, 1e-10 * r.qmfh);
    EXPECT_NEAR(r.taufh, m.taufh, 1e-10 * r.taufh);
  }
  // latb = 0 < latl is the case without spreading; 0 < latb <= latl does not depend on latl
  minorityCharge<double> none = at(0, 0), lengthOnly = at(0, 0.7);
  EXPECT_NEAR(none.qmf, lengthOnly.qmf, 1e-13 * none.qmf);
  EXPECT_NEAR(none.taufh, lengthOnly.taufh, 1e-13 * none.taufh);
  EXPECT_EQ(at(0.3, 0.3).qmf, at(0.3, 0.5).qmf);
  EXPECT_EQ(at(0.3, 0.3).taufh, at(0.3, 0.5).taufh);
  // below 1e-6 ick only tauf0 itf; at it exactly the high-current form
  minorityCharge<double> low = at(10.479, 0.300012, 1e-9 * (1 - 1e-12));
  EXPECT_EQ(1.28e-12 * (1e-9 * (1 - 1e-12)), low.qmf);
  EXPECT_EQ(low.qmf, low.qmfh);
  EXPECT_EQ(1.28e-12, low.taufh);
  EXPECT_NE(1.28e-12, at(10.479, 0.300012, 1e-9).taufh);
  // 0 < latl < latb <= 0.01: no collector part in the hole charge, but in the stored charge
  highCurrentParameters small{1, 0.8778, 0.08913, 0.01, 0.005, 0, 1};
  minorityCharge<double> s = highCurrentCharge(2e-3, 1e-3, 0.0, 0.0, 4.6e-14, small);
  highCurrentParameters noCollector{1, 0.0, 0.08913, 0.01, 0.005, 0, 1};
  minorityCharge<double> base = highCurrentCharge(2e-3, 1e-3, 0.0, 0.0, 4.6e-14, noCollector);
  EXPECT_NEAR(s.qmfh, (1 - 0.8778) / 1.0 * base.qmfh, 1e-12 * base.qmfh);
  EXPECT_GT(s.qmf, s.qmfh);
}

// The iteration's hole charge solves qp = q0 + qmfh(itf) + tr itr, its derivatives those of that
// solution (against differences of the whole routine), and a weak injection is left alone.
TEST(HicumL2Functions, HoleChargeIteration) {
  highCurrentParameters p{1, 0.8778, 0.08913, 10.479, 0.300012, 1, 0.03999};
  auto solve = [&](double i0f, double slowdown = 4.6e-14) {
    D1 f(i0f);
    f.partial[0] = i0f;
    D1 ick(1e-3), tauf0(1.28e-12), q0(6e-15), tef0(1e-13), thcs(slowdown);
    D1 r(1e-40);
    auto minority = [&](const D1& itf) {
      return highCurrentCharge(itf, ick, tauf0, tef0, thcs, p);
    };
    D1 hq = 0.5 * q0;
    D1 qpi = hq + sqrt(hq * hq + tauf0 * f + 1e-11 * r);
    return solveHoleCharge(f, r, 1e-2, 1e-11, q0, tauf0, qpi, minority);
  };
  holeChargeSolution<D1> h = solve(2e-17);
  ASSERT_TRUE(h.iterated);
  EXPECT_GE(h.passes, 1);
  EXPECT_LE(h.passes, 101);
  // the hole charge of the final currents, from itf = itf1 (1 + itf1 / ich)
  double itf1 = (-1 + std::sqrt(1 + 4e-2 * h.itf.value)) / 2e-2;
  double qp = 2e-17 / itf1;
  minorityCharge<double> m =
      highCurrentCharge(h.itf.value, 1e-3, 1.28e-12, 1e-13, 4.6e-14, p);
  EXPECT_NEAR(qp, 6e-15 + m.qmfh + 1e-11 * 1e-40 / qp, 1e-5 * qp);
  // d itf / d ln i0f against a difference, also where a slow collector puts the start far from
  // the solution and the steps are bounded
  for (double thcs : {4.6e-14, 1e-9}) {
    SCOPED_TRACE(thcs);
    double step = 1e-6;
    double fd = (solve(2e-17 * std::exp(step), thcs).itf.value -
                 solve(2e-17 * std::exp(-step), thcs).itf.value) / (2 * step);
    EXPECT_NEAR(fd, solve(2e-17, thcs).itf.partial[0], 1e-5 * std::fabs(fd));
  }
  // weak injection: the first estimate's currents
  holeChargeSolution<D1> weak = solve(1e-30);
  EXPECT_FALSE(weak.iterated);
  EXPECT_EQ(0, weak.passes);
}

} // namespace
