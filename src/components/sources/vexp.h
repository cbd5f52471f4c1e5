// The ideal exponential-pulse voltage source, netlist type "Vexp": voltage source 0 drives
// V(terminal 0) - V(terminal 1). DC: the base level "U1"; AC: 0 V (a short); S-parameters: a
// through connection; transient: the rise from "U1" towards "U2" from "T1" (time constant "Tr")
// and the decay back from "T2" (time constant "Tf"), times the net's source factor.
#ifndef TEVO_COMPONENTS_VEXP_H
#define TEVO_COMPONENTS_VEXP_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

// The exponential pulse at time t (seconds): a1 up to t1, then a1 + (a2 - a1)(1 - e^-(t-t1)/tr),
// from which (a2 - a1)(1 - e^-(t-t2)/tf) is subtracted after t2.
double expWave(double a1, double a2, double t1, double t2, double tr, double tf, double t);

class vexp : public vwavesource {
public:
  vexp();
  static circuit* create() { return new vexp(); }
  static define_t* definition() { return &cirdef; }

  double dcValue() override;
  double value(double t) override;
  double nextCorner(double t) const override;

protected:
  const char* const* waveNames() const override;

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
