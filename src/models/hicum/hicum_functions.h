// Functions shared by the HICUM transistor models: junction temperature scaling, depletion
// charges, the diode current and the junction's Newton limiting, each on any number type.
#ifndef TEVO_MODELS_HICUM_HICUM_FUNCTIONS_H
#define TEVO_MODELS_HICUM_HICUM_FUNCTIONS_H

#include <cmath>

#include "models/frame/dual.h"

namespace tevo::hicum {

using T1 = autodiff::dual<1>;
using S3 = autodiff::dual<3>;  // over V(t), V(b, ci), V(s, ci)
using S2 = autodiff::dual<2>;  // over V(t) and one junction voltage

// Boltzmann's constant and the elementary charge of the scaling
inline constexpr double kB = 1.3806503e-23, qe = 1.602176462e-19;
// the clamp of the device temperature in kelvin: 273.15 - 100 as a double, and 600
inline constexpr double lowestTemperature = 173.14999999999998, highestTemperature = 600;
// the peak factor of the base-collector and substrate junctions, and the hyperbolic smoothing
inline constexpr double peak = 2.4, smoothing = 1.921812;
// the fixed connections: 1e-12 S across the junctions, 1/0.001 W/K to ground for a thermal node
// without self-heating; a series resistance below 0.001 Ohm is absent (its nodes merged)
inline constexpr double junctionLeak = 1e-12;
inline constexpr double smallResistance = 0.001;

// x as a dual whose only slope, that of a dual by V(t), sits at place `at`.
template <int L> autodiff::dual<L> lift(const T1& x, int at) {
  autodiff::dual<L> r(x.value);
  r.partial[at] = x.partial[0];
  return r;
}

// The built-in voltage and zero-bias capacitance of a junction at the device temperature.
// The nominal junction potential of a built-in voltage vd at the nominal thermal voltage VT0.
inline double nominalPotential(double vd, double VT0) {
  double a = (0.5 * vd) / VT0;
  return (2 * VT0) * std::log(std::exp(a) - std::exp(-a));
}

// u0 is the junction's nominal potential; on a double or a dual by V(t).
template <class R>
R scaledPotential(double u0, double vg, const R& VT, const R& r, const R& L, double mg) {
  using std::exp;
  using std::log;
  using std::sqrt;
  R u1 = (u0 * r + vg * (1 - r)) - (mg * VT) * L;
  return u1 + (2 * VT) * log(0.5 * (1 + sqrt(1 + 4 * exp(-u1 / VT))));
}

// The factor (vd / vdT)^z of the zero-bias capacitance.
template <class R> R capacitanceFactor(double vd, double z, const R& vdT) {
  using std::exp;
  using std::log;
  return exp(z * log(vd / vdT));
}

template <class R>
void scaleJunction(double vd, double u0, double z, double c0, double vg, const R& VT, const R& r,
                   const R& L, double mg, R& vdT, R& c0T) {
  vdT = scaledPotential(u0, vg, VT, r, L, mg);
  c0T = c0 * capacitanceFactor(vd, z, vdT);
}

// c0 vd (1 - (1 - vj / vd)^(1 - z)) / (1 - z), and its limit at z = 1.
template <class R> R gradedCharge(const R& c0vd, const R& vd, double z, const R& vj) {
  if (z == 1) return c0vd * -log(1 - vj / vd);
  return c0vd * (1 - exp((1 - z) * log(1 - vj / vd))) / (1 - z);
}

// The charge with the peak factor aj, its factor of vd in vf = vd (1 - aj^(-1/z)) given.
template <class R, class A>
R hyperbolicCharge(const R& c0, const R& vd, double z, const A& aj, const R& vfFactor, const R& v,
                   const R& VT) {
  R vf = vd * vfFactor;
  R x = (vf - v) / VT;
  R sq = sqrt(x * x + smoothing);
  R vj = vf - VT * (x + sq) * 0.5;
  return gradedCharge(c0 * vd, vd, z, vj) + aj * c0 * (v - vj);
}

// The same from the parts that depend on the temperature alone, which a model may form once per
// temperature: vf = vd vfFactor, c0 vd and aj c0.
template <class R>
R hyperbolicChargeOf(const R& vd, double z, const R& vf, const R& c0vd, const R& ajc0, const R& v,
                     const R& VT) {
  R x = (vf - v) / VT;
  R sq = sqrt(x * x + smoothing);
  R vj = vf - VT * (x + sq) * 0.5;
  return gradedCharge(c0vd, vd, z, vj) + ajc0 * (v - vj);
}

template <class R>
R hyperbolicCharge(const R& c0, const R& vd, double z, const R& aj, const R& v, const R& VT) {
  return hyperbolicCharge(c0, vd, z, aj, R(1 - exp(-log(aj) / z)), v, VT);
}

// The closed-form capacitance of the hyperbolic charge with the peak factor aj.
template <class R, class A>
R hyperbolicCapacitance(const R& c0, const R& vd, double z, const A& aj, const R& v,
                        const R& VT) {
  using std::exp;
  using std::log;
  R vf = vd * (1 - exp(-log(aj) / z));
  R x = (vf - v) / VT;
  R sq = sqrt(x * x + smoothing);
  R vj = vf - VT * (x + sq) * 0.5;
  R g = 0.5 * (x + sq) / sq;
  return c0 * exp(-z * log(1 - vj / vd)) * g + aj * c0 * (1 - g);
}

// 1 - aj^(-1/z): the factor of vd in the voltage where a charge of peak factor aj leaves its
// graded form; a function of the parameters alone, which a model may form once.
inline double peakFactor(double aj, double z) { return 1 - std::exp(-std::log(aj) / z); }

// The closed-form capacitance of peak factor 2.4, the factor peakFactor(2.4, z) given.
template <class R>
R peakCapacitance(const R& c0, const R& vd, double z, const R& v, const R& VT, double vfFactor) {
  R vf = vd * vfFactor;
  R x = (vf - v) / VT;
  R sq = sqrt(x * x + smoothing);
  R vj = vf - VT * (x + sq) * 0.5;
  R g = 0.5 * (x + sq) / sq;
  return c0 * exp(-z * log(1 - vj / vd)) * g + peak * c0 * (1 - g);
}

template <class R>
R hyperbolicCapacitance(const R& c0, const R& vd, double z, const R& v, const R& VT) {
  return peakCapacitance(c0, vd, z, v, VT, peakFactor(peak, z));
}

// is0 (limexp(v / (m VT)) - 1) where the parameter i0 is positive; -is0 at x = -14 and below,
// with the thermal slope of is0 alone.
template <class R> R diodeCurrent(double i0, const R& is0, double m, const R& v, const R& VT) {
  if (i0 <= 0) return R(0.0);
  R x = v / (m * VT);
  if (x <= -14) return -is0;
  return is0 * (limexp(x) - 1);
}

// A substrate dual narrowed to V(t) and its partial j.
inline S2 pick(const S3& x, int j) {
  S2 r(x.value);
  r.partial[0] = x.partial[0];
  r.partial[1] = x.partial[j];
  return r;
}

template <class R> R floorAt(const R& x, double lowest) { return x <= lowest ? R(lowest) : x; }

// A pn junction's Newton step from Uold towards U (thermal voltage Vt, critical voltage Vcrit).
inline double junctionLimit(double U, double Uold, double Vt, double Vcrit) {
  if (U > Vcrit && std::fabs(U - Uold) > 2 * Vt) {
    if (Uold > 0) {
      double arg = 1 + (U - Uold) / Vt;
      return arg > 0 ? Uold + Vt * std::log(arg) : Vcrit;
    }
    return Vt * std::log(U / Vt);
  }
  return U;
}

// The depletion charge with punch-through at vpt: the junction's own graded charge up to vj2 and
// the reach-through part of capacitance cr between vj2 and vj1 (each term of the sum scaled by
// vd), and the peak capacitance beyond vj1.
// The factor peakFactor(2.4, z) is given.
template <class R>
R depletionChargePT(const R& c0, const R& vd, double z, double vpt, const R& v, const R& VT,
                    double vfFactor) {
  double zr = z / 4;
  R vp = vpt - vd;
  R vf = vd * vfFactor;
  R cmax = peak * c0;
  R cr = c0 * exp((z - zr) * log(vd / vpt));
  R e1 = (vf - v) / VT;
  R vj1 = e1 > 80 ? v : vf - VT * log(1 + exp(e1));
  R a2 = 0.1 * vp + 4 * VT;
  R e2 = (vp + vj1) / a2;
  R vj2 = e2 > 80 ? vj1 : -vp + a2 * log(1 + exp(e2));
  R q1 = gradedCharge(c0, vd, z, vj2);
  R q2 = cr * (1 - exp((1 - zr) * log(1 - vj1 / vd))) / (1 - zr);
  R q3 = cr * (1 - exp((1 - zr) * log(1 - vj2 / vd))) / (1 - zr);
  return (q1 + q2 - q3) * vd + cmax * (v - vj1);
}

template <class R>
R depletionChargePT(const R& c0, const R& vd, double z, double vpt, const R& v, const R& VT) {
  return depletionChargePT(c0, vd, z, vpt, v, VT, peakFactor(peak, z));
}

// The charge of a junction at the collector: with punch-through below vpt = 100, the hyperbolic
// form of peak factor 2.4 from 100 on; 0 without a zero-bias capacitance. The factor
// peakFactor(2.4, z) is given.
template <class R>
R collectorJunctionCharge(const R& c0, const R& vd, double z, double vpt, const R& v,
                          const R& VT, double vfFactor) {
  if (c0 <= 0) return R(0.0);
  if (vpt >= 100) return hyperbolicCharge(c0, vd, z, peak, R(vfFactor), v, VT);
  return depletionChargePT(c0, vd, z, vpt, v, VT, vfFactor);
}

template <class R>
R collectorJunctionCharge(const R& c0, const R& vd, double z, double vpt, const R& v,
                          const R& VT) {
  if (c0 <= 0) return R(0.0);
  return collectorJunctionCharge(c0, vd, z, vpt, v, VT, peakFactor(peak, z));
}

// 0.5 (x + sqrt(x^2 + c)): a smooth max(x, 0), positive for every x.
template <class R> R smoothMax(const R& x, double c) { return 0.5 * (x + sqrt(x * x + c)); }

// The high-current weight (x + sqrt(x^2 + 0.01)) / (1 + sqrt(1.01)). Below 0 the equal
// 0.01 / (sqrt(x^2 + 0.01) - x) takes its place, which neither cancels nor overflows however
// negative x is; its slope is the weight over sqrt(x^2 + 0.01).
template <class R> R highCurrentWeight(const R& x) {
  const double norm = 1 + std::sqrt(1.01);
  if (x.value >= 0) return (x + sqrt(x * x + 0.01)) / norm;
  double root = std::hypot(x.value, 0.1);
  double w = 0.01 / (root - x.value) / norm;
  return chain(x, w, w / root);
}

} // namespace tevo::hicum

#endif
