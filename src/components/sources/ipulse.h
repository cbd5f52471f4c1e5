// The ideal single-pulse current source, netlist type "Ipulse": the current leaves terminal 0's
// node into the source and flows out of terminal 1 (I(0) = +p, I(1) = -p in the current vector).
// DC: the base level "I1"; AC: an open; S-parameters: an open; transient: the trapezoidal pulse
// from "I1" to "I2" (see pulseWave) times the net's source factor.
#ifndef TEVO_COMPONENTS_IPULSE_H
#define TEVO_COMPONENTS_IPULSE_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

class ipulse : public wavesource {
public:
  ipulse();
  static circuit* create() { return new ipulse(); }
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
