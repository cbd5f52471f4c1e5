// The time-controlled switch, netlist type "Switch": a resistance between terminals 0 and 1,
// realised as internal voltage source 0 from terminal 0 to terminal 1 with D = -r (ohms), so that
// r = 0 is an ideal short. DC, AC and S-parameters see the initial state ("Ron" when "init" is
// "on", else "Roff"); the transient analysis toggles the state at the instants the "time" list
// of intervals (seconds) gives, over a transition of `duration` seconds ("abrupt", "linear" or
// the smooth-step "spline"). An even number of intervals repeats with the period of their sum.
// Thermal noise of the initial-state resistance at "Temp" (degrees Celsius), normalised to
// kB * 290 K.
#ifndef TEVO_COMPONENTS_TSWITCH_H
#define TEVO_COMPONENTS_TSWITCH_H

#include <vector>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class tswitch : public circuit {
public:
  tswitch();
  static circuit* create() { return new tswitch(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcNoiseSP(double frequency) override;
  void initDC() override;
  void initAC() override;
  void calcNoiseAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;

  // The resistance of the initial state, ohms.
  double initState();
  // The resistance at time t (seconds) after initTR.
  double resistance(double t);
  // The first corner after t: where each transition starts and ends, the time before an abrupt
  // one.
  double nextCorner(double t) const override;

private:
  enum transition_shape { ABRUPT, LINEAR, SPLINE };

  static define_t cirdef;
  double period = 0;       // length of one switching cycle, s
  double duration = 1e-11; // transition duration, s
  bool repeat = false;     // the cycle repeats
  // As the init stages read them: the initial resistance and "Temp" for the noise stages;
  // "init", "time", "Ron", "Roff" and "Transition" for resistance().
  double initial = 0, temp = 0;
  bool initiallyOn = false;
  std::vector<double> times;
  double ron = 0, roff = 0;
  transition_shape shape = SPLINE;
};

} // namespace tevo

#endif
