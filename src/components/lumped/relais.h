// The relay, netlist type "Relais": terminals 0 and 3 the control input (an open), terminals 1
// and 2 the contact, realised as internal voltage source 0 from terminal 1 to terminal 2 with
// D = -r (ohms), so that r = 0 is an ideal short. The relay turns on when V(0) - V(3) reaches
// "Vt" + "Vh" and off when it falls to "Vt" - "Vh" (volts); the DC stage decides the state at
// every iteration, and AC and S-parameters use the resistance the last DC stage left. Thermal
// noise of the contact at "Temp" (degrees Celsius), normalised to kB * 290 K. Operating point
// "R": the contact resistance.
#ifndef TEVO_COMPONENTS_RELAIS_H
#define TEVO_COMPONENTS_RELAIS_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class relais : public circuit {
public:
  relais();
  static circuit* create() { return new relais(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void calcDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;
  void saveOperatingPoints() override;

private:
  void readProperties();

  static define_t cirdef;
  int state = 0;  // 0 off, 1 on
  double r = 0;   // present contact resistance, ohms
  // "Vt", "Vh" (volts), "Ron", "Roff" (ohms) and "Temp" (Celsius), as the init stages read them
  double vt = 0, vh = 0, ron = 0, roff = 0, temp = 0;
};

} // namespace tevo

#endif
