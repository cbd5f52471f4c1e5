// The linear two-terminal resistance, netlist type "R": the reference component.
//
// Conventions: terminal 0 is the first node of the netlist line, terminal 1 the second; "R" in
// ohms, "Temp" and "Tnom" in degrees Celsius. The effective resistance is the scaled shadow of
// "R" that the quadratic temperature model stores (unless another circuit controls the resistor).
// DC, AC and transient stamp the conductance 1/R between the terminals; R exactly 0 is realised
// as an internal zero-volt voltage source (an ideal short). Harmonic balance always uses that
// voltage source with D = -R (impedance form). Noise matrices are normalised to kB * 290 K.
//
// The init stages read the properties once (initModel); the calculation stages, which run once
// per iteration or frequency, use those values and look no name up. A circuit that controls the
// resistor sets its scaled "R" and then runs an init stage (or leaves that to the init stages
// of the next analysis).
#ifndef TEVO_COMPONENTS_RESISTOR_H
#define TEVO_COMPONENTS_RESISTOR_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class resistor : public circuit {
public:
  resistor();
  static circuit* create() { return new resistor(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void calcNoiseSP(double frequency) override;
  void initNoiseAC() override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void initHB() override;
  // R and its noise are fixed, also under a controller that sets R only in its init stages
  bool constantEquations() const override { return !rewritten; }
  using circuit::initHB;
  using circuit::calcHB;

  // Applies the temperature model to "R" unless the resistor is "Controlled", and reads the
  // values of the calculation stages.
  void initModel();
  // Whether its controller writes its stamps as the controller is evaluated (a resistance that
  // follows the controller's currents).
  void setRewritten(bool r) { rewritten = r; }
  // The thermal noise of the AC analysis, 4 kT / R over kB * 290 K (0 for R = 0); infinite for a
  // resistance so small that its noise is no number.
  double noiseDensityAC() const;

private:
  static define_t cirdef;
  bool controlled = false;
  bool rewritten = false;
  double R = 0;     // the scaled "R", ohms
  double temp = 0;  // "Temp", degrees Celsius
};

} // namespace tevo

#endif
