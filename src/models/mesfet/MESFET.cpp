// The MESFET's definition record, temperature scaling, equations and noise (conventions in
// MESFET.h). One evaluation runs: the scaled values, the drain current, the two gate junctions,
// the three charges, the ten loads, the noise.
#include "models/mesfet/MESFET.h"

#include <cmath>

#include "components/devices/device.h"
#include "models/frame/setupmath.h"

namespace tevo {

namespace {
std::array required = requiredProperties(MESFET::parameters);
std::array optional = temperatureProperty();

// ln(1 + e^x) and its slope e^x / (1 + e^x). Where e^x overflows (x above about 709.78) they are
// x and 1, the values the two have reached in double precision long before.
double softplus(double x) {
  double u = std::exp(x);
  return std::isinf(u) ? x : std::log(1 + u);
}
MESFET::real softplus(const MESFET::real& x) {
  double u = std::exp(x.value);
  if (std::isinf(u)) return autodiff::chain(x, x.value, 1.0);
  return autodiff::chain(x, std::log(1 + u), u / (1 + u));
}

// The drain current of LEVEL 4 and 5 with its output feedback.
MESFET::real feedback(const MESFET::real& Id0, const MESFET::real& Vds, double Lambda,
                      double Delta) {
  return Id0 * (1 + Lambda * Vds) / (1 + Delta * Vds * Id0);
}
} // namespace

define_t MESFET::cirdef = {"MESFET", terminals, 0, 0, 1, required.data(), optional.data()};

// ---- set-up and temperature scaling ---------------------------------------------------------

MESFET::scaled MESFET::scale(double Temp) const {
  scaled s;
  // the instances of a netlist mostly share these powers: the thread keeps the last ones
  const setupmath::local sm;
  s.Temp = Temp;
  double TnomK = Tnom + 273.15;
  s.T = Temp + 273.15;
  s.tRatio = s.T / TnomK;
  s.dT = s.T - TnomK;
  s.tRatio15 = sm.pow(s.tRatio, 1.5);
  s.Rg_T = Rg * (Rgtc * s.dT + 1);
  s.Rd_T = Rd * (Rdtc * s.dT + 1);
  s.Rs_T = Rs * (Rstc * s.dT + 1);
  s.Beta_T = Area * Beta * sm.pow(1.01, Betatc * s.dT);
  s.Vt = 8.617343326041431e-5 * (Temp + 273.15);
  s.Eg_nom = Eg - 7.02e-4 * TnomK * TnomK / (1108 + TnomK);
  s.Eg_T = Eg - 7.02e-4 * s.T * s.T / (1108 + s.T);
  s.F1 = Vbi / (1 - M) * (1 - sm.pow(1 - Fc, 1 - M));
  s.F2 = sm.pow(1 - Fc, 1 + M);
  s.F3 = 1 - Fc * (1 + M);
  s.Vbi_T = s.tRatio * Vbi - 2 * s.Vt * sm.log(s.tRatio15) - (s.tRatio * s.Eg_nom - s.Eg_T);
  s.Is_T = Area * Is * sm.pow(s.tRatio, Xti / N) *
           sm.limexp(-(1.602176462e-19 * s.Eg_nom) * (1 - s.tRatio) / (1.3806503e-23 * s.T));
  s.Cgs_T = Area * Cgs * (1 + M * (4e-4 * s.dT - (s.Vbi_T - Vbi) / Vbi));
  s.Cgd_T = Area * Cgd * (1 + M * (4e-4 * s.dT - (s.Vbi_T - Vbi) / Vbi));
  s.Vto_T = Vto + Vtotc * s.dT;
  s.Gamma_T = Gamma * (1 + Gammatc * s.dT);
  s.Alpha_T = Alpha * sm.pow(1.01, Alphatc * s.dT);
  // with the saturation current of each junction's exponential branch
  s.VgsCrit = device::pnCriticalVoltage(ILEVELS == 3 ? s.Is_T : Area * s.Is_T, N * s.Vt);
  s.VgdCrit = device::pnCriticalVoltage(Area * s.Is_T, N * s.Vt);
  return s;
}

void MESFET::initializeModel() {
  VmaxLimited = Vmax > Fc * Vbi ? Fc * Vbi : Vmax;
  double Temp = tempCelsius();
  sc = scale(Temp);

  const char* depletion = QLEVELS == 2 ? "QLEVELS" : QLEVELD == 2 ? "QLEVELD" : nullptr;
  const struct {
    const char *name, *coefficient;
    double R, tc, R_T;
  } resistances[] = {{"Rg", "Rgtc", Rg, Rgtc, sc.Rg_T},
                     {"Rd", "Rdtc", Rd, Rdtc, sc.Rd_T},
                     {"Rs", "Rstc", Rs, Rstc, sc.Rs_T}};
  if (!(sc.T > 0)) {
    cannotWork("Temp = %g Celsius is 0 K, where the thermal voltage is zero", Temp);
    return;
  }
  if (depletion && M == 1) {
    cannotWork("M = 1 leaves the depletion charge of %s = 2 without a value", depletion);
    return;
  }
  if (depletion && Fc >= 1) {
    cannotWork("Fc = %g leaves the depletion charge of %s = 2 without a value beyond Fc Vbi", Fc,
               depletion);
    return;
  }
  if (QLEVELS == 3 && !(VmaxLimited < Vbi && VmaxLimited <= sc.Vbi_T)) {
    cannotWork("Vmax = %g V (at most Fc Vbi) must lie below Vbi = %g V and not above the "
               "built-in potential %g V at %g K for the gate-source charge of QLEVELS = 3",
               VmaxLimited, Vbi, sc.Vbi_T, sc.T);
    return;
  }
  for (const auto& r : resistances)
    if (!(r.R_T > 0)) {
      cannotWork("%s = %g Ohm with %s = %g 1/K is %g Ohm at %g K: a series resistance must be "
                 "positive",
                 r.name, r.R, r.coefficient, r.tc, r.R_T, sc.T);
      return;
    }
}

// ---- drain current --------------------------------------------------------------------------

MESFET::real MESFET::drainCurrent(const real& Vgs, const real& Vds, const scaled& s) const {
  real Vgt = Vgs - s.Vto_T;
  switch (LEVEL) {
  case 1:
    if (!(Vgt > 0)) return 0.0;
    return s.Beta_T * (Vgt * Vgt) * (1 + Lambda * Vds) * tanh(Alpha * Vds);
  case 2: {
    double w = 2 * Nsc * s.Vt;
    real Vgte = w * softplus(Vgt / w);
    return s.Beta_T * (Vgte * Vgte) * (1 + Lambda * Vds) * tanh(Alpha * Vds);
  }
  case 3:
    if (!(Vgt > 0)) return 0.0;
    // Vds = 0 itself takes the linear form: no current, and the slope of the forward side
    if (Vds >= 0 && Vds < 3 / Alpha)
      return s.Beta_T * (1 + Lambda * Vds) * (Vgt * Vgt) * (1 - pow(1 - Alpha * Vds / 3, 3.0)) /
             (1 + B * Vgt);
    if (Vds >= 3 / Alpha) return s.Beta_T * (1 + Lambda * Vds) * (Vgt * Vgt) / (1 + B * Vgt);
    return 0.0;
  case 4:
    if (!(Vgt > 0)) return 0.0;
    if (Vds >= 0 && Vds < 3 / Alpha)
      return feedback(s.Beta_T * pow(Vgt, Qp) * (1 - pow(1 - Alpha * Vds / 3, 3.0)), Vds,
                      Lambda, Delta);
    if (Vds >= 3 / Alpha) return feedback(s.Beta_T * pow(Vgt, Qp), Vds, Lambda, Delta);
    return 0.0;
  case 5: {
    if (!(Vgt > 0)) return 0.0;
    real n = Ng + Nd * Vds;
    if (n < 1) n = 1.0;
    real Vst = n * s.Vt;
    real Vgst = Qp * Vst * softplus((Vgt + s.Gamma_T * Vds) / (Qp * Vst));
    real aV = s.Alpha_T * Vds;
    real f = aV / sqrt(1 + aV * aV);
    return feedback(s.Beta_T * pow(Vgst, Qp) * f, Vds, Lambda, Delta);
  }
  }
  return 0.0;
}

// ---- gate junctions -------------------------------------------------------------------------

MESFET::real MESFET::junctionCurrent(int level, const real& V, double IsX,
                                     const scaled& s) const {
  double NVt = N * s.Vt;
  switch (level) {
  case 1:
  case 2: {
    real I = V > Vbi ? (V - Vbi) / Rf : -Area * Is + V * 1e-12;
    if (level == 2 && V < -Bv) I += (V + Bv) / R1;
    return I;
  }
  case 3:
    if (V > -5 * NVt) return IsX * (limexp(V / NVt) - 1) + V * 1e-12;
    return -s.Is_T + V * 1e-12;
  case 4: {
    double AIs = Area * s.Is_T;
    real I = 0.0;
    if (V > -5 * NVt) I += AIs * (limexp(V / NVt) - 1) + V * 1e-12;
    if (-Bv < V && V < -5 * NVt) I += -AIs + V * 1e-12;
    if (V == -Bv) I += -Ibv;
    if (V < -Bv) I += -AIs * (limexp(-(Bv + V) / s.Vt) - 1 + Bv / s.Vt);
    return I;
  }
  }
  return 0.0;
}

// ---- charges --------------------------------------------------------------------------------

// The depletion charge of selector 2 on the junction voltage V: the power law below Fc Vbi and
// its linear-capacitance continuation above. The continuation also takes over where the law's
// base 1 - V / Vbi_T is not positive (Vbi_T below Fc Vbi, at high temperatures), where the power
// has no real value.
MESFET::real MESFET::depletionCharge(const real& V, double C_T, const scaled& s) const {
  real b = 1 - V / s.Vbi_T;
  if (V < Fc * Vbi && b > 0) return C_T * s.Vbi_T / (1 - M) * (1 - pow(b, 1 - M));
  double V1 = Fc * s.Vbi_T;
  return C_T * (s.F1 + (s.F3 * (V - V1) + M / (2 * s.Vbi_T) * (V * V - V1 * V1)) / s.F2);
}

MESFET::real MESFET::gateSourceCharge(const real& Vgsc, const real& Vgd, const scaled& s) const {
  switch (QLEVELS) {
  case 1: return Area * Cgs * Vgsc;
  case 2: return depletionCharge(Vgsc, s.Cgs_T, s);
  case 3: {
    real d = Vgsc - Vgd;
    real Veff1 = 0.5 * (Vgsc + Vgd + sqrt(d * d + Vdelta1 * Vdelta1));
    real e = Veff1 - Vto;
    real Vnew = 0.5 * (Veff1 + s.Vto_T + sqrt(e * e + Vdelta2 * Vdelta2));
    double Vm = VmaxLimited;
    if (Vnew > Vm)
      return s.Cgs_T * (2 * s.Vbi_T * (1 - std::sqrt(1 - Vm / s.Vbi_T)) +
                        (Vnew - Vm) / std::sqrt(1 - Vm / Vbi));
    return 2 * s.Cgs_T * Vbi * (1 - sqrt(1 - Vnew / Vbi));
  }
  }
  return 0.0;
}

MESFET::real MESFET::gateDrainCharge(const real& Vgd, const real& Vgsc, const scaled& s) const {
  switch (QLEVELD) {
  case 1: return Area * Cgd * Vgd;
  case 2: return depletionCharge(Vgd, s.Cgd_T, s);
  case 3: {
    real d = Vgsc - Vgd;
    return s.Cgd_T * (0.5 * (Vgsc + Vgd - sqrt(d * d + Vdelta1 * Vdelta1)));
  }
  }
  return 0.0;
}

// QLEVELDS 3 has no charge model of its own: no charge, as 0.
MESFET::real MESFET::drainSourceCharge(const real& Vds, const real& Ids) const {
  switch (QLEVELDS) {
  case 1: return Area * Cds * Vds;
  case 2: return Area * Cds * Vds + Tau * Ids;
  }
  return 0.0;
}

// ---- noise ----------------------------------------------------------------------------------

// (8kT / 3) |gm| (1 + eta + eta^2) / (1 + eta) Gdsnoi with the noise transconductance gm of the
// LEVEL; the saturated form has the factor 1. A density is not negative: no channel noise at and
// below threshold, the magnitude of gm (negative at Vds < 0), and eta = 1 - Vds / Vgt no less
// than its saturated value 0 (it would divide by 0 at Vgt = 0 and pass a pole at Vds = 2 Vgt).
double MESFET::channelNoise(double Vgs, double Vds, const scaled& s) const {
  double Vgt = Vgs - s.Vto_T;
  if (!(Vgt > 0)) return 0.0;
  const double eightkT = 1.10452024e-22 * s.T;
  bool linear = Vds < 3 / Alpha;
  double gm = 0;
  switch (LEVEL) {
  case 1:
  case 2: gm = 2 * s.Beta_T * Vgt * (1 + Lambda * Vds) * std::tanh(s.Alpha_T * Vds); break;
  case 3: {
    double P = 2 * s.Beta_T * Vgt / (1 + B * Vgt) +
               s.Beta_T * B * (Vgt * Vgt) / ((1 + B * Vgt) * (1 + B * Vgt));
    gm = linear ? (1 + Lambda * Vds) * (1 - (1 - Alpha * Vds / 3)) * P : (1 + Lambda * Vds) * P;
    break;
  }
  case 4: {
    double Id0 = s.Beta_T * std::pow(Vgt, Qp), G = Qp * s.Beta_T * std::pow(Vgt, Qp - 1);
    if (linear) {
      Id0 *= 1 - std::pow(1 - Alpha * Vds / 3, 3);
      G *= 1 - (1 - std::pow(Alpha * Vds / 3, 3));
    }
    double F = Delta * Vds * Id0;
    gm = G * (1 + Lambda * Vds) / (1 + Delta * Vgs * Id0) * (1 + F / (1 + F));
    break;
  }
  case 5: {
    double n = Ng + Nd * Vds;
    if (n < 1) n = 1;
    double w = Qp * n * s.Vt;
    double Vgst = w * softplus((Vgt + s.Gamma_T * Vds) / w);
    double aV = s.Alpha_T * Vds;
    double f = aV / std::sqrt(1 + aV * aV);
    double Id0 = s.Beta_T * std::pow(Vgst, Qp) * f;
    double F = 1 + Delta * Vds * Id0;
    gm = (Qp * Id0 / Vgst) / (1 + std::exp(-(Vgt + Delta * Vds) / w)) / (F * F);
    break;
  }
  default: return 0.0;
  }
  gm = std::fabs(gm);
  if (!linear) return eightkT / 3 * gm * Gdsnoi;
  double eta = 1 - Vds / Vgt;
  if (eta < 0) eta = 0;
  return eightkT / 3 * gm * (1 + eta + eta * eta) / (1 + eta) * Gdsnoi;
}

// ---- one evaluation -------------------------------------------------------------------------

void MESFET::calcVerilog() {
  // the scaled values change only with the temperature
  double Temp = presentTemperature();
  if (!(Temp == sc.Temp)) sc = scale(Temp);
  const scaled& s = sc;

  real Vgs = probeVoltage(pVgs), Vds = probeVoltage(pVds), Vgd = probeVoltage(pVgd),
       Vgsc = probeVoltage(pVgsc), Vin = probeVoltage(pVin), Vg = probeVoltage(pVg),
       Vd = probeVoltage(pVd), Vs = probeVoltage(pVs);
  // only the junctions that grow exponentially are limited; the others' voltages are
  // remembered as the last step's all the same
  double NVt = N * s.Vt;
  if (ILEVELS == 3 || ILEVELS == 4)
    limitJunction(Vgs, pVgs, NVt, s.VgsCrit);
  else
    rememberProbe(pVgs, Vgs.value);
  if (ILEVELD == 3 || ILEVELD == 4)
    limitJunction(Vgd, pVgd, NVt, s.VgdCrit);
  else
    rememberProbe(pVgd, Vgd.value);

  real Ids = drainCurrent(Vgs, Vds, s);
  real Igs = junctionCurrent(ILEVELS, Vgs, s.Is_T, s);
  real Igd = junctionCurrent(ILEVELD, Vgd, Area * s.Is_T, s);
  real Qgs = gateSourceCharge(Vgsc, Vgd, s);
  real Qgd = gateDrainCharge(Vgd, Vgsc, s);
  real Qds = drainSourceCharge(Vds, Ids);

  current(n2, n4, Igs);
  current(n2, n3, Igd);
  current(n3, n4, Ids);
  charge(n3, n4, Qds);
  charge(n2, n1, Qgs);
  current(n1, n4, Area * Vin / Rin);
  charge(n2, n3, Qgd);
  current(gate, n2, Vg / s.Rg_T);
  current(drain, n3, Area * Vd / s.Rd_T);
  current(n4, source, Area * Vs / s.Rs_T);

  // each resistor's thermal noise 4kT G with the conductance it is loaded with
  double fourkT = fourKB * s.T;
  whiteNoiseSource(n3, n4, channelNoise(Vgs.value, Vds.value, s));
  flickerNoiseSource(n3, n4, Kf == 0 ? 0.0 : Kf * std::pow(std::fabs(Ids.value), Af), 1);
  whiteNoiseSource(drain, n3, Area * fourkT / s.Rd_T);
  whiteNoiseSource(gate, n2, fourkT / s.Rg_T);
  whiteNoiseSource(n4, source, Area * fourkT / s.Rs_T);
}

} // namespace tevo
