// The IGBT's definition record, temperature scaling and equations (conventions in nigbt.h).
#include "models/power/nigbt.h"

#include <algorithm>
#include <cmath>

#include "components/devices/device.h"

namespace tevo {

namespace {
std::array required = requiredProperties(nigbt::parameters);
std::array optional = temperatureProperty();

constexpr double q = 1.602176462e-19;
constexpr double kq = device::kBoverQ;  // V/K
constexpr double epsSi = 1.03594e-10;   // permittivity of silicon, F/m
constexpr double twoEps = 2.07188e-10;
// var_dVecdt carries dV(e, E)/dt in volts per nanosecond: in volts per second the rounding of
// V(e, E) over a short time step would swamp the voltage tolerance of the Newton steps
constexpr double rateUnit = 1e-9;
// likewise var_Ql carries Ql in units of the background charge of the whole base, q Area Wb
// Nb, and var_Nsat carries Nsat in units of Nb
constexpr double N0max = 1e30;  // beyond any carrier density: the junction continues linearly

template <int P> autodiff::dual<P> atanh(const autodiff::dual<P>& a) {
  return autodiff::chain(a, std::atanh(a.value), 1 / (1 - a.value * a.value));
}

// sqrt(2 eps u / q / NB) where u > 0, replaced by Wb where it reaches Wb; 0 elsewhere.
template <class real> real depletionWidth(const real& u, const real& NB, double Wb) {
  if (!(u > 0)) return 0.0;
  real r = sqrt(twoEps * u / q / NB);
  return Wb <= r ? real(Wb) : r;
}
} // namespace

define_t nigbt::cirdef = {"nigbt", terminals, 0, 0, 1, required.data(), optional.data()};

void nigbt::initializeModel() {
  tempK = getPropertyDouble("Temp") + 273.15;
  double Tn = Tnom + 273.15;
  Ads = Area - Agd;
  muRatio = Mun / Mup;
  ni = 3.88e16 * std::pow(tempK, 1.5) / std::exp(7000 / tempK);
  vnsat = 1e7 * std::pow(300 / tempK, 0.87);
  vpsat = 8.37e6 * std::pow(300 / tempK, 0.52);
  alpha1 = 1.04e21 * std::pow(tempK / 300, 1.5);
  alpha2 = 7.45e13 * std::pow(tempK / 300, 2);
  Isne = Jsne * Area * std::pow(tempK / Tn, Jsne * Area) / std::exp(14000 * (1 / tempK - 1 / Tn));
  KpT = Kp * std::pow(Tn / tempK, Kp);
  Dp = Mup * (kq * tempK);

  const struct {
    const char* name;
    double value;
  } divisors[] = {{"Tau", Tau}, {"Mun", Mun}, {"Mup", Mup}, {"Nb", Nb}};
  for (const auto& d : divisors)
    if (d.value == 0) {
      cannotWork("%s = 0 leaves the carrier equations without a value", d.name);
      return;
    }
  if (!(tempK > 0) || !(Tn > 0))
    cannotWork("a temperature of 0 K leaves the carrier density and the emitter current without "
               "a value");
}

// The injection form of the junction relation in y = N0 / Nb: Vt ln((1 + a y)(1 + y)) - kappa
// ln(1 + y) with a = Nb^2 / ni^2, and its derivative by y.
double nigbt::injection(double y, double kappa) const {
  double a = Nb / ni * (Nb / ni);
  return kq * tempK * (std::log1p(a * y) + std::log1p(y)) - kappa * std::log1p(y);
}
double nigbt::injectionSlope(double y, double kappa) const {
  double a = Nb / ni * (Nb / ni);
  return kq * tempK * (a / (1 + a * y) + 1 / (1 + y)) - kappa / (1 + y);
}

// The y at which the injection form reaches V > 0, by Newton steps in ln y kept inside a
// bisection bracket; ymax where it is not reached below ymax.
double nigbt::injectionDensity(double V, double kappa, double ymax) const {
  if (!(injection(ymax, kappa) > V)) return ymax;
  double lo = -745, hi = std::log(ymax), t = std::log(V / injectionSlope(0, kappa));
  if (!(t > lo && t < hi)) t = (lo + hi) / 2;
  for (int i = 0; i < 200; i++) {
    double y = std::exp(t), g = injection(y, kappa) - V;
    (g > 0 ? hi : lo) = t;
    double next = t - g / (y * injectionSlope(y, kappa));
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (std::fabs(next - t) <= 4e-16 * std::max(1.0, std::fabs(t))) return std::exp(next);
    t = next;
  }
  return std::exp(t);
}

// The charge at which the junction relation gives V(e, b) = Veb: the inverse of the depletion
// form below 0, and of the smaller of the depletion and the injection form above. The relation
// skips the voltages from the depletion form's 0.6 V at Qbi to the injection form's value there;
// across them the charge rises from Qbi by Qbi per volt until the injection form takes over.
// scale is L_a tanh(x), kappa D_a / mu_n.
nigbt::real nigbt::junctionCharge(const real& Veb, const real& scale, const real& kappa) const {
  double K = 3.204352924e-19 * Nb * epsSi * Area * Area;
  double Qbi = Area * std::sqrt(3.31951736808856e-29 * Nb * 0.6);
  // Qbi - sqrt(K (0.6 - Veb)) without the cancellation near 0, since Qbi^2 = 0.6 K
  real Qlow = Veb < 0.6 ? K * Veb / (Qbi + sqrt(K * (0.6 - Veb))) : Qbi * (1 + (Veb - 0.6));
  if (Veb < 0) return Qlow;
  // y where the injection form gives Veb, or the linear continuation from ymax
  double ymax = N0max / Nb, y = injectionDensity(Veb.value, kappa.value, ymax);
  double Vref = y < ymax ? Veb.value : injection(ymax, kappa.value);
  real N0 = y * Nb + ((Veb - Vref) + std::log1p(y) * (kappa - kappa.value)) /
                         (injectionSlope(y, kappa.value) / Nb);
  real Qhigh = q * Area * scale * N0;
  return Qhigh > Qlow ? Qhigh : Qlow;
}

// Nl ln(1 + alpha2 / Nl^(2/3)) / alpha1 for Nl > 0, with its slope ln(1 + u) - (2/3) u / (1 + u)
// (u = alpha2 / Nl^(2/3)) taken whole, so that it stays finite where Nl is tiny.
nigbt::real nigbt::scattering(const real& Nl) const {
  double u = alpha2 / std::pow(Nl.value, 2.0 / 3);
  return autodiff::chain(Nl, Nl.value * std::log(1 + u) / alpha1,
                         (std::log(1 + u) - 2.0 / 3 * u / (1 + u)) / alpha1);
}

nigbt::real nigbt::channelCurrent(const real& Vgs, const real& Vds) const {
  if (Vgs < Vt) return 0.0;
  real Vgst = Vgs - Vt;
  if (Vds > Vgst / Kf) return KpT * Vgst * Vgst / 2 / (1 + Theta * Vgst);
  return Kf * KpT * (Vgst * Vds - Kf * Vds * Vds / 2) / (1 + Theta * Vgst);
}

// (V(b, E) / BV)^BVn / (1 - (V(b, E) / BV)^BVn): M - 1 taken without the cancellation. Only a
// reverse-biased base-collector junction multiplies: at V(b, E) <= 0 M is 1 (the power has no
// real value there for a non-integer BVn, and its pole at -BV would admit solutions that the
// device does not have).
nigbt::real nigbt::avalanche(const real& Vds, const real& NB) const {
  if (!(Vds > 0)) return 0.0;
  real BV = 5.34e13 * BVf / pow(NB, 0.75);
  real p = pow(Vds / BV, BVn);
  return p / (1 - p);
}

nigbt::real nigbt::gateDrainCapacitance(const real& Vgs, const real& Vds, const real& Vdg,
                                        const real& NB) const {
  if (!(Vgs - Vtd <= Vds)) return Coxd;
  real Cdgj = epsSi * Agd / (1e-20 + depletionWidth(Vdg + Vtd, NB, Wb));
  return Coxd * Cdgj / (Coxd + Cdgj);
}

// V(b, E) of a Newton step: rising as a FET's drain voltage, falling by at most |Uold| + 2 V,
// since V(b, E) may settle below 0.
double nigbt::drainVoltage(double U, double Uold) {
  if (U > Uold) return device::fetVoltageDS(U, Uold);
  return std::max(U, Uold - (std::fabs(Uold) + 2));
}

void nigbt::calcVerilog() {
  real Vgs = probeVoltage(0), Vdg = probeVoltage(1), Vds = probeVoltage(2),
       Veb = probeVoltage(3), Vec = probeVoltage(4), Vr = probeVoltage(5),
       QlNode = probeVoltage(6), Mucinv = probeVoltage(7), NsatNode = probeVoltage(8),
       dVecdtNode = probeVoltage(9);
  real dVecdt = dVecdtNode / rateUnit, Nsat = Nb * NsatNode;
  double Qunit = q * Area * Wb * Nb;

  // Newton aids of DC and transient steps: V(G, E) and V(b, E) are limited as a FET's, V(e, b)
  // as a pn junction's; the frame hands each contribution over as its tangent at the true probe
  // values.
  limitProbe(Vgs, 0, [this](double U, double Uold) { return device::fetVoltage(U, Uold, Vt); });
  limitProbe(Vds, 2, drainVoltage);

  // base doping with the mobile carriers, depletion widths and the undepleted base
  real NB = Nb + Nsat > 1e-20 ? Nb + Nsat : real(1e-20);
  real Wbcj = depletionWidth(Vds + 0.6, NB, Wb);
  real W = Wb - Wbcj;

  // mobilities, ambipolar diffusion and the stored charge the junction relation gives
  real mun = 1 / (1 / Mun + Mucinv), mup = 1 / (1 / Mup + Mucinv);
  real Da = 2 * kq * tempK * mun * mup / (mun + mup);
  real La = sqrt(Da * Tau);
  real WL = W / La, x = WL / 2;
  // the junction stores charge only where an undepleted base is left; without one nothing grows
  // exponentially, and the limiting starts afresh from the depletion edge once a base is left
  if (WL > 0)
    limitJunction(Veb, 3, kq * tempK, 0.6);
  else
    rememberProbe(3, std::min(Veb.value, 0.6));

  real Qj = WL > 0 ? junctionCharge(Veb, La * tanh(x), Da / mun) : real(0.0);
  real Ql = WL > 0 ? Qunit * QlNode : real(0.0);

  // capacitances and charges
  real Qgs = Cgs * Vgs;
  real Qds = Vds > -0.6 ? Ads * sqrt(twoEps * (Vds + 0.6) * q * NB) : real(0.0);
  real QB = q * Area * W * NB;
  real Cbcj = epsSi * Area / (1e-20 + Wbcj);
  real Ccer = Ql * Cbcj / 3 / (1e-20 + QB);
  real Cgd = gateDrainCapacitance(Vgs, Vds, Vdg, NB);

  // carrier densities at the base edges
  real mueff = Ql > 0 ? mun + mup * Ql / (Ql + QB) : mun;
  real N0 = 0.0, Nl = 0.0, Neff = 0.0;
  if (WL > 0) {
    N0 = Ql / (q * Area * La * tanh(x));
    Nl = N0 * sinh(x) / sinh(WL);
    real s = 1 / sinh(WL);
    real S = sqrt(Nb * Nb + N0 * N0 * s * s);
    Neff = x * S / atanh(S * tanh(x) / (Nb + N0 * s * tanh(x)));
  }

  // base resistance, avalanche and the currents
  real Rb = Ql < 0 ? W / (q * mun * Area * Nb) : W / (q * mueff * Area * Neff);
  real Mm1 = avalanche(Vds, NB), M = 1 + Mm1;
  // A base depleted through has no length left: its resistance W / (q mu A N) goes to 0 with W
  // (N tends to Nb as the stored charge does), so C and e are one node. A resistance of a
  // stand-in size would not do: the few nA that leave e need a voltage across it far below the
  // rounding of V(C, e) at the collector's voltage, and the current through it would jump by a
  // rounding step at each iteration. Instead the currents that leave e are drawn from C, and e
  // follows V(C) through a term of its own row alone, with no current of the circuit in it.
  const bool shorted = !(W > 0);
  real It = Rb > 0 ? Vr / Rb : Vr / 1e-6;
  real Icss = 0.0, Ibss = 0.0, Imos, Igen = 0.0;
  if (Veb > 0) {
    real diffusion = (muRatio / (1 + muRatio)) * 4 * Dp * Ql / (W * W + 1e-20);
    Ibss = Ql / Tau;
    if (QB > 0) Ibss += (Ql * Ql / (QB * QB)) * 4 * (NB * NB) / (ni * ni) * Isne;
    // through the short the whole current It leaves e again: the holes' share It / (1 +
    // muRatio) with the diffusion current to E, the rest as the base current and the leakages
    if (shorted)
      It = (diffusion + Ibss + 1e-12 * Vec + 1e-12 * Veb) * ((1 + muRatio) / muRatio);
    Icss = It / (1 + muRatio) + diffusion;
  } else if (shorted) {
    It = 1e-12 * Vec + 1e-12 * Veb;
  }
  real Ic = Icss + Ccer * dVecdt;
  Imos = channelCurrent(Vgs, Vds);
  // thermal generation in the base-collector depletion region, which is no wider than the base
  if (Vds > 0) Igen = q * ni * Area * depletionWidth(Vds, NB, Wb) / Tau;
  real Imult = Mm1 * (Imos + Ic) + M * Igen;
  real Qgd = Cgd * Vdg, Qcer = Ccer * Vec, Qmult = Mm1 * Qcer, Qeb = q * Area * W * N0 / 2;
  real fmu = Nl > 0 ? scattering(Nl) : real(0.0);
  real fN = Ic / (q * Area * vpsat) - Imos / (q * Area * vnsat);

  current(G, E, 1e-12 * Vgs);
  charge(G, E, Qgs);
  current(b, G, 1e-12 * Vdg);
  charge(b, G, Qgd);
  current(b, E, Imos + Imult + 1e-12 * Vds);
  charge(b, E, Qds);
  charge(b, E, Qmult);
  // the inner emitter's currents enter at C where the base is depleted through (its charges
  // are 0 there: nothing is stored and W = 0)
  const int inner = shorted ? C : e;
  current(inner, E, Icss + 1e-12 * Vec);
  charge(e, E, Qcer);
  current(inner, b, Ibss + 1e-12 * Veb);
  charge(e, b, Qeb);
  if (shorted)
    current(e, gnd, -Vr / 1e-6);
  else
    current(C, e, It);
  current(var_Ql, gnd, QlNode - Qj / Qunit);
  current(var_Mucinv, gnd, Mucinv - fmu);
  current(var_Nsat, gnd, NsatNode - fN / Nb);
  current(var_dVecdt, gnd, dVecdtNode);
  charge(var_dVecdt, gnd, -rateUnit * Vec);
}

} // namespace tevo

