// The photodiode, netlist type "photodiode": a pn junction with series and shunt resistance,
// reverse breakdown, depletion and diffusion charge and temperature scaling, and a photocurrent
// set by the optical power at a third terminal.
//
// Terminals: 0 the anode (outer end of the series resistance Rseries / Area), 1 the cathode, 2
// the light input, whose voltage is the incident power (1 V for 1 W) and which leaks 1e-10 S to
// ground and draws nothing else. Internal node n1 is the inner anode. The photocurrent Res
// V(light) flows from the cathode to n1, against the junction; Res is QEpercent Lambda / 123980
// A/W (Lambda in nm), or Responsivity at LEVEL 1 with a QEpercent of 0. The junction current
// runs on the thermal voltage at Temp, its forward-reverse boundary on the one at 300 K; Is, Vj
// and Cj0 are scaled from Tnom to Temp (degrees Celsius) when the model is set up. Noise: thermal
// noise of the series resistance and of Rsh, shot noise 2q of the junction current and of the
// photocurrent and flicker noise Kf Id^Af / f^Ffe across the junction; the shot and flicker
// densities are taken of the magnitudes of the currents, since a noise power is not negative.
// Settings the junction formulas cannot take fail the analysis: M = 1, Fc of 1 or more, a
// temperature of 0 K, and a temperature at which Vj falls to Fc Vj or below (the depletion
// charge would have no value between the two).
#ifndef TEVO_MODELS_PHOTODIODE_H
#define TEVO_MODELS_PHOTODIODE_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class photodiode : public model<photodiode> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"n1"};
  enum node { anode, cathode, light, n1 };
  // V(light), V(n1, cathode) the junction, V(anode, n1) the series resistance
  static constexpr std::array probes = {probe{light, gnd}, probe{n1, cathode}, probe{anode, n1}};
  static constexpr std::array charges = {branch{n1, cathode}};
  static constexpr std::array noise = {noisesource{flicker, n1, cathode},
                                       noisesource{white, anode, n1},
                                       noisesource{white, n1, cathode}};
  using real = dual<probes.size()>;

  double N = 0, Rseries = 0, Is = 0, Bv = 0, Ibv = 0, Vj = 0, Cj0 = 0, M = 0, Area = 0,
         Tnom = 0, Fc = 0, Tt = 0, Xti = 0, Eg = 0, Responsivity = 0, Rsh = 0, QEpercent = 0,
         Lambda = 0;
  int LEVEL = 0;
  double Kf = 0, Af = 0, Ffe = 0;
  static constexpr parameter<photodiode> parameters[] = {
      realParameter("N", &photodiode::N, 1.35, atLeast(1e-06), ""),
      realParameter("Rseries", &photodiode::Rseries, 0.001, atLeast(1e-06), "Ohm"),
      realParameter("Is", &photodiode::Is, 3.4e-13, atLeast(1e-20), "A"),
      realParameter("Bv", &photodiode::Bv, 60.0, atLeast(1e-06), "V"),
      realParameter("Ibv", &photodiode::Ibv, 0.001, atLeast(1e-06), "A"),
      realParameter("Vj", &photodiode::Vj, 0.7, atLeast(1e-06), "V"),
      realParameter("Cj0", &photodiode::Cj0, 6e-11, atLeast(0), "F"),
      realParameter("M", &photodiode::M, 0.5, atLeast(1e-06), ""),
      realParameter("Area", &photodiode::Area, 1.0, atLeast(1.0), ""),
      realParameter("Tnom", &photodiode::Tnom, 26.85, atLeast(-273), "Celsius"),
      realParameter("Fc", &photodiode::Fc, 0.5, atLeast(1e-06), ""),
      realParameter("Tt", &photodiode::Tt, 1e-08, atLeast(1e-20), "s"),
      realParameter("Xti", &photodiode::Xti, 3.0, atLeast(1e-06), ""),
      realParameter("Eg", &photodiode::Eg, 1.16, atLeast(1e-06), "eV"),
      realParameter("Responsivity", &photodiode::Responsivity, 0.5, atLeast(1e-06), "A/W"),
      realParameter("Rsh", &photodiode::Rsh, 5e8, atLeast(1e-06), "Ohm"),
      realParameter("QEpercent", &photodiode::QEpercent, 80, closed(0, 100), "%"),
      realParameter("Lambda", &photodiode::Lambda, 900, closed(100, 2000), "nm"),
      integerParameter("LEVEL", &photodiode::LEVEL, 1, closed(1, 2), ""),
      realParameter("Kf", &photodiode::Kf, 1e-12, atLeast(0), ""),
      realParameter("Af", &photodiode::Af, 1.0, atLeast(0), ""),
      realParameter("Ffe", &photodiode::Ffe, 1.0, atLeast(0), ""),
  };
  static define_t cirdef;

  // derived in initialStep, saved as operating points under these names
  double F1 = 0, F2 = 0, F3 = 0, Rseries_Area = 0, Vt_T2 = 0, Vj_T2 = 0, GMIN = 0, Res = 0,
         con1 = 0, con2 = 0, con3 = 0, con4 = 0, con5 = 0, con6 = 0;

  void initialStep() override;
  void calcVerilog() override;
  void saveOperatingPoints() override;
};

} // namespace tevo

#endif
