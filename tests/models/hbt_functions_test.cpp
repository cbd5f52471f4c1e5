// The HBT_X thermal voltage and analog functions at the points where their formulas are known in
// closed form: the continuation of the soft exponential, the limiters at their midpoints, the
// reverse-bias temperature limit of the diode, the linear continuation of the avalanche factor and
// the constant of the depletion charge; and a diode without saturation current, which carries
// nothing with zero derivatives.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "models/frame/dual.h"
#include "models/hbt/hbt_x_functions.h"
#include "models_support.h"

namespace {

using namespace tevo::hbt;
using models_test::thermalVoltage;
using d2 = tevo::autodiff::dual<2>;

d2 seeded(double x, int k) {
  d2 r(x);
  r.partial[k] = 1;
  return r;
}

// The reverse-bias temperature limit of a diode with band gap 1.3 V at Tn = 20 degrees, in
// degrees Celsius.
double tmax() {
  double VTN = thermalVoltage(293.15), lim = std::log(1e6);
  return 1.3 * VTN / ((1.3 - lim * VTN) * 8.61708692e-5) - 273.15;
}

// The largest deviation of f(T, Tn) over device and nominal temperatures (degrees Celsius)
// from its value at (20, 20).
template <class F> double spreadOverTemperatures(F f) {
  double ref = f(20, 20), worst = 0;
  for (double T : {-50.0, 25.0, 300.0})
    for (double Tn : {-100.0, 20.0, 100.0}) worst = std::max(worst, std::fabs(f(T, Tn) - ref));
  return worst;
}

TEST(HbtFunctions, ValuesInClosedForm) {
  const double xm = std::log(1e25), VL = 5 * std::pow(1 - 1e-6, 1.0 / 3);
  const double Js = 1e-20, A = 90;
  // the limited temperature far above 0.9 Tmax is 0.9 Tmax to rounding
  auto saturated = [=](double U) {
    double VTN = thermalVoltage(293.15), VTJ = thermalVoltage(273.15 + 0.9 * tmax());
    return Js * A * std::exp(1.3 / VTN - 1.3 / VTJ) * (std::exp(U / VTJ) - 1);
  };
  auto diode = [=](double U, double Js, double Ug, double T, double Tn) {
    return HBT_X_diode(seeded(U, 0), Js, Ug, 1, A, seeded(T, 1), Tn);
  };
  // value and both derivatives of a diode without saturation current
  auto empty = [=](double U, double Ug) {
    d2 I = diode(U, 0, Ug, 60, 20);
    return std::fabs(I.value) + std::fabs(I.partial[0]) + std::fabs(I.partial[1]);
  };
  const double hot = 0.9 * tmax() + 400;
  struct row {
    const char* what;
    std::function<double()> value;
    double expected, relative, absolute;
  } rows[] = {
      {"thermal voltage at 300.15 K", [] { return _vt(300.15); }, 0.025864952917090102, 1e-15, 0},
      {"its slope at 300.15 K", [] { return _vt(seeded(300.15, 0)).partial[0]; },
       8.617342301212761e-05, 0, 0},
      {"its slope at 0 K", [] { return _vt(seeded(0, 0)).partial[0]; }, 8.617342301212761e-05,
       0, 0},
      {"exp_soft at ln 1e25", [=] { return HBT_X_exp_soft(xm); }, 1e25, 1e-15, 0},
      {"exp_soft at 60, on the line", [=] { return HBT_X_exp_soft(60.0); }, (61 - xm) * 1e25,
       1e-15, 0},
      {"exp_soft below the knee", [] { return HBT_X_exp_soft(-3.0); }, std::exp(-3.0), 1e-15, 0},
      {"Vt at 0.9 Ud", [] { return HBT_X_Vt(0.9, 1); }, 0.9 - 0.1 * std::log(2.0), 1e-15, 0},
      {"Vt far below 0.9 Ud", [] { return HBT_X_Vt(-20.0, 1); }, -20.0, 1e-15, 0},
      {"Vceff far below Vs", [] { return HBT_X_Vceff(-5.0, 0); }, 0.025, 1e-15, 0},
      {"Vceff at Vs", [] { return HBT_X_Vceff(0.1, 0.1); },
       0.025 * (1 + std::log(1 + std::exp(-1.0))), 1e-15, 0},
      {"Vceff far above Vs", [] { return HBT_X_Vceff(1.0, 0.1); }, 0.9, 1e-15, 0},
      {"MM at -VL", [=] { return HBT_X_MM(-VL, 5, 3, VL, 100, 1); }, 1e6, 1e-6, 0},
      {"MM at -5, on the line", [=] { return HBT_X_MM(-5.0, 5, 3, VL, 100, 1); }, 1.9999997e6,
       1e-7, 0},
      {"MM in forward bias", [=] { return HBT_X_MM(0.3, 5, 3, VL, 100, 1); }, 1, 0, 0},
      {"MM without avalanche coefficient", [=] { return HBT_X_MM(-4.0, 5, 3, VL, 100, 0); }, 1,
       0, 0},
      {"charge at 0", [] { return HBT_X_charge(0.0, 2e-15, 1.3, 0.4, 90); },
       -90 * 2e-15 * 1.3 / (1 - 0.4), 1e-14, 0},
      {"charge at 0, grading 1", [] { return HBT_X_charge(0.0, 2e-15, 1.3, 1, 90); }, 0, 0, 0},
      {"diode without saturation current, reverse", [=] { return empty(-0.7, 1.3); }, 0, 0, 0},
      {"diode without saturation current, at 0", [=] { return empty(0, 1.3); }, 0, 0, 0},
      {"diode without saturation current, band gap 0", [=] { return empty(0.8, 0); }, 0, 0, 0},
      {"Tmax of Ug 1.3 V at Tn 20", [] { return tmax(); }, 127.594, 1e-5, 0},
      {"reverse diode far above 0.9 Tmax", [=] { return diode(-0.5, Js, 1.3, hot, 20).value; },
       saturated(-0.5), 1e-9, 0},
      {"reverse diode 200 K hotter, relative", [=] {
         return diode(-0.5, Js, 1.3, hot + 200, 20).value / diode(-0.5, Js, 1.3, hot, 20).value;
       }, 1, 1e-9, 0},
      {"its relative slope in T", [=] {
         d2 I = diode(-0.5, Js, 1.3, hot, 20);
         return I.partial[1] / I.value;
       }, 0, 0, 1e-9},
      {"diode with Ug <= 0 at 20 degrees", [=] { return diode(0.6, Js, 0, 150, 80).value; },
       std::exp(0.6 / thermalVoltage(293.15) + std::log(Js * A)) - Js * A, 1e-14, 0},
      {"Ug = 0 over T and Tn",
       [=] { return spreadOverTemperatures([=](double T, double Tn) {
           return diode(0.5, Js, 0, T, Tn).value; }); }, 0, 0, 0},
      {"Ug = -1 over T and Tn", [=] { return spreadOverTemperatures([=](double T, double Tn) {
           return diode(0.5, Js, -1, T, Tn).value; }); }, 0, 0, 0},
      {"Ug = -1, slope in T", [=] { return diode(0.5, Js, -1, 150, 80).partial[1]; }, 0, 0, 0},
  };
  for (const row& r : rows) {
    double v = r.value();
    EXPECT_NEAR(r.expected, v, r.relative * std::fabs(r.expected) + r.absolute) << r.what;
  }
}

} // namespace
