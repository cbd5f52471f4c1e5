// The four-terminal transmission line, netlist type "TLIN4P": the ideal line of "Z", "L",
// "Alpha" and "Temp" (units as for "TLIN") with both conductors brought out and neither tied to
// ground.
//
// Conventions: terminal 0 is the first conductor at the first end, 1 the first conductor at the
// second end, 2 the second conductor at the second end, 3 the second conductor at the first end;
// the line is driven by V0 - V3 at the first end and V1 - V2 at the second. It has S-parameters
// (every terminal referred to ground through z0) and their noise (Bosma's form, for a passive
// line only: Alpha >= 1, L >= 0) only: the DC, AC and transient analyses refuse it, as the
// S-parameter analysis refuses a zero "Z".
#ifndef TEVO_COMPONENTS_TLINE4P_H
#define TEVO_COMPONENTS_TLINE4P_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class tline4p : public circuit {
public:
  tline4p();
  static circuit* create() { return new tline4p(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcNoiseSP(double frequency) override;
  void initAC() override;
  void initTR() override;

private:
  void refuse(const char* analysis);

  double z = 50.0;     // ohms
  double len = 0.001;  // metres
  double alpha = 0.0;  // nepers per metre
  double T = 300.0;    // kelvin
  static define_t cirdef;
};

} // namespace tevo

#endif
