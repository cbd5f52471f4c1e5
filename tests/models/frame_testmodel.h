// A model on the frame for the frame's own tests, netlist type "FrameTest": what the shipped
// small models lack (an internal node, charges of every form, noise of every kind).
//
// Terminals a (0) and b (1), internal node i (2, "i"). A conductance Gs from a to i; from i to b
// the current G u + G3 u^3 with u = V(i, b); the charge q(u) = C u + C3 u^3 in one of four forms
// chosen by "Form":
//   0  from i to b, probe V(i, b)             (branch charge, pair probe)
//   1  from i to b, probes V(i) and V(b)      (branch charge, single-node probes)
//   2  from i to ground, probe V(i), u = V(i)  (charge to ground, single-node probe)
//   3  from i to ground, probe V(i, b)        (charge to ground, pair probe)
// Forms 0 and 1 are a capacitor between i and b, form 2 one from i to ground, and form 3 one
// from i to ground while b stays at a constant voltage. Noise: white "Pw" between i and b, white
// "Pg" from i to ground, flicker "Kf" with exponent "Af" between i and b (densities in A^2/Hz).
#ifndef TEVO_TEST_FRAME_TESTMODEL_H
#define TEVO_TEST_FRAME_TESTMODEL_H

#include <array>

#include "circuit/module.h"
#include "models/frame/model.h"

namespace models_test {

class frametest : public tevo::model<frametest> {
public:
  static constexpr int terminals = 2;
  static constexpr std::array internals = {"i"};
  static constexpr std::array probes = {probe{0, 2}, probe{2, 1}, probe{2, gnd}, probe{1, gnd}};
  static constexpr std::array charges = {branch{2, 1}, branch{2, gnd}};
  static constexpr std::array noise = {noisesource{white, 2, 1}, noisesource{white, 2, gnd},
                                       noisesource{flicker, 2, 1}};
  using real = dual<probes.size()>;

  double Gs = 0, G = 0, G3 = 0, C = 0, C3 = 0, Pw = 0, Pg = 0, Kf = 0, Af = 0;
  int Form = 0;
  static constexpr tevo::parameter<frametest> parameters[] = {
      tevo::realParameter("Gs", &frametest::Gs, 1, tevo::above(0), "S"),
      tevo::realParameter("G", &frametest::G, 1e-3, tevo::unbounded, "S"),
      tevo::realParameter("G3", &frametest::G3, 0, tevo::unbounded, "A/V^3"),
      tevo::realParameter("C", &frametest::C, 1e-9, tevo::unbounded, "F"),
      tevo::realParameter("C3", &frametest::C3, 0, tevo::unbounded, "C/V^3"),
      tevo::integerParameter("Form", &frametest::Form, 0, tevo::closed(0, 3), ""),
      tevo::realParameter("Pw", &frametest::Pw, 0, tevo::atLeast(0), "A^2/Hz"),
      tevo::realParameter("Pg", &frametest::Pg, 0, tevo::atLeast(0), "A^2/Hz"),
      tevo::realParameter("Kf", &frametest::Kf, 0, tevo::atLeast(0), "A^2"),
      tevo::realParameter("Af", &frametest::Af, 1, tevo::unbounded, ""),
  };
  static define_t cirdef;

  void calcVerilog() override {
    real Vai = probeVoltage(0), u = probeVoltage(1), Vi = probeVoltage(2), Vb = probeVoltage(3);
    current(0, 2, Gs * Vai);
    current(2, 1, G * u + G3 * u * u * u);
    switch (Form) {
    case 0: charge(2, 1, C * u + C3 * u * u * u); break;
    case 1: charge(2, 1, C * (Vi - Vb) + C3 * (Vi - Vb) * (Vi - Vb) * (Vi - Vb)); break;
    case 2: charge(2, gnd, C * Vi + C3 * Vi * Vi * Vi); break;
    default: charge(2, gnd, C * u + C3 * u * u * u); break;
    }
    whiteNoiseSource(2, 1, Pw);
    whiteNoiseSource(2, gnd, Pg);
    flickerNoiseSource(2, 1, Kf, Af);
  }
};

// Registers the built-in list, then "FrameTest".
void registerWithFrameTest();

} // namespace models_test

#endif
