// The digital bit source, netlist type "DigiSource": an ideal voltage source from its one
// terminal to ground that holds a logic level, 0 V (low) or "V" volts (high).
//
// Conventions: DC holds the "init" level; AC sees a short to ground, S-parameters an ideal source
// (S = -1). In a transient analysis the level toggles after each duration of the list "times" (in
// seconds) in turn, and the pattern repeats with their sum as its period; a time point at a
// switching instant already shows the new level. A list without a positive sum has no period and
// fails the transient analysis at its set-up.
#ifndef TEVO_COMPONENTS_DIGISOURCE_H
#define TEVO_COMPONENTS_DIGISOURCE_H

#include <vector>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class digisource : public circuit {
public:
  digisource();
  static circuit* create() { return new digisource(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

  // The level at time t of a transient analysis, in volts.
  double level(double t) const;
  // The time before its next switching instant after t.
  double nextCorner(double t) const override;

private:
  std::vector<double> times;
  double period = 0;
  double high = 1;
  bool startsHigh = false;

  static define_t cirdef;
};

} // namespace tevo

#endif
