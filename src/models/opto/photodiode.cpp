// The photodiode's definition record, temperature scaling and equations (conventions in
// photodiode.h).
#include "models/opto/photodiode.h"

#include <cmath>

#include "components/devices/device.h"

namespace tevo {

namespace {
// The record below keeps pointers into both arrays, so they need static storage and must be
// defined before it.
std::array required = requiredProperties(photodiode::parameters);
std::array optional = temperatureProperty();

constexpr double kq = device::kBoverQ;  // V/K
constexpr double Vt300 = 0.025852026903638286;
} // namespace

define_t photodiode::cirdef = {"photodiode", terminals, 0, 0, 1, required.data(),
                               optional.data()};

void photodiode::initialStep() {
  double T1 = Tnom + 273.15, T2 = getPropertyDouble("Temp") + 273.15;
  Rseries_Area = (Rseries + 1e-10) / Area;
  Vt_T2 = T2 * 1.3806503e-23 / 1.602176462e-19;
  // F1 is the integral of (1 - V / Vj)^-M from 0 to Fc Vj; F2 and F3 shape the linear capacitance
  // used above it. Vj = 0.7, Fc = 0.5 and M = 0.5 give 0.410, 0.354 and 0.25.
  F1 = Vj / (1 - M) * (1 - std::pow(1 - Fc, 1 - M));
  F2 = std::pow(1 - Fc, 1 + M);
  F3 = 1 - Fc * (1 + M);
  double Eg_T1 = Eg - 7.02e-4 * T1 * T1 / (1108 + T1);
  double Eg_T2 = Eg - 7.02e-4 * T2 * T2 / (1108 + T2);
  // With Temp equal to Tnom the logarithm and the gap difference vanish, and Vj, Cj0 and Is come
  // through unchanged.
  Vj_T2 = (T2 / T1) * Vj - 2 * kq * T2 * std::log(std::pow(T2 / T1, 1.5)) -
          ((T2 / T1) * Eg_T1 - Eg_T2);
  GMIN = 1e-12;
  double Cj_T2 = Cj0 * (1 + M * (4e-4 * (T2 - T1) - (Vj_T2 - Vj) / Vj));
  double Is_T2 =
      Is * std::pow(T2 / T1, Xti / N) * autodiff::limexp(-Eg_T1 / (kq * T2) * (1 - T2 / T1));
  // The defaults give 80 * 900 / 123980 = 0.581 A/W, so Responsivity then plays no part; LEVEL 2
  // with a QEpercent of 0 yields no photocurrent.
  if (LEVEL == 1)
    Res = QEpercent != 0 ? QEpercent * Lambda / 123980 : Responsivity;
  else
    Res = QEpercent * Lambda / 123980;
  con1 = -5 * N * Vt300;
  con2 = Area * Is_T2;
  con3 = Area * Cj_T2;
  con4 = Fc * Vj;
  con5 = Fc * Vj_T2;
  con6 = Bv / Vt_T2;

  // Written as negations, the tests of T2 and Vj_T2 also catch NaN, which a plain comparison would
  // let through.
  if (!(T2 > 0))
    cannotWork("a temperature of %g K leaves the thermal voltage zero", T2);
  else if (M == 1)
    cannotWork("M = 1 leaves the depletion charge without a value");
  else if (Fc >= 1)
    cannotWork("Fc = %g leaves the forward depletion capacitance without a value", Fc);
  else if (!(Vj_T2 >= con4))
    cannotWork("at %g K the junction potential %g V is below Fc Vj = %g V: the depletion "
               "charge has no value between the two",
               T2, Vj_T2, con4);
}

void photodiode::calcVerilog() {
  real Plight = probeVoltage(0), V = probeVoltage(1), Vs = probeVoltage(2);

  real Ifwd = 0.0, Id = 0.0;
  // Ifwd stays 0 at and below con1, which removes the diffusion charge there too. N = 1.35 puts
  // con1 at -0.175 V, where the exponential is down to e^-5 = 0.0067 at 300 K.
  if (V > con1) {
    Ifwd = con2 * (limexp(V / (N * Vt_T2)) - 1) + GMIN * V;
    Id += Ifwd;
  }
  if (V <= con1) Id += GMIN * V - con2;
  if (V == -Bv) Id += -Ibv;
  if (V < -Bv) Id += -con2 * (limexp(-(Bv + V) / Vt_T2) - 1 + con6);

  real Qd = Tt * Ifwd;
  // The set-up check Vj_T2 >= con4 keeps the base of this power positive for every V below con4.
  if (V < con4)
    Qd += con3 * Vj_T2 / (1 - M) * (1 - pow(1 - V / Vj_T2, 1 - M));
  else
    Qd += con3 * (F1 + (F3 * (V - con5) + M / (2 * Vj_T2) * (V * V - con5 * con5)) / F2);

  real Iph = Res * Plight;
  current(cathode, n1, Iph);
  current(n1, cathode, V / Rsh);
  current(anode, n1, Vs / Rseries_Area);
  current(n1, cathode, Id);
  charge(n1, cathode, Qd);
  current(light, gnd, Plight / 1e10);

  double T2 = presentTemperature() + 273.15;
  whiteNoiseSource(anode, n1, fourKB * T2 / Rseries_Area);
  // This call and the next two share the one white source declared for the junction branch.
  whiteNoiseSource(n1, cathode, fourKB * T2 / Rsh);
  whiteNoiseSource(n1, cathode, twoQ * std::fabs(Id.value));
  whiteNoiseSource(n1, cathode, twoQ * std::fabs(Iph.value));
  flickerNoiseSource(n1, cathode, Kf * std::pow(std::fabs(Id.value), Af), Ffe);
}

void photodiode::saveOperatingPoints() {
  setOperatingPoints({{"F1", F1}, {"F2", F2}, {"F3", F3}, {"Rseries_Area", Rseries_Area},
                      {"Vt_T2", Vt_T2}, {"Vj_T2", Vj_T2}, {"GMIN", GMIN}, {"Res", Res},
                      {"con1", con1}, {"con2", con2}, {"con3", con3}, {"con4", con4},
                      {"con5", con5}, {"con6", con6}});
}

} // namespace tevo
