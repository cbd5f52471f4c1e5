// The functions of the HICUM level 2 v2.23 transistor at their reference values: the minority
// charge's transit times as difference quotients of its charges in every lateral case (fixed
// critical current and low-current transit time), the series forms of the spreading integrals,
// the internal depletion charge at zero bias, the zero-bias hole charge, the critical current at
// its smoothing points, the diode above the linear limit, the internal base resistance at zero
// charge and around the pole of its peripheral factor, and the temperature mapping on doubles
// and on duals by V(t).
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "models/frame/dual2.h"
#include "models/hicum/hicumL2V2p23_functions.h"
#include "models/hicum/hicumL2V2p23.h"
#include "models_support.h"

namespace {

using namespace tevo::hicum;
using namespace tevo::hicum::v2p22;
using tevo::hicumL2V2p23;
using D1 = tevo::autodiff::dual<1>;

// gtfe, ahc, fthc, hfe, hfc
minorityParameters worked(double latb, double latl, double flcomp) {
  return {1.5, 0.1, 0.7, 0.8, 0.6, latb, latl, flcomp};
}

forwardCharge<double> chargeAt(double itf, const minorityParameters& p, double& qhcb) {
  const double ick = 4e-3, tf0 = 1e-12;
  return v2p23::forwardMinorityCharge(itf, ick, 1e-12, 3e-11, tf0 * itf, tf0, qhcb, p);
}

// Tf and tft are the slopes of qdf and qft by itf at fixed ick and tf0, in every lateral case
// and at currents from just above 1e-6 ick to far beyond ick.
TEST(HicumL2V2p23Functions, TransitTimesAreSlopes) {
  struct row {
    const char* what;
    double latb, latl, flcomp;
  } rows[] = {
      {"no spreading", 0, 0, 0},
      {"wider, logarithmic", 3.5, 1.2, 2.3},
      {"wider, compatibility form", 3.5, 1.2, 0},
      {"wider, latb <= 0.01", 0.008, 0.002, 2.3},
      {"wider, latb <= 0.01, compatibility form", 0.008, 0.002, 2.1},
      {"wider, latl 0", 2.0, 0, 0},
      {"along", 1.2, 3.5, 2.3},
      {"along, compatibility form", 1.2, 3.5, 0},
      {"along, latb <= 0.01", 0.005, 2, 0},
      {"latb = latl", 1.5, 1.5, 0},
      {"latb 0, latl > 0", 0, 0.8, 0},
  };
  for (const row& r : rows) {
    for (double itf : {2e-8, 1e-3, 4e-3, 5e-3, 4e-2}) {
      SCOPED_TRACE(std::string(r.what) + " at itf " + std::to_string(itf));
      const minorityParameters p = worked(r.latb, r.latl, r.flcomp);
      double q = 0;
      const forwardCharge<double> f = chargeAt(itf, p, q);
      const double h = 1e-4 * itf;
      double q1 = 0, q2 = 0;
      const forwardCharge<double> up = chargeAt(itf + h, p, q1);
      const forwardCharge<double> down = chargeAt(itf - h, p, q2);
      EXPECT_NEAR(f.T_f, (up.Q_f - down.Q_f) / (2 * h), 2e-6 * f.T_f);
      EXPECT_NEAR(f.T_fT, (up.Q_fT - down.Q_fT) / (2 * h), 2e-6 * f.T_fT);
    }
  }
}

// flcomp 2.1 is flcomp 0; a flcomp next to it takes fcfi = fcf.
TEST(HicumL2V2p23Functions, CompatibilityForm) {
  double q = 0;
  const double at0 = chargeAt(5e-3, worked(3.5, 1.2, 0), q).Q_fT;
  EXPECT_EQ(at0, chargeAt(5e-3, worked(3.5, 1.2, 2.1), q).Q_fT);
  EXPECT_NE(at0, chargeAt(5e-3, worked(3.5, 1.2, 2.1000000001), q).Q_fT);
  // hfe = hfc = 1 outside the compatibility form: qft is qdf
  minorityParameters one = worked(3.5, 1.2, 1);
  one.hfe = one.hfc = 1;
  const forwardCharge<double> f = chargeAt(5e-3, one, q);
  EXPECT_DOUBLE_EQ(f.Q_f, f.Q_fT);
  EXPECT_DOUBLE_EQ(f.T_f, f.T_fT);
}

// The integrals at z = zb v = 1e-6 take the series; zb = 0 gives 0.
TEST(HicumL2V2p23Functions, SpreadingIntegrals) {
  double F, dF, G, dG;
  (void)G;
  v2p23::spreadIntegral(0.0, 2.0, 0.7, F, dF);
  EXPECT_EQ(0.0, F);
  EXPECT_EQ(0.0, dF);
  v2p23::spreadIntegral(1e-6, 0.5, 1.0, F, dF);
  const double z = 1e-6;
  const double a2 = 3 + z - 0.25 * z * z + 0.1 * z * z * z;
  const double a3 = 2 * z + 0.75 * z * z - 0.2 * z * z * z;
  EXPECT_NEAR((1e-6 * a2 + 0.5 * a3) / 6, F, 1e-15 * F);
  EXPECT_DOUBLE_EQ(1.5 * (1 + z) * std::log(1 + z), dF);
  // just above it the closed form, with the same slope
  v2p23::spreadIntegral(1.0001e-6, 0.5, 1.0, G, dG);
  EXPECT_NEAR(dF, dG, 1e-3 * dF);
  v2p23::transitIntegral(1e-6, 1.0, F, dF);
  EXPECT_EQ(0.5 * 1e-6, F);
  EXPECT_EQ(1e-6, dF);
}

TEST(HicumL2V2p23Functions, ReferenceValues) {
  const double VT = 25.87e-3;
  // the internal base-emitter charge at zero bias: vj a little below 0
  D1 V(0.0);
  V.partial[0] = 1;
  const D1 q = depletionChargeAj(D1(1.0), D1(0.9), 0.5, D1(2.5), V, D1(VT));
  EXPECT_NEAR(6.4e-4, q.value, 0.05e-4);
  EXPECT_NEAR(1.0006, q.partial[0], 0.00005);
  // the hole charge at zero junction charges: x = 19
  EXPECT_NEAR(1.0012626717, zeroBiasHoleCharge(1.0, 1, 0.0, 1, 0.0), 1e-10);
  // vceff at x = 0 is 1.6931471705 VT; with vpt = 0 the factor 1.0158113883 stays
  const double vces = 0.1, rci0 = 150;
  const double ick = criticalCurrent(vces + VT, vces, VT, 1e30, 1 / rci0, 0.0);
  EXPECT_NEAR(1.6931471705 * 1.0158113883, ick * rci0 / VT, 1e-9);
  // the diode's linear continuation: x = 85
  const D1 ibci = diodeCurrent(1e-16, D1(1e-16), 1.0, D1(85 * VT), D1(VT));
  EXPECT_NEAR(1e-16 * (6 * std::exp(80.0) - 1), ibci.value, 1e-12 * 1e-16 * 6 * std::exp(80.0));
  // qzn = 0: fqz = 0.05, rbi = 20 rbi0_t without crowding or conductivity modulation
  EXPECT_NEAR(20 * 7.5, internalBaseResistance(7.5, 2e-14, 0.0, 0.0, -2e-14, -1e-9, VT,
                                               {0.0, 0.6557, 1.0}),
              1e-12 * 150);
}

// The base resistance by qjei (fqi 0.5, qdf 2e-15, no crowding) around the pole of its
// peripheral factor at qjei = -qdf: value and slope continuous across qjei = 0 and at both ends
// of the bridge over the pole (1e-3 qdf on either side), the slope that of the value there, and
// at the pole itself the factor 1.
TEST(HicumL2V2p23Functions, BaseResistanceAcrossThePole) {
  const double VT = 25.87e-3, qdf = 2e-15, w = 1e-3;
  auto rbi = [&](double qjei, double fqi) {
    D1 q(qjei);
    q.partial[0] = 1;
    return internalBaseResistance(D1(7.5), D1(2e-14), q, D1(0.0), D1(qdf), D1(-1e-9), D1(VT),
                                  {0.0, 0.6557, fqi});
  };
  struct row {
    const char* what;
    double below, above;
  } rows[] = {
      {"across qjei = 0", -1e-30, 1e-30},
      {"at the bridge's lower end", -qdf * (1 + w * (1 + 1e-9)), -qdf * (1 + w * (1 - 1e-9))},
      {"at the bridge's upper end", -qdf * (1 - w * (1 - 1e-9)), -qdf * (1 - w * (1 + 1e-9))},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const D1 a = rbi(r.below, 0.5), b = rbi(r.above, 0.5);
    EXPECT_NEAR(a.value, b.value, 1e-7 * std::fabs(a.value));
    EXPECT_NEAR(a.partial[0], b.partial[0], 1e-6 * std::fabs(a.partial[0]));
  }
  // within the bridge the slope is that of the value
  const double q = -qdf * (1 - 0.4 * w), h = 1e-6 * w * qdf;
  EXPECT_NEAR((rbi(q + h, 0.5).value - rbi(q - h, 0.5).value) / (2 * h), rbi(q, 0.5).partial[0],
              1e-6 * std::fabs(rbi(q, 0.5).partial[0]));
  // at the pole: the resistance without the factor, with a finite slope
  const D1 pole = rbi(-qdf, 0.5);
  EXPECT_NEAR(rbi(-qdf, 1).value, pole.value, 1e-15 * pole.value);
  EXPECT_TRUE(std::isfinite(pole.partial[0]));
}

// The temperature mapping (on doubles at set-up, on duals by V(t) with self-heating).
TEST(HicumL2V2p23Functions, Temperature) {
  using models_test::make;
  // at Tnom the parameters come back; the first set's tef0_t is tef0 / (0.5 (1 + sqrt(1.01)))
  auto m = make<hicumL2V2p23>({{"tef0", 1e-12}, {"rbx", 5}, {"zetarbx", 0.4}, {"Temp", 27}});
  m->initDC();
  const mappedTemperature<double>& x = m->fixedTemperature();
  EXPECT_EQ(300.15, x.Tdev);
  EXPECT_EQ(m->values().ibeis, x.ibeis);
  EXPECT_EQ(m->values().ibcis, x.ibcis);
  EXPECT_EQ(m->values().c10, x.c10);
  EXPECT_EQ(m->values().rci0, x.rci0);
  EXPECT_EQ(m->values().rbx, x.rbx);
  EXPECT_NEAR(m->values().vdei, x.vdei, 1e-14);
  EXPECT_NEAR(m->values().cjei0, x.cjei0, 1e-32);
  EXPECT_NEAR(m->values().qp0, x.qp0, 1e-28);
  EXPECT_DOUBLE_EQ(1e-12 / (0.5 * (1 + std::sqrt(1.01))), x.tef0);
  // the double mapping is the dual one's value
  const mappedTemperature<D1> d = mapTemperature<D1>(m->values(), 80, 0, false, true);
  const mappedTemperature<double> e = mapTemperature<double>(m->values(), 80, 0, false, true);
  EXPECT_EQ(d.c10.value, e.c10);
  EXPECT_EQ(d.vdcx.value, e.vdcx);
  EXPECT_EQ(d.ibets.value, e.ibets);

  // -100 Celsius is not below the clamp: the slope by V(t) stays 1; 400 Celsius is clamped to
  // 600 K with no slope in any value
  auto heated = make<hicumL2V2p23>({{"flsh", 1}, {"rth", 1e-3}, {"ibets", 1e-12}});
  heated->initDC();
  const mappedTemperature<D1> cold = heated->temperature(-100, 0, true);
  EXPECT_EQ(173.14999999999998, cold.Tdev.value);
  EXPECT_EQ(1.0, cold.Tdev.partial[0]);
  const mappedTemperature<D1> hot = heated->temperature(400, 0, true);
  EXPECT_EQ(600.0, hot.Tdev.value);
  for (const D1* v : {&hot.Tdev, &hot.VT, &hot.ibeis, &hot.vdei, &hot.cjci0, &hot.c10, &hot.rbx,
                      &hot.ibets, &hot.abet, &hot.vdcx, &hot.qp0, &hot.vlim})
    EXPECT_EQ(0.0, v->partial[0]);
  // rth 0.0009: no self-heating, the mapping fixed at set-up
  auto small = make<hicumL2V2p23>({{"flsh", 1}, {"rth", 0.0009}});
  small->initDC();
  EXPECT_FALSE(small->selfHeating());
  EXPECT_EQ(0.0, small->temperature(27, 10, true).Tdev.partial[0]);
  EXPECT_TRUE(heated->selfHeating());
}

} // namespace
