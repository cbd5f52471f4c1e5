// The functions of the HICUM level 2 v2.22 transistor at their reference values: the forward
// minority charge in each lateral case and form (one table of worked values, and its transit
// times as the slopes of its charges), the zero-bias hole charge, the critical current, the
// internal base resistance at zero charge, the limited exponential and the diode floor, the
// depletion charges' capacitance as the slope of the charge, and the temperature sets and
// capacitance splits shared with the later versions.
#include <cmath>

#include <gtest/gtest.h>

#include "models/frame/dual2.h"
#include "models/hicum/hicumL2V2p22_functions.h"

namespace {

using namespace tevo::hicum;
using namespace tevo::hicum::v2p22;
using D1 = tevo::autodiff::dual<1>;
using D2 = tevo::autodiff::dual2<1>;

const double VT300 = 1.3806503e-23 / 1.602176462e-19 * 300.15;

D1 voltage(double V) {
  D1 v(V);
  v.partial[0] = 1;
  return v;
}

minorityParameters worked(double latb, double latl, double flcomp) {
  return {1.5, 0.1, 0.7, 0.8, 0.6, latb, latl, flcomp};
}

TEST(Hic2FullFunctions, ForwardMinorityCharge) {
  struct row {
    const char* what;
    double latb, latl, flcomp, QfT, TfT, Qf, Tf;
  } rows[] = {
      {"one-dimensional", 0, 0, 2.3, 1.571801e-14, 1.106849e-11, 1.957556e-14, 1.482873e-11},
      {"branch A", 3.5, 1.2, 2.3, 1.142135e-14, 6.630907e-12, 1.241447e-14, 7.432761e-12},
      {"branch A, compatibility form", 3.5, 1.2, 2.1, 1.132552e-14, 5.963652e-12, 1.241447e-14,
       7.432761e-12},
      {"branch B", 1.2, 3.5, 2.3, 1.204953e-14, 7.332721e-12, 1.346142e-14, 8.602451e-12},
      {"branch B, compatibility form", 1.2, 3.5, 0, 1.191028e-14, 7.107446e-12, 1.346142e-14,
       8.602451e-12},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    double Qbf = 0;
    forwardCharge<double> f = forwardMinorityCharge(5e-3, 4e-3, 1e-12, 3e-11, 5e-15, 1e-12, Qbf,
                                                    worked(r.latb, r.latl, r.flcomp));
    EXPECT_NEAR(3.534143e-15, Qbf, 1e-6 * 3.534143e-15);
    EXPECT_NEAR(r.QfT, f.Q_fT, 1e-6 * r.QfT);
    EXPECT_NEAR(r.TfT, f.T_fT, 1e-6 * r.TfT);
    EXPECT_NEAR(r.Qf, f.Q_f, 1e-6 * r.Qf);
    EXPECT_NEAR(r.Tf, f.T_f, 1e-6 * r.Tf);
    // the stored charge's transit time is its slope by itf at fixed ick; so is the weighted
    // one's outside the compatibility form
    D1 itf = voltage(5e-3), Qbd(0.0);
    forwardCharge<D1> d = forwardMinorityCharge(itf, D1(4e-3), D1(1e-12), D1(3e-11),
                                                1e-12 * itf, D1(1e-12), Qbd,
                                                worked(r.latb, r.latl, r.flcomp));
    EXPECT_NEAR(f.T_f, d.Q_f.partial[0], 1e-9 * f.T_f);
    if (!compatibilityForm(r.flcomp)) {
      EXPECT_NEAR(f.T_fT, d.Q_fT.partial[0], 1e-9 * f.T_fT);
    }
  }
  // latb = 0.01 takes the linear forms, whose logarithms are their arguments: a step against
  // the logarithmic forms just above it
  auto collector = [](double latb) {
    double Qbf = 0;
    return forwardMinorityCharge(5e-3, 4e-3, 1e-12, 3e-11, 5e-15, 1e-12, Qbf,
                                 worked(latb, 0.001, 2.3))
        .Q_f;
  };
  double linear = collector(0.01), logarithmic = collector(std::nextafter(0.01, 1.0));
  EXPECT_TRUE(std::isfinite(linear));
  EXPECT_GT(std::fabs(linear - logarithmic), 1e-3 * linear);
  // low current: the inputs stand and Q_bf keeps what it held
  double Qbf = 7e-16;
  forwardCharge<double> low = forwardMinorityCharge(3.9e-9, 4e-3, 1e-12, 3e-11, 3.9e-21,
                                                    1e-12, Qbf, worked(3.5, 1.2, 2.3));
  EXPECT_EQ(7e-16, Qbf);
  EXPECT_EQ(3.9e-21, low.Q_f);
  EXPECT_EQ(3.9e-21, low.Q_fT);
  EXPECT_EQ(1e-12, low.T_fT);
  // itf exactly 1e-6 ick takes the full case
  Qbf = 0;
  forwardMinorityCharge(4e-9, 4e-3, 1e-12, 3e-11, 4e-21, 1e-12, Qbf, worked(0, 0, 2.3));
  EXPECT_GT(Qbf, 0.0);
}

TEST(Hic2FullFunctions, EdgeValues) {
  // the zero-bias hole charge without junction weights, and at its floor
  EXPECT_DOUBLE_EQ(0.05 * 2e-14 * (1 + (19 + std::sqrt(361 + 1.921812)) / 2),
                   zeroBiasHoleCharge(2e-14, 0, -1e-15, 0, -3e-15));
  EXPECT_NEAR(1.00126 * 2e-14, zeroBiasHoleCharge(2e-14, 0, 0.0, 0, 0.0), 1e-5 * 2e-14);
  EXPECT_NEAR(1.6931 * 1e-15, zeroBiasHoleCharge(2e-14, 1, -1.9e-14, 0, 0.0), 1e-4 * 1e-15);
  // the critical current at V(ci, ei) = vces: vceff = 1.3547 VT, the factor 1.0158... at vpt 0
  double vceff = VT300 * (1 + (-1 + std::sqrt(2.921812)) / 2);
  EXPECT_NEAR(1.3547 * VT300, vceff, 1e-4 * VT300);
  double ick = criticalCurrent(0.1, 0.1, VT300, 0.5, 1 / 150.0, 0.0);
  EXPECT_DOUBLE_EQ(vceff / 150 / std::sqrt(1 + (vceff / 0.5) * (vceff / 0.5)) * 1.015811388300842,
                   ick);
  // the internal base resistance at zero charge and without crowding
  EXPECT_DOUBLE_EQ(0.9975124224178054 * 30,
                   internalBaseResistance(30.0, 2e-14, 0.0, 0.0, 0.0, 0.0, VT300,
                                          {0.0, 0.6557, 1.0}));
  // the peripheral factor below Qjei = 0 as well the ratio, (-1 + 0.04) / (-1 + 0.1) = 16 / 15
  EXPECT_DOUBLE_EQ(16.0 / 15 *
                       internalBaseResistance(30.0, 2e-14, -1e-15, 0.0, 1e-16, 0.0, VT300,
                                              {0.0, 0.6557, 1.0}),
                   internalBaseResistance(30.0, 2e-14, -1e-15, 0.0, 1e-16, 0.0, VT300,
                                          {0.0, 0.6557, 0.4}));
  // limexp: linear from 80 on, with no curvature there
  EXPECT_EQ(21 * std::exp(80.0), tevo::autodiff::limexp(100.0));
  D2 x = tevo::autodiff::variable2<1>(100.0, 0);
  D2 l = limexp(x);
  EXPECT_EQ(std::exp(80.0), l.partial[0]);
  EXPECT_EQ(0.0, l.second[0][0]);
  D2 below = limexp(tevo::autodiff::variable2<1>(79.0, 0));
  EXPECT_EQ(std::exp(79.0), below.second[0][0]);
  // the diode floor: -IS_t with no slope from x = -14 on, IS_t (exp(x) - 1) just above
  D1 VT(VT300);
  D1 at = diodeCurrent(1e-16, D1(2e-16), 1.0, voltage(-14 * VT300), VT);
  EXPECT_EQ(-2e-16, at.value);
  EXPECT_EQ(0.0, at.partial[0]);
  D1 above = diodeCurrent(1e-16, D1(2e-16), 1.0, voltage(-13.999 * VT300), VT);
  EXPECT_GT(above.partial[0], 0.0);
  EXPECT_EQ(0.0, diodeCurrent(0.0, D1(2e-16), 1.0, voltage(0.5), VT).value);
}

// The depletion charges' capacitance is the slope of the charge, here with its own slope.
TEST(Hic2FullFunctions, DepletionCharges) {
  using tevo::autodiff::variable2;
  struct row {
    const char* what;
    double vpt, V;
  } rows[] = {{"hyperbolic, reverse", 100, -2}, {"hyperbolic, forward", 100, 0.6},
              {"punch-through, reverse", 8, -9}, {"punch-through, forward", 8, 0.5}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto Q = [&](double V) {
      return depletionChargeByVpt(1e-14, 0.7, 0.4, r.vpt, V, VT300);
    };
    D2 q = depletionChargeByVpt(D2(1e-14), D2(0.7), 0.4, r.vpt, variable2<1>(r.V, 0), D2(VT300));
    double h = 1e-5;
    EXPECT_DOUBLE_EQ(Q(r.V), q.value);
    EXPECT_NEAR((Q(r.V + h) - Q(r.V - h)) / (2 * h), q.partial[0], 1e-7 * q.partial[0]);
    EXPECT_NEAR((Q(r.V + h) - 2 * Q(r.V) + Q(r.V - h)) / (h * h), q.second[0][0],
                1e-3 * std::fabs(q.second[0][0]) + 1e-12);
  }
  EXPECT_EQ(0.0, depletionChargeByVpt(0.0, 0.7, 0.4, 8, -1.0, VT300));
  // grading exponent 1: the limit of the charge
  EXPECT_NEAR(depletionChargeAj(1e-14, 0.9, 1 - 1e-9, 2.5, -1.0, VT300),
              depletionChargeAj(1e-14, 0.9, 1.0, 2.5, -1.0, VT300), 1e-22);
}

TEST(Hic2FullFunctions, TemperatureSetsAndSplits) {
  temperatureSetParameters p{};
  p.ibeis = 1e-18;
  p.mbei = 1;
  p.mcf = 1;
  p.ireis = p.ibeps = p.ireps = p.ibcis = p.ibcxs = p.itss = p.iscs = 1e-16;
  p.mrei = p.mbep = p.mrep = p.mbci = p.mbcx = p.msf = p.msc = 2;
  p.qp0 = 2e-14;
  p.zei = 0.5;
  p.vdei = 0.9;
  p.vlim = 0.2;
  p.tef0 = 1e-12;
  p.zetabet = 3.5;
  p.zetact = 3;
  p.vgb = p.vge = p.vgc = p.vgs = 1.17;
  p.mg = 3;
  // at Tnom both forms give back the parameters, but the compatibility form's tef0 and vlim
  for (double flcomp : {0.0, 2.1, 2.2, 2.3}) {
    p.flcomp = flcomp;
    temperatureSet<double> s = scaledByFlcomp(p, VT300, 1.0, 0.0, 0.0, 0.9);
    EXPECT_EQ(1e-18, s.ibeis) << flcomp;
    EXPECT_EQ(2e-14, s.qp0) << flcomp;
    if (compatibilityForm(flcomp)) {
      EXPECT_DOUBLE_EQ(1e-12 / ((1 + std::sqrt(1.01)) * 0.5), s.tef0) << flcomp;
      EXPECT_DOUBLE_EQ(VT300 + VT300 * std::log(std::exp((0.2 - VT300) / VT300) + 1), s.vlim);
    } else {
      EXPECT_EQ(1e-12, s.tef0) << flcomp;
      EXPECT_EQ(0.2, s.vlim) << flcomp;
    }
  }
  // away from Tnom: the zetabet exponent against the band gap with mcf
  p.flcomp = 2.3;
  double r = 350.0 / 300.15, VT = VT300 * r;
  EXPECT_DOUBLE_EQ(1e-18 * std::exp(3.5 * std::log(r) + 1.17 / VT * (r - 1)),
                   scaledByFlcomp(p, VT, r, std::log(r), 50.0 - 0.15, 0.85).ibeis);
  p.flcomp = 2.1;
  EXPECT_DOUBLE_EQ(1e-18 * std::exp((3 * VT * std::log(r) + 1.17 * (r - 1)) / VT),
                   scaledByFlcomp(p, VT, r, std::log(r), 50.0 - 0.15, 0.85).ibeis);

  struct row {
    double fbcpar, cjcx0, cbcpar, cbcpar1, cbcpar2, cjcx01, cjcx02;
  } rows[] = {
      {0, 2e-15, 0, 0, 0, 2e-15, 0},
      {1, 2e-15, 1e-15, 0, 1e-15, 0, 2e-15},
      {0.25, 2e-15, 1e-15, 1e-15, 0, 1.25e-15, 0.75e-15},
      {0.8, 2e-15, 1e-15, 0.6e-15, 0.4e-15, 0, 2e-15},
  };
  for (const row& w : rows) {
    baseCollectorSplit s = splitBaseCollector(w.fbcpar, w.cjcx0, w.cbcpar);
    EXPECT_DOUBLE_EQ(w.cbcpar1, s.cbcpar1) << w.fbcpar;
    EXPECT_DOUBLE_EQ(w.cbcpar2, s.cbcpar2) << w.fbcpar;
    EXPECT_NEAR(w.cjcx01, s.cjcx01, 1e-30) << w.fbcpar;
    EXPECT_NEAR(w.cjcx02, s.cjcx02, 1e-30) << w.fbcpar;
  }
  baseEmitterSplit e = splitBaseEmitter(0.3, 1e-15);
  EXPECT_DOUBLE_EQ(0.3e-15, e.cbepar1);
  EXPECT_DOUBLE_EQ(0.7e-15, e.cbepar2);
}

} // namespace
