// The phototransistor's definition record and equations (conventions in phototransistor.h).
#include "models/opto/phototransistor.h"

#include <cmath>

namespace tevo {

namespace {
std::array required = requiredProperties(phototransistor::parameters);
std::array optional = temperatureProperty();

constexpr double Vt300 = 0.025852026903638286;
} // namespace

define_t phototransistor::cirdef = {"phototransistor", terminals, 0, 0, 1, required.data(),
                                    optional.data()};

void phototransistor::initialStep() {
  // The junctions run on the 300 K thermal voltage whatever Temp is; Temp enters only through
  // FourKT.
  con1 = 1 / (Nf * Vt300);
  con2 = 1 / (Nr * Vt300);
  con3 = 1 - Mje;
  con4 = 1 - Mjc;
  con5 = std::pow(2, Mje);
  con6 = std::pow(2, Mjc);
  // Rb is split into two equal halves in series, each of conductance 2 / Rb, with BI2 as their
  // midpoint.
  con8 = 2 / Rb;
  con9 = 1 / Rc;
  con10 = 1 / Re;
  TwoQ = twoQ;
  FourKT = fourKB * (getPropertyDouble("Temp") + 273.15);
  GMIN = 1e-12;
  // An exponent of 1 makes con3 or con4 zero, and junctionCharge divides by it.
  if (Mje == 1 || Mjc == 1)
    cannotWork("%s = 1 leaves the depletion charge without a value", Mje == 1 ? "Mje" : "Mjc");
}

namespace {
// A junction's charge: the diffusion part T I plus the depletion part of zero-bias capacitance
// Cj, potential Vj and grading m (c = 1 - m, two = 2^m), split at Vj / 2.
template <class real>
real junctionCharge(const real& V, const real& I, double T, double Cj, double Vj, double m,
                    double c, double two) {
  if (V <= Vj / 2) return T * I + Cj * (Vj / c) * (1 - pow(1 - V, c));
  // The slope of the depletion part is linear in V and equals two Cj at V = Vj / 2, so m = 0.5
  // gives 1.414 Cj; no power of V is taken here.
  return T * I + Cj * two * (m * V * V / Vj + c * V);
}
} // namespace

void phototransistor::calcVerilog() {
  real Vc = probeVoltage(0), Vb = probeVoltage(1), Vbi = probeVoltage(2), Ve = probeVoltage(3),
       Vbc = probeVoltage(4), Vbe = probeVoltage(5), P = probeVoltage(6),
       lambda = probeVoltage(7);
  real If = Is * (limexp(Vbe * con1) - 1), Ir = Is * (limexp(Vbc * con2) - 1);
  real q1 = 1 + Vbc / Vaf + Vbe / Var, q2 = If / Ikf + Ir / Ikr;
  // D is the normalized base charge that divides the transport current: at q2 = 0 it equals q1, at
  // q2 = 2 the root is 3 and D doubles to 2 q1. The 1e-20 keeps D from being zero when q1 is.
  real s = sqrt(1 + 4 * q2), D = 1e-20 + (q1 / 2) * (1 + s);
  real S = P0 + P1 * lambda + P2 * pow(lambda, 2.0) + P3 * pow(lambda, 3.0) +
           P4 * pow(lambda, 4.0);
  // S is a percentage. Dividing by Bf refers the responsivity to the base, since the transistor
  // multiplies the injected current again: Responsivity 1.5, S = 100 and Bf = 100 give 0.015.
  real kph = Responsivity * S / (100 * Bf);

  real Ic = Vc * con9, Ib = Vbi * con8;
  current(C, CI, Ic);
  current(B, BI2, Vb * con8);
  current(BI2, BI, Ib);
  current(EI, E, Ve * con10);
  current(BI, CI, Ir / Br + GMIN * Vbc);
  current(BI, EI, If / Bf + GMIN * Vbe);
  current(CI, EI, (If - Ir) / D);
  // The last two arguments must belong to the same junction as the grading: con4 and con6 go with
  // Mjc, con3 and con5 with Mje.
  charge(BI, CI, junctionCharge(Vbc, Ir, Tr, Cjc, Vjc, Mjc, con4, con6));
  charge(BI, EI, junctionCharge(Vbe, If, Tf, Cje, Vje, Mje, con3, con5));
  current(CI, BI2, kph * P);

  whiteNoiseSource(C, CI, FourKT * con9);
  whiteNoiseSource(B, BI2, FourKT * con8);
  whiteNoiseSource(BI2, BI, FourKT * con8);
  whiteNoiseSource(EI, E, FourKT * con10);
  whiteNoiseSource(CI, EI, TwoQ * std::fabs(Ic.value));
  // Ib is taken in the inner half of Rb, past BI2, so it includes the photocurrent injected there.
  whiteNoiseSource(BI, EI, TwoQ * std::fabs(Ib.value));
  flickerNoiseSource(BI, EI, Kf * std::pow(std::fabs(Ib.value), Af), Ffe);
}

void phototransistor::saveOperatingPoints() {
  setOperatingPoints({{"con1", con1}, {"con2", con2}, {"con3", con3}, {"con4", con4},
                      {"con5", con5}, {"con6", con6}, {"con8", con8}, {"con9", con9},
                      {"con10", con10}, {"TwoQ", TwoQ}, {"FourKT", FourKT}, {"GMIN", GMIN}});
}

} // namespace tevo
