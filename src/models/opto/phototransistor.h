// The phototransistor, netlist type "phototransistor": an npn charge-control bipolar transistor
// whose base takes a photocurrent set by the optical power and the wavelength at two sensing
// terminals.
//
// Terminals: 0 the collector, 1 the base, 2 the emitter, 3 the light input (its voltage is the
// optical power, 1 V for 1 W), 4 the wavelength input (its voltage is the wavelength in the unit
// of P0 ... P4, nm with the defaults); the two inputs draw nothing and must be set by the circuit.
// Internal nodes: CI, EI behind Rc and Re; BI the inner base behind Rb in two halves meeting at
// BI2, where the photocurrent Responsivity S(lambda) / (100 Bf) V(light) enters from CI, with
// the spectral sensitivity S(lambda) = P0 + P1 lambda + ... + P4 lambda^4 in percent. The
// transport current (If - Ir) / D runs on the base charge D = (q1 / 2)(1 + sqrt(1 + 4 q2)),
// q1 = 1 + Vbc / Vaf + Vbe / Var; depletion charges split at half the junction potential, on the
// base 1 - V of the junction voltage in volts. Junctions run on the thermal voltage at 300 K;
// Temp (degrees Celsius) sets only the thermal noise. Noise: thermal noise of Rc, Re and the two
// halves of Rb, shot noise 2q of the collector and base currents and flicker noise Kf Ib^Af /
// f^Ffe of the base current, taken of the magnitudes of the currents since a noise power is not
// negative. Mje or Mjc of 1 leaves the depletion charge without a value and fails the analysis.
#ifndef TEVO_MODELS_PHOTOTRANSISTOR_H
#define TEVO_MODELS_PHOTOTRANSISTOR_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class phototransistor : public model<phototransistor> {
public:
  static constexpr int terminals = 5;
  static constexpr std::array internals = {"CI", "BI", "BI2", "EI"};
  enum node { C, B, E, L, W, CI, BI, BI2, EI };
  static constexpr std::array probes = {probe{C, CI},  probe{B, BI2},  probe{BI2, BI},
                                        probe{EI, E},  probe{BI, CI},  probe{BI, EI},
                                        probe{L, gnd}, probe{W, gnd}};
  static constexpr std::array charges = {branch{BI, CI}, branch{BI, EI}};
  static constexpr std::array noise = {
      noisesource{flicker, BI, EI}, noisesource{white, CI, EI}, noisesource{white, BI, EI},
      noisesource{white, EI, E},    noisesource{white, BI2, BI}, noisesource{white, B, BI2},
      noisesource{white, C, CI}};
  using real = dual<probes.size()>;

  double Bf = 0, Br = 0, Is = 0, Nf = 0, Nr = 0, Vaf = 0, Var = 0, Mje = 0, Vje = 0, Cje = 0,
         Mjc = 0, Vjc = 0, Cjc = 0, Tr = 0, Tf = 0, Ikf = 0, Ikr = 0, Rc = 0, Re = 0, Rb = 0,
         Kf = 0, Ffe = 0, Af = 0, Responsivity = 0, P0 = 0, P1 = 0, P2 = 0, P3 = 0, P4 = 0;
  static constexpr parameter<phototransistor> parameters[] = {
      realParameter("Bf", &phototransistor::Bf, 100.0, atLeast(1.0), ""),
      realParameter("Br", &phototransistor::Br, 0.1, atLeast(1e-06), ""),
      realParameter("Is", &phototransistor::Is, 1e-10, atLeast(1e-30), "A"),
      realParameter("Nf", &phototransistor::Nf, 1.0, atLeast(1e-30), ""),
      realParameter("Nr", &phototransistor::Nr, 1.0, atLeast(1e-30), ""),
      realParameter("Vaf", &phototransistor::Vaf, 100.0, atLeast(1e-06), "V"),
      realParameter("Var", &phototransistor::Var, 100.0, atLeast(1e-06), "V"),
      realParameter("Mje", &phototransistor::Mje, 0.33, atLeast(1e-06), ""),
      realParameter("Vje", &phototransistor::Vje, 0.75, atLeast(1e-06), "V"),
      realParameter("Cje", &phototransistor::Cje, 1e-12, atLeast(0.0), "F"),
      realParameter("Mjc", &phototransistor::Mjc, 0.33, atLeast(1e-06), ""),
      realParameter("Vjc", &phototransistor::Vjc, 0.75, atLeast(1e-06), "V"),
      realParameter("Cjc", &phototransistor::Cjc, 2e-12, atLeast(0.0), "F"),
      realParameter("Tr", &phototransistor::Tr, 100 * 1e-9, atLeast(1e-15), "s"),
      realParameter("Tf", &phototransistor::Tf, 0.1 * 1e-9, atLeast(1e-15), "s"),
      realParameter("Ikf", &phototransistor::Ikf, 10.0, atLeast(1e-20), "A"),
      realParameter("Ikr", &phototransistor::Ikr, 10.0, atLeast(1e-20), "A"),
      realParameter("Rc", &phototransistor::Rc, 10.0, atLeast(1e-09), "Ohm"),
      realParameter("Re", &phototransistor::Re, 1.0, atLeast(1e-09), "Ohm"),
      realParameter("Rb", &phototransistor::Rb, 100.0, atLeast(1e-09), "Ohm"),
      realParameter("Kf", &phototransistor::Kf, 1e-12, atLeast(0.0), ""),
      realParameter("Ffe", &phototransistor::Ffe, 1.0, atLeast(0.0), ""),
      realParameter("Af", &phototransistor::Af, 1.0, atLeast(0.0), ""),
      realParameter("Responsivity", &phototransistor::Responsivity, 1.5, atLeast(1e-30), "A/W"),
      realParameter("P0", &phototransistor::P0, 2612.2, unbounded, ""),
      realParameter("P1", &phototransistor::P1, -14.89, unbounded, ""),
      realParameter("P2", &phototransistor::P2, 0.030332, unbounded, ""),
      realParameter("P3", &phototransistor::P3, -2.5708e-05, unbounded, ""),
      realParameter("P4", &phototransistor::P4, 7.6923e-09, unbounded, ""),
  };
  static define_t cirdef;

  // derived in initialStep, saved as operating points under these names
  double con1 = 0, con2 = 0, con3 = 0, con4 = 0, con5 = 0, con6 = 0, con8 = 0, con9 = 0,
         con10 = 0, TwoQ = 0, FourKT = 0, GMIN = 0;

  void initialStep() override;
  void calcVerilog() override;
  void saveOperatingPoints() override;
};

} // namespace tevo

#endif
