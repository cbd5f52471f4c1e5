// The functions of the HICUM level 2 v2.31n transistor at their reference values: one table of
// values (the low-injection hole charge, the effective collector-emitter voltage, the base
// resistance at zero and at cancelled charges, the limited exponential), the temperature mapping
// (its clamps, the forms that flcomp selects, the same values with and without self-heating at
// V(t) = 0), and the forward minority charge, whose transit times are the slopes of its charges
// by itf with spreading and the barrier charge.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p31n.h"
#include "models/hicum/hicumL2V2p31n_functions.h"
#include "models_support.h"

namespace {

using namespace tevo::hicum;
using tevo::hicumL2V2p31n;
using D1 = tevo::autodiff::dual<1>;
using models_test::make;
using models_test::prop;

constexpr double VT = 1.3806503e-23 * 300.15 / 1.602176462e-19;

TEST(HicumL2V2p31nFunctions, ReferenceValues) {
  const double qp0 = 2e-14, rbi0 = 10;
  const v2p22::baseResistanceParameters zero{0.0, 0.6557, 1.0};
  struct row {
    const char* what;
    double expected, got, rel;
  } rows[] = {
      {"qp0Bias at zero charges", 1.0012627 * qp0,
       v2p31n::lowInjectionHoleCharge(qp0, 1.0, 0.0, 1.0, 0.0), 1e-7},
      {"qp0Bias at q = 0", 0.0677333 * qp0,
       v2p31n::lowInjectionHoleCharge(qp0, 1.0, -qp0, 1.0, 0.0), 1e-6},
      {"vceff at V(ci, ei) = vces", 1.3546654 * VT, v2p31n::effectiveVce(0.1, 0.1, VT), 1e-7},
      {"rbi at zero charges", rbi0 / 1.0024937810560446,
       v2p22::internalBaseResistance(rbi0, qp0, 0.0, 0.0, 0.0, 0.0, VT, zero), 1e-15},
      {"rbi at fRbiMod = 0", 20 * rbi0,
       v2p22::internalBaseResistance(rbi0, qp0, -qp0, 0.0, 0.0, 0.0, VT, zero), 1e-12},
      {"limexp(81)", 2 * std::exp(80.0), tevo::autodiff::limexp(D1(81.0)).value, 1e-15},
  };
  for (const row& r : rows) EXPECT_NEAR(r.expected, r.got, r.rel * std::fabs(r.expected)) << r.what;
}

std::unique_ptr<hicumL2V2p31n> setUp(std::vector<prop> given) {
  auto m = make<hicumL2V2p31n>(given);
  m->initDC();
  return m;
}

// The device temperature under self-heating: clamped with no slope, else the rise with slope 1.
TEST(HicumL2V2p31nFunctions, TemperatureClamps) {
  auto m = setUp({{"flsh", 1}, {"rth", 100}, {"Temp", 27}});
  const struct {
    double Tdev, expected, slope;
  } rows[] = {{150, 173.14999999999998, 0}, {700, 600, 0}, {599, 599, 1}};
  for (const auto& r : rows) {
    const v2p31n::mapped<D1> x = m->temperature(27, r.Tdev - 300.15, false);
    EXPECT_NEAR(r.expected, x.base.Tdev.value, 1e-12) << r.Tdev;
    EXPECT_EQ(r.slope, x.base.Tdev.partial[0]) << r.Tdev;
    if (r.slope == 0) {
      EXPECT_EQ(0.0, x.base.VT.partial[0]);
      EXPECT_EQ(0.0, x.base.ibeis.partial[0]);
      EXPECT_EQ(0.0, x.rth.partial[0]);
      EXPECT_EQ(0.0, x.hjei.partial[0]);
    }
  }
}

// Which forms flcomp selects away from tnom: the compatibility set at exactly 0 and 2.1, the
// zetabet set otherwise, its recombination currents by mrei and tef0 unmapped, hfe and hfc mapped
// from 2.3 on (a bound: 2.5 as 2.3).
TEST(HicumL2V2p31nFunctions, FlcompForms) {
  const std::vector<prop> common = {{"Temp", 90},   {"ireis", 1e-16}, {"mrei", 1.7},
                                    {"tef0", 1e-12}, {"hfe", 0.8},     {"hfc", 0.6},
                                    {"vgb", 1.1},    {"vge", 1.05},    {"vgc", 1.12}};
  struct row {
    double flcomp;
    bool compatible, mreiForm, tef0Mapped, hfMapped;
  } rows[] = {{0, true, false, true, false},
              {2.1, true, false, true, false},
              {2.2, false, false, true, false},
              {2.3, false, true, false, true},
              {2.5, false, true, false, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.flcomp);
    std::vector<prop> given = common;
    given.push_back({"flcomp", r.flcomp});
    auto m = setUp(given);
    const v2p31n::mapped<double>& x = m->fixedTemperature();
    const double Tnom = 300.15, T = x.base.Tdev, vt = x.base.VT, lnq = std::log(T / Tnom);
    const double mg = 3 - m->values().f1vg * 1.602176462e-19 / 1.3806503e-23,
                 vgbe0 = (1.1 + 1.05) / 2;
    const double byMrei = 1e-16 * std::exp(mg / 1.7 * lnq + vgbe0 / (1.7 * vt) * (T / Tnom - 1));
    const double halved = 1e-16 * std::exp(mg * 0.5 * lnq + vgbe0 * 0.5 / vt * (T / Tnom - 1));
    if (r.compatible) {
      EXPECT_NE(byMrei, x.base.ireis);
      EXPECT_NE(halved, x.base.ireis);
    } else {
      EXPECT_NEAR(r.mreiForm ? byMrei : halved, x.base.ireis, 1e-13 * x.base.ireis);
    }
    EXPECT_EQ(r.tef0Mapped, x.base.tef0 != 1e-12);
    EXPECT_EQ(r.hfMapped, x.hfe != 0.8);
    EXPECT_EQ(r.hfMapped, x.hfc != 0.6);
    if (r.hfMapped) {
      EXPECT_NEAR(0.8 * std::exp(0.05 / vt * (T / Tnom - 1)), x.hfe, 1e-13);
    }
  }
}

// The set-up's mapping and the evaluation's at V(t) = 0 are one function: the same numbers, the
// tunnelling factors under reverse bias included.
TEST(HicumL2V2p31nFunctions, OneMappingForSetUpAndEvaluation) {
  const std::vector<prop> given = {
      {"Temp", 70},     {"ibets", 1e-14}, {"abet", 30},      {"cjep0", 4e-15}, {"cjei0", 2e-14},
      {"cjci0", 5e-15}, {"cjs0", 3e-15},  {"cjcx0", 6e-15},  {"ahjei", 1.2},   {"dvgbe", 0.05},
      {"zetahjei", 0.4}, {"zetavgbe", 0.7}, {"hf0", 1.3},   {"rth", 100},     {"zetarth", 0.3},
      {"alrth", 2e-3},  {"flcomp", 2.3},  {"zetarbi", 0.2},  {"rbi0", 10},     {"qavl", 1e-14}};
  for (double tunode : {1.0, 0.0}) {
    std::vector<prop> g = given;
    g.push_back({"tunode", tunode});
    auto m = setUp(g);
    const v2p31n::mapped<double> cold =
        v2p31n::mapTemperature<double>(m->values(), 70, 0, false, true);
    const v2p31n::mapped<D1> warm = v2p31n::mapTemperature<D1>(m->values(), 70, 0, true, true);
    const v2p31n::mapped<D1> fixed = v2p31n::withoutSlopes(cold);
    // every value of the mapping as a list of duals
    auto all = [](const v2p31n::mapped<D1>& y) {
      const mappedTemperature<D1>& x = y.base;
      return std::vector<double>{
          x.Tdev.value,  x.VT.value,    x.vdei.value,  x.cjei0.value, x.ajei.value,
          x.ibeis.value, x.ireis.value, x.ibeps.value, x.ireps.value, x.ibcis.value,
          x.ibcxs.value, x.itss.value,  x.iscs.value,  x.qp0.value,   x.vlim.value,
          x.tef0.value,  x.c10.value,   x.rci0.value,  x.vces.value,  x.vdci.value,
          x.cjci0.value, x.t0.value,    x.thcs.value,  x.favl.value,  x.qavl.value,
          x.rbi0.value,  x.vdep.value,  x.cjep0.value, x.ajep.value,  x.ibets.value,
          x.abet.value,  x.vdcx.value,  x.cjcx01.value, x.cjcx02.value, x.rcx.value,
          x.rbx.value,   x.re.value,    x.tsf.value,   x.vds.value,   x.cjs0.value,
          y.hjei.value,  y.ahjei.value, y.hf0.value,   y.hfe.value,   y.hfc.value,
          y.rth.value};
    };
    EXPECT_EQ(all(fixed), all(warm)) << tunode;
    EXPECT_NE(1e-14, cold.base.ibets);
    EXPECT_EQ(1.0, warm.base.Tdev.partial[0]);
  }
}

// The forward charge at itf with the critical current and tf0 held.
struct forwardCase {
  const char* what;
  double latb, latl, flcomp, icbar;
};

v2p31n::forwardCharge<double> forwardAt(const forwardCase& c, double itf, double& qbf) {
  const v2p31n::forwardParameters p{0.5, 0.1, 0.6, c.latb, c.latl, c.flcomp, c.icbar, 0.05, 0.02};
  const v2p31n::forwardTemperature<double> t{1e-12, 3e-11, 1.3, 0.8, 0.6, VT};
  return v2p31n::forwardMinorityCharge(itf, 2e-2, 1.5e-12, qbf, t, p);
}

TEST(HicumL2V2p31nFunctions, TransitTimesAreSlopesOfTheCharges) {
  const forwardCase cases[] = {
      {"no spreading, barrier", 0, 0, 0, 5e-3},
      {"no spreading, no barrier", 0, 0, 2.3, 0},
      {"wider, logarithmic", 3.5, 1.2, 2.3, 5e-3},
      {"wider, compatibility form", 3.5, 1.2, 0, 5e-3},
      {"wider, latb <= 0.01", 0.008, 0.002, 2.3, 5e-3},
      {"along, compatibility form", 1.2, 3.5, 2.1, 5e-3},
      {"along, latb <= 0.01", 0.005, 2, 2.3, 5e-3},
      {"equal", 1.5, 1.5, 0, 5e-3},
  };
  for (const forwardCase& c : cases) {
    for (double itf : {5e-3, 1.8e-2, 2.2e-2, 6e-2}) {
      SCOPED_TRACE(std::string(c.what) + ", itf " + std::to_string(itf));
      const double h = 1e-4 * itf;  // the latb <= 0.01 forms cancel: a wider step
      double qbf = 0;
      const v2p31n::forwardCharge<double> f = forwardAt(c, itf, qbf);
      const v2p31n::forwardCharge<double> up = forwardAt(c, itf + h, qbf);
      const v2p31n::forwardCharge<double> down = forwardAt(c, itf - h, qbf);
      EXPECT_NEAR((up.qFwd - down.qFwd) / (2 * h), f.Tf, 1e-6 * f.Tf);
      EXPECT_NEAR((up.qFwdW - down.qFwdW) / (2 * h), f.tFwdW, 1e-6 * f.tFwdW);
    }
  }
}

// Kept as specified: the low-current exit without hf0, and a barrier whose excess vanishes
// (xBar at its bound) adds nothing, with no slope.
TEST(HicumL2V2p31nFunctions, LowCurrentExitAndVanishingBarrier) {
  const forwardCase plain{"", 0, 0, 0, 0};
  double qbf = 7;
  const double ick = 2e-2, below = 1e-6 * ick * (1 - 1e-9), at = 1e-6 * ick;
  const v2p31n::forwardCharge<double> lo = forwardAt(plain, below, qbf);
  EXPECT_EQ(7.0, qbf);
  EXPECT_EQ(1.5e-12 * below, lo.qFwdW);
  EXPECT_EQ(1.5e-12, lo.tFwdW);
  const v2p31n::forwardCharge<double> hi = forwardAt(plain, at, qbf);
  EXPECT_NEAR(1.3 * 1.5e-12 * at, hi.qFwdW, 1e-3 * hi.qFwdW);

  // icbar 1e-10 with ick of 20 mA: xBar bounded at -1e10, yBar 0
  const v2p31n::forwardParameters p{0.5, 0.1, 0.6, 0, 0, 0, 1e-10, 0.05, 0.02};
  const v2p31n::forwardParameters none{0.5, 0.1, 0.6, 0, 0, 0, 0, 0.05, 0.02};
  D1 itf(5e-3);
  itf.partial[0] = 1;
  D1 vBar, dvBar;
  v2p31n::barrierVoltage(itf, D1(ick), p, vBar, dvBar);
  EXPECT_EQ(0.0, vBar.value);
  EXPECT_EQ(0.0, vBar.partial[0]);
  EXPECT_EQ(0.0, dvBar.partial[0]);
  const v2p31n::forwardTemperature<D1> t{D1(1e-12), D1(3e-11), D1(1.3), D1(0.8), D1(0.6), D1(VT)};
  D1 q1(0.0), q2(0.0);
  const auto a = v2p31n::forwardMinorityCharge(itf, D1(ick), D1(1.5e-12), q1, t, p);
  const auto b = v2p31n::forwardMinorityCharge(itf, D1(ick), D1(1.5e-12), q2, t, none);
  EXPECT_EQ(b.qFwdW.value, a.qFwdW.value);
  EXPECT_EQ(b.tFwdW.partial[0], a.tFwdW.partial[0]);
  EXPECT_TRUE(std::isfinite(a.Tf.partial[0]));
}

} // namespace
