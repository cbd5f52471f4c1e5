// The rotary potentiometer, netlist type "potentiometer": terminals 0 and 2 are the ends of the
// track, 1 the wiper; the wiper reaches the track at internal node n1 through Contact_Res (plus
// 1 micro-ohm).
//
// The track, R_T = (R_pot + 1e-6) (1 + Temp_Coeff (Temp - Tnom) / 1e6) ohms (Temp_Coeff in ppm
// per degree), is split at n1 in the ratio x = Rotation / Max_Rotation: (1e-6 + x) R_T towards
// terminal 0 and (1.000001 - x) R_T towards terminal 2. The tracking error e = (Conformity +
// Linearity sin(Rotation)) / 100 (percent, the rotation in degrees) scales both sections in the
// linear law (LEVEL 1, or a Taper_Coeff of 0); LEVEL 2 and 3 leave the sections alone and put a
// shunt of (Taper_Coeff + e) R_T across the section at terminal 0 or at terminal 2. An absent
// shunt is 1e15 ohm, stamped and noisy like the rest. Every branch carries its thermal noise
// 4kT / R. A setting that makes a section, a shunt or the track not positive (a Rotation beyond
// Max_Rotation, a tracking error of -100 % or less, ...) fails the analysis. Temperatures in
// degrees Celsius, Temp read at every evaluation. No charges.
#ifndef TEVO_MODELS_POTENTIOMETER_H
#define TEVO_MODELS_POTENTIOMETER_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class potentiometer : public model<potentiometer> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"n1"};
  static constexpr std::array probes = {probe{2, 3}, probe{0, 3}, probe{1, 3}};
  static constexpr std::array noise = {noisesource{white, 1, 3}, noisesource{white, 0, 3},
                                       noisesource{white, 2, 3}};
  using real = dual<probes.size()>;

  double R_pot = 0, Rotation = 0, Taper_Coeff = 0;
  int LEVEL = 0;
  double Max_Rotation = 0, Conformity = 0, Linearity = 0, Contact_Res = 0, Temp_Coeff = 0,
         Tnom = 0;
  static constexpr parameter<potentiometer> parameters[] = {
      realParameter("R_pot", &potentiometer::R_pot, 10000, atLeast(1e-6), "Ohm"),
      realParameter("Rotation", &potentiometer::Rotation, 120, atLeast(0), "degree"),
      realParameter("Taper_Coeff", &potentiometer::Taper_Coeff, 0, atLeast(0), ""),
      integerParameter("LEVEL", &potentiometer::LEVEL, 1, closed(1, 3), ""),
      realParameter("Max_Rotation", &potentiometer::Max_Rotation, 240, atLeast(0), "degree"),
      realParameter("Conformity", &potentiometer::Conformity, 0.2, unbounded, "%"),
      realParameter("Linearity", &potentiometer::Linearity, 0.2, unbounded, "%"),
      realParameter("Contact_Res", &potentiometer::Contact_Res, 1, atLeast(1e-6), "Ohm"),
      realParameter("Temp_Coeff", &potentiometer::Temp_Coeff, 100, atLeast(0), "ppm/Celsius"),
      realParameter("Tnom", &potentiometer::Tnom, 26.85, atLeast(-273), "Celsius"),
  };
  static define_t cirdef;

  // The resistances of the branches at the device temperature Temp (degrees Celsius), and the
  // tracking error as a fraction.
  struct sections {
    double lower, upper, shuntLower, shuntUpper, contact, error;
  };
  sections resistances(double Temp) const;

  void initializeModel() override;
  void calcVerilog() override;
};

} // namespace tevo

#endif
