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
//   4  from i to b, probes V(i) and V(b), q = C V(i) + C3 u^3  (at u = 0 a capacitance by V(i)
//      alone)
//   5  as 0, and C3 V(a, i)^3 from i to b as well (a capacitance between a and b, 0 at V(a, i) = 0)
// Forms 0 and 1 are a capacitor between i and b, form 2 one from i to ground, and form 3 one
// from i to ground while b stays at a constant voltage. Noise: white "Pw" between i and b, white
// "Pg" from i to ground, flicker "Kf" with exponent "Af" between i and b (densities in A^2/Hz).
//
// For the frame's other services: "Is" > 0 adds a junction Is (exp(u / 0.025) - 1) to the
// current from i to b; "Limit" 1 limits u as that junction's voltage. "Way" chooses how the
// current and charge from i are handed over: 0 duals over all probes, 1 duals over the probe
// set core (V(i, b), V(i), V(b): not a prefix of the probes), 2 values with (probe, slope) pairs
// (unsorted, one probe's slope in two halves), 3 those pairs as a full dual (linear), 4 the duals
// over core widened to duals over all probes (widen). "Fail"
// spoils the current from i to b or the charge: 1 its value NaN, 2 its derivative by u
// infinite, 3 the charge's value NaN, 4 its derivative by u infinite, 5 the model reports the
// quantity "Rx" without a value, 6 it does so where u is above 0.8 V alone. "Couple" declares the couplings: 0 none (every pair), 1 the group
// {a, i}, 2 {i, b}, 3 {a, b} (the noise sources couple i and b in every case).
#ifndef TEVO_TEST_FRAME_TESTMODEL_H
#define TEVO_TEST_FRAME_TESTMODEL_H

#include <array>
#include <cmath>
#include <vector>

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
  static constexpr std::array limited = {1};
  static constexpr probeset<3> core{1, 2, 3};
  using real = dual<probes.size()>;

  double Gs = 0, G = 0, G3 = 0, C = 0, C3 = 0, Pw = 0, Pg = 0, Kf = 0, Af = 0, Is = 0;
  int Form = 0, Way = 0, Limit = 0, Fail = 0, Couple = 0;
  static constexpr tevo::parameter<frametest> parameters[] = {
      tevo::realParameter("Gs", &frametest::Gs, 1, tevo::above(0), "S"),
      tevo::realParameter("G", &frametest::G, 1e-3, tevo::unbounded, "S"),
      tevo::realParameter("G3", &frametest::G3, 0, tevo::unbounded, "A/V^3"),
      tevo::realParameter("C", &frametest::C, 1e-9, tevo::unbounded, "F"),
      tevo::realParameter("C3", &frametest::C3, 0, tevo::unbounded, "C/V^3"),
      tevo::integerParameter("Form", &frametest::Form, 0, tevo::closed(0, 5), ""),
      tevo::realParameter("Pw", &frametest::Pw, 0, tevo::atLeast(0), "A^2/Hz"),
      tevo::realParameter("Pg", &frametest::Pg, 0, tevo::atLeast(0), "A^2/Hz"),
      tevo::realParameter("Kf", &frametest::Kf, 0, tevo::atLeast(0), "A^2"),
      tevo::realParameter("Af", &frametest::Af, 1, tevo::unbounded, ""),
      tevo::realParameter("Is", &frametest::Is, 0, tevo::atLeast(0), "A"),
      tevo::integerParameter("Limit", &frametest::Limit, 0, tevo::closed(0, 1), ""),
      tevo::integerParameter("Way", &frametest::Way, 0, tevo::closed(0, 4), ""),
      tevo::integerParameter("Fail", &frametest::Fail, 0, tevo::closed(0, 6), ""),
      tevo::integerParameter("Couple", &frametest::Couple, 0, tevo::closed(0, 3), ""),
  };
  static define_t cirdef;

  void initializeModel() override {
    static const int groups[][2] = {{0, 2}, {2, 1}, {0, 1}};
    if (Couple > 0) couple({groups[Couple - 1][0], groups[Couple - 1][1]});
  }

  void calcVerilog() override {
    real Vai = probeVoltage(0);
    current(0, 2, Gs * Vai);
    if (Form == 5) charge(2, 1, C3 * Vai * Vai * Vai);
    if (Way == 0)
      branches(probeVoltage(1), probeVoltage(2), probeVoltage(3));
    else
      branches(probeVoltage(core, 0), probeVoltage(core, 1), probeVoltage(core, 2), core);
    whiteNoiseSource(2, 1, Pw);
    whiteNoiseSource(2, gnd, Pg);
    flickerNoiseSource(2, 1, Kf, Af);
  }

private:
  // The current from i to b and the charge on u = V(i, b), V(i) and V(b), as duals over all
  // probes or over `over`.
  template <class D, class... Over> void branches(D u, D Vi, D Vb, const Over&... over) {
    if (Limit) limitJunction(u, 1, 0.025, 0.6);
    D I = G * u + G3 * u * u * u;
    if (Is > 0) I += Is * (exp(u / 0.025) - 1);
    D q;
    switch (Form) {
    case 0: q = C * u + C3 * u * u * u; break;
    case 1: q = C * (Vi - Vb) + C3 * (Vi - Vb) * (Vi - Vb) * (Vi - Vb); break;
    case 2: q = C * Vi + C3 * Vi * Vi * Vi; break;
    case 4: q = C * Vi + C3 * (Vi - Vb) * (Vi - Vb) * (Vi - Vb); break;
    default: q = C * u + C3 * u * u * u; break;
    }
    spoil(I, q, u);
    int b = Form < 2 || Form == 4 ? 1 : gnd;
    if (Way < 2) {
      current(2, 1, I, over...);
      charge(2, b, q, over...);
    } else if constexpr (sizeof...(Over) == 1) {
      if (Way == 4) {
        current(2, 1, widen(I, over...));
        charge(2, b, widen(q, over...));
        return;
      }
      pairs(I, [this](double value, const probeslope (&s)[4]) {
        if (Way == 2)
          current(2, 1, value, s);
        else
          current(2, 1, linear(value, {s[0], s[1], s[2], s[3]}));
      });
      pairs(q, [this, b](double value, const probeslope (&s)[4]) {
        if (Way == 2)
          charge(2, b, value, s);
        else
          charge(2, b, linear(value, {s[0], s[1], s[2], s[3]}));
      });
    }
  }
  // x over core as (probe, slope) pairs out of order, the slope by V(i, b) in two halves.
  template <class D, class F> static void pairs(const D& x, F contribute) {
    double half = x.partial[0] / 2;
    const probeslope s[4] = {{3, x.partial[2]}, {1, half}, {2, x.partial[1]}, {1, half}};
    contribute(x.value, s);
  }
  template <class D> void spoil(D& I, D& q, const D& u) {
    int k = 0;  // u's partial
    while (u.partial[k] == 0) k++;
    switch (Fail) {
    case 1: I.value = NAN; break;
    case 2: I.partial[k] = INFINITY; break;
    case 3: q.value = NAN; break;
    case 4: q.partial[k] = INFINITY; break;
    case 5: noValue("Rx"); break;
    case 6: if (u.value > 0.8) noValue("Rx"); break;
    default: break;
    }
  }
};

// Registers the built-in list, then "FrameTest".
void registerWithFrameTest();

// Every array entry an evaluation of m writes, in one list.
std::vector<double> arrays(const frametest& m);

} // namespace models_test

#endif
