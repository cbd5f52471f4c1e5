// The functions of the HICUM level 2 v2.24 transistor at their reference values: one table of
// values (the zero-bias hole charge, the junction's smoothing at vf, the base resistance at zero
// charges and at a reverse V(bi, ei), the diode beyond the linear limit, the temperature clamp
// and tef0 at Tnom), the junction charges with their closed capacitances, and the forward
// minority charge, whose transit times are the slopes of its charges by itf except in the two
// places where v2.24 keeps a slope of its own.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "models/hicum/hicumL2V2p24.h"
#include "models/hicum/hicumL2V2p24_functions.h"
#include "models_support.h"

namespace {

using namespace tevo::hicum;
using namespace tevo::hicum::v2p22;
using tevo::hicumL2V2p24;
using D1 = tevo::autodiff::dual<1>;
using models_test::make;

constexpr double VT = 1.3806503e-23 * 300.15 / 1.602176462e-19;

D1 variable(double v) {
  D1 r(v);
  r.partial[0] = 1;
  return r;
}

TEST(HicumL2V2p24Functions, ReferenceValues) {
  auto m = make<hicumL2V2p24>({{"tef0", 1e-12}, {"Temp", 27}});
  m->initDC();
  auto cold = make<hicumL2V2p24>({{"Temp", -200}});
  cold->initDC();
  auto hot = make<hicumL2V2p24>({{"Temp", 400}});
  hot->initDC();
  const double qp0 = 2e-14, vd = 0.9, z = 0.5, aj = 2.5;
  const double vf = vd * (1 - std::exp(-std::log(aj) / z));
  const D1 atVf = variable(vf);
  // the internal base-emitter charge at V(bi, ei) = -0.5 V for cjei0 1e-14
  const double qjeiReverse = 1e-14 * vd / (1 - z) * (1 - std::sqrt(1 + 0.5 / vd));
  struct row {
    const char* what;
    double expected, got, rel;
  } rows[] = {
      {"Q_0 with hjei = hjci = 0", 0.05 * qp0 * (1 + (19 + std::sqrt(361 + 1.921812)) / 2),
       zeroBiasHoleCharge(qp0, 0, 5e-15, 0, 3e-15), 1e-15},
      // at V = vf the smoothing's r is 0.5: C is the mean of c0 (1 - vj/vd)^-z and aj c0
      {"r = 0.5 at V = vf",
       0.5 * std::exp(-z * std::log(1 - (vf - VT * 0.5 * std::sqrt(1.921812)) / vd)) + 0.5 * aj,
       v2p24::depletionCharge(D1(1.0), D1(vd), z, D1(aj), atVf, D1(VT)).C.value, 1e-14},
      {"fQz at zero charges, fdqr0 = 0", 10 / 1.0024937810560445,
       internalBaseResistance(10.0, qp0, 0.0, 0.0, 0.0, 0.0, VT, {0.0, 0.6557, 1.0}), 1e-15},
      // there the forward charge t0 itf is far below |qjei|: the peripheral factor is 1, not fqi
      {"rbi at V(bi, ei) = -0.5 V, fqi 0.5", 12.808935221810202,
       internalBaseResistance(10.0, qp0, qjeiReverse, 0.0, 1e-36, -1e-20, VT, {0.0, 0.6557, 0.5}),
       1e-13},
      {"diode at y = 100", 1e-16 * (21 * std::exp(80.0) - 1),
       diodeCurrent(1e-16, D1(1e-16), 1.0, D1(100 * VT), D1(VT)).value, 1e-14},
      {"diode slope at y = 100", 1e-16 * std::exp(80.0) / VT,
       diodeCurrent(1e-16, D1(1e-16), 1.0, variable(100 * VT), D1(VT)).partial[0], 1e-14},
      {"Temp -200 clamps", 173.14999999999998, cold->fixedTemperature().Tdev, 0},
      {"Temp 400 clamps", 600, hot->fixedTemperature().Tdev, 0},
      {"tef0_t at Tnom, first set", 1e-12 / (0.5 * (1 + std::sqrt(1.01))),
       m->fixedTemperature().tef0, 1e-15},
      {"c10_t at Tnom", m->values().c10, m->fixedTemperature().c10, 0},
      {"rci0_t at Tnom", m->values().rci0, m->fixedTemperature().rci0, 0},
  };
  for (const row& r : rows)
    EXPECT_NEAR(r.expected, r.got, r.rel * std::fabs(r.expected)) << r.what;
}

// Each junction form's closed capacitance against the slope of its charge: exact for the limited
// charge, close for the punch-through one; a grading of 1 takes the limit of the charge.
TEST(HicumL2V2p24Functions, JunctionCharges) {
  const D1 c0(1e-14), vd(0.7), vt(VT);
  for (double V : {-5.0, -1.0, 0.0, 0.4, 0.9}) {
    SCOPED_TRACE(V);
    const chargeAndCapacitance<D1> limited =
        v2p24::punchThroughOrLimited(c0, vd, 0.4, 100, variable(V), vt);
    EXPECT_NEAR(limited.Q.partial[0], limited.C.value, 1e-12 * limited.C.value);
    const chargeAndCapacitance<D1> pt = v2p24::punchThroughOrLimited(c0, vd, 0.4, 3, variable(V), vt);
    EXPECT_NEAR(pt.Q.partial[0], pt.C.value, 0.05 * pt.C.value);
    // below 100 the punch-through charge, from 100 on the limited one with peak 2.4
    EXPECT_EQ(pt.Q.value, depletionChargePt(c0, vd, 0.4, 3, variable(V), vt).Q.value);
    const chargeAndCapacitance<D1> one = v2p24::depletionCharge(c0, vd, 1, D1(2.4), variable(V), vt);
    const chargeAndCapacitance<D1> near =
        v2p24::depletionCharge(c0, vd, 1 - 1e-6, D1(2.4), variable(V), vt);
    EXPECT_NEAR(near.Q.value, one.Q.value, 1e-5 * std::fabs(near.Q.value));
    EXPECT_NEAR(one.Q.partial[0], one.C.value, 1e-12 * one.C.value);
  }
  // the punch-through capacitance is not the slope where the reach-through part takes over
  const chargeAndCapacitance<D1> deep = v2p24::punchThroughOrLimited(c0, vd, 0.4, 3, variable(-2.5), vt);
  EXPECT_GT(std::fabs(deep.Q.partial[0] - deep.C.value), 1e-6 * deep.C.value);
  EXPECT_EQ(0.0, v2p24::depletionCharge(D1(0.0), vd, 0.4, D1(2.4), variable(0.3), vt).C.value);
}

// gtfe, ahc, fthc, hfe, hfc
minorityParameters worked(double latb, double latl, double flcomp) {
  return {1.5, 0.1, 0.7, 0.8, 0.6, latb, latl, flcomp};
}

forwardCharge<double> chargeAt(double itf, const minorityParameters& p, double& qhcb) {
  const double ick = 4e-3, tf0 = 1e-12;
  return v2p24::forwardV2p24{}(itf, ick, 1e-12, 3e-11, tf0 * itf, tf0, qhcb, p);
}

// Tf and T_fT against the slopes of Q_f and Q_fT by itf at fixed ick and tf0. The linear form of
// spreading wider (latb <= 0.01) keeps the cube of its denominator in the slope of Tf, and the
// compatibility form of spreading wider forms the slope of T_fT with fCT in place of 2 / (latb -
// latl): there the transit times are not the slopes.
TEST(HicumL2V2p24Functions, TransitTimes) {
  struct row {
    const char* what;
    double latb, latl, flcomp;
    bool tfIsSlope, tftIsSlope;
  } rows[] = {
      {"no spreading", 0, 0, 0, true, true},
      {"wider, logarithmic", 3.5, 1.2, 2.3, true, true},
      {"wider, compatibility form", 3.5, 1.2, 0, true, false},
      {"wider, latb <= 0.01", 0.008, 0.002, 2.3, false, false},
      {"wider, latb <= 0.01, compatibility form", 0.008, 0.002, 2.1, false, false},
      {"along", 1.2, 3.5, 2.3, true, true},
      {"along, compatibility form", 1.2, 3.5, 0, true, true},
      {"along, latb <= 0.01", 0.005, 2, 0, true, true},
      {"latb 0, latl > 0", 0, 0.8, 0, true, true},
  };
  for (const row& r : rows) {
    for (double itf : {1e-3, 5e-3, 4e-2}) {
      SCOPED_TRACE(std::string(r.what) + " at itf " + std::to_string(itf));
      const minorityParameters p = worked(r.latb, r.latl, r.flcomp);
      double q = 0, q1 = 0, q2 = 0;
      const forwardCharge<double> f = chargeAt(itf, p, q);
      const double h = 1e-4 * itf;
      const forwardCharge<double> up = chargeAt(itf + h, p, q1);
      const forwardCharge<double> down = chargeAt(itf - h, p, q2);
      const double sTf = (up.Q_f - down.Q_f) / (2 * h), sTfT = (up.Q_fT - down.Q_fT) / (2 * h);
      // the own slopes differ most near ick, where the collector part grows fastest
      if (r.tfIsSlope) {
        EXPECT_NEAR(f.T_f, sTf, 2e-6 * f.T_f);
      } else if (itf == 5e-3) {
        EXPECT_GT(std::fabs(f.T_f - sTf), 1e-4 * f.T_f);
      }
      if (r.tftIsSlope) {
        EXPECT_NEAR(f.T_fT, sTfT, 2e-6 * f.T_fT);
      } else if (itf == 5e-3) {
        EXPECT_GT(std::fabs(f.T_fT - sTfT), 1e-4 * f.T_fT);
      }
    }
  }
  // below 1e-6 ick the low-current values stand and the base charge keeps what it held
  double q = 7e-20;
  const forwardCharge<double> low = chargeAt(0.999e-6 * 4e-3, worked(0, 0, 0), q);
  EXPECT_EQ(7e-20, q);
  EXPECT_EQ(1e-12, low.T_f);
  EXPECT_EQ(low.Q_f, low.Q_fT);
  chargeAt(1e-6 * 4e-3, worked(0, 0, 0), q);
  EXPECT_NE(7e-20, q);
}

} // namespace
