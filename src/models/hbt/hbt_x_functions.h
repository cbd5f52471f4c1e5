// The analog functions of the HBT_X model, written once for plain doubles and for the dual
// numbers of the frame: with a dual argument they give the value and its exact derivatives by the
// chain rule, with doubles the value alone. Arguments that are model parameters stay doubles; the
// voltage (and, for the diode, the device temperature) may be either.
//
// Temperatures: T and Tn in degrees Celsius, the thermal voltage _vt in kelvin. Voltages in volts,
// saturation current densities in A/um^2, areas in um^2, capacitances per area in F/um^2.
//
// The elementary functions are those of the dual type (dual.h): pow's partials are 0 at a base of
// exactly 0, as the depletion charge and the avalanche factor need at a zero base.
#ifndef TEVO_MODELS_HBT_X_FUNCTIONS_H
#define TEVO_MODELS_HBT_X_FUNCTIONS_H

#include <cmath>

#include "models/frame/dual.h"

namespace tevo {
namespace hbt {

using std::exp;
using std::log;
using std::pow;
using std::sqrt;
using autodiff::exp;
using autodiff::log;
using autodiff::pow;
using autodiff::sqrt;

// The thermal voltage kT/q at T kelvin, with the constants of the model's math helpers; its
// slope is the same ratio rounded to a double.
constexpr double vtSlope = 8.617342301212761e-05;  // V/K
inline double _vt(double T) { return (1.3806503e-23 * T) / 1.602176462e-19; }
template <int P> autodiff::dual<P> _vt(const autodiff::dual<P>& T) {
  return autodiff::chain(T, _vt(T.value), vtSlope);
}

// e^x, continued linearly with the slope 1e25 from ln(1e25) on.
template <class R> R HBT_X_exp_soft(const R& x) {
  double xm = log(1e25);
  if (x < xm) return exp(x);
  return (1 + x - xm) * 1e25;
}

// U smoothly limited to below 0.9 Ud: U far below, 0.9 Ud - 0.1 Ud ln 2 at U = 0.9 Ud. Each
// branch keeps its exponent at or below 0.
template <class R> R HBT_X_Vt(const R& U, double Ud) {
  double Vch = 0.1 * Ud, VF = 0.9 * Ud;
  if (U < VF) return U - Vch * log(1 + exp((U - VF) / Vch));
  return VF - Vch * log(1 + exp((VF - U) / Vch));
}

// The effective collector-emitter voltage, never below 0.025 V: 0.025 (1 + ln(1 + e^((U - Vs) /
// 0.025 - 1))), written in two branches that keep the exponent at or below 0.
template <class R> R HBT_X_Vceff(const R& U, double Vs) {
  double Vth = 0.025;
  if (U < Vs) return Vth + Vth * log(1 + exp((U - Vs) / Vth - 1));
  return (U - Vs) + Vth * log(1 + exp(1 - (U - Vs) / Vth));
}

// The critical current of current spreading at collector-emitter voltage U: collector
// resistance R, limiting voltage VL, inverse punch-through voltage g, saturation voltage Vs.
template <class R> R HBT_X_ICK(const R& U, double Rc, double VL, double g, double Vs) {
  R Vc = HBT_X_Vceff(U, Vs);
  R x = (Vc - VL) * g;
  return (Vc / Rc) * (1 / sqrt(1 + (Vc / VL) * (Vc / VL))) * (1 + (x + sqrt(x * x + 0.001)) / 2);
}

// The junction diode current at voltage U and device temperature T: saturation current density
// Js over area A, band gap Ug, ideality n, nominal temperature Tn. In reverse bias the
// temperature is softly held below 0.9 Tmax, where the saturation current has grown about 1e6
// times; a band gap of 0 or below takes the thermal voltage at 20 degrees whatever T and Tn.
template <class R>
R HBT_X_diode(const R& U, double Js, double Ug, double n, double A, const R& T, double Tn) {
  double VT0 = _vt(293.15), VTN = _vt(273.15 + Tn), lnIs = log(Js * A), lim = log(1e6);
  R Tl = T;
  if (Ug / VTN > lim && U < 0) {
    double Tmax = Ug * VTN / ((Ug - lim * VTN) * 8.61708692e-5) - 273.15;
    Tl = HBT_X_Vt(T, Tmax);
  }
  R VTJ = _vt(273.15 + Tl);
  if (Ug > 0)
    return HBT_X_exp_soft(U / (n * VTJ) + Ug / VTN - Ug / VTJ + lnIs) -
           HBT_X_exp_soft(Ug / VTN - Ug / VTJ + lnIs);
  return HBT_X_exp_soft(U / (n * VT0) + lnIs) - Js * A;
}

// The depletion charge at junction voltage U: zero-bias capacitance C0 per area, built-in
// voltage Ud, grading m, area A; integrated up to the limited voltage and continued linearly
// with the capacitance at 0.9 Ud beyond it.
template <class R> R HBT_X_charge(const R& U, double C0, double Ud, double m, double A) {
  R Vj = HBT_X_Vt(U, Ud);
  double Vj0 = HBT_X_Vt(0.0, Ud), VF = 0.9 * Ud;
  if (m == 1)
    return A * C0 *
           (Ud * (log(1 - Vj0 / Ud) - log(1 - Vj / Ud)) + (1 / (1 - VF / Ud)) * (U - Vj + Vj0));
  return A * C0 *
         ((Ud / (1 - m)) * (pow(1 - Vj0 / Ud, 1 - m) - pow(1 - Vj / Ud, 1 - m)) +
          pow(1 - VF / Ud, -m) * (U - Vj + Vj0) - Ud * (1 / (1 - m)));
}

// The avalanche multiplication factor at base-collector voltage U: breakdown voltage VB,
// exponent m, coefficient k; below -VL a straight line with the slope at -VL. B is not used.
template <class R> R HBT_X_MM(const R& U, double VB, double m, double VL, double, double k) {
  if (!(k > 0 && m > 0 && VB > 0)) return 1.0;
  if (U > 0) return 1.0;
  if (U > -VL) {
    if (m == 1) return 1 / (1 - U / (-VB));
    return 1 / (1 - pow(U / (-VB), m));
  }
  double r = VL / VB;
  if (m == 1) return 1 / (1 - r) - ((1 / VB) / ((1 - r) * (1 - r))) * (U + r * VB);
  double rm = pow(r, m);
  return 1 / (1 - rm) - ((m / VB) * pow(r, m - 1) / ((1 - rm) * (1 - rm))) * (U + r * VB);
}

} // namespace hbt
} // namespace tevo

#endif
