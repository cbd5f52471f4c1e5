// The ideal single-pulse voltage source, netlist type "Vpulse": voltage source 0 drives
// V(terminal 0) - V(terminal 1). DC: the base level "U1"; AC: 0 V (a short); S-parameters: a
// through connection; transient: the trapezoidal pulse from "U1" to "U2" (rising edge of "Tr"
// seconds from "T1", falling edge of "Tf" seconds ending at "T2") times the net's source factor.
#ifndef TEVO_COMPONENTS_VPULSE_H
#define TEVO_COMPONENTS_VPULSE_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

// The single trapezoidal pulse at time t (seconds): a1 before t1, a2 between the edges, a1 from
// t2 on; a zero edge time is a jump (its edge test fails before the division).
double pulseWave(double a1, double a2, double t1, double t2, double tr, double tf, double t);
// Its first corner after t: the ends of both edges, a jump's instant as the time before it.
double pulseCorner(double t1, double t2, double tr, double tf, double t);

class vpulse : public vwavesource {
public:
  vpulse();
  static circuit* create() { return new vpulse(); }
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
