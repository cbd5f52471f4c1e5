// The ideal square-wave voltage source, netlist type "Vrect": voltage source 0 drives
// V(terminal 0) - V(terminal 1). DC: 0 V whatever "U"; AC: 0 V (a short); S-parameters: a through
// connection; transient: the periodic trapezoid between 0 and "U" (high time "TH", low time "TL",
// edges "Tr"/"Tf" clipped to the time of their level, first period after "Td") times the net's
// source factor.
#ifndef TEVO_COMPONENTS_VRECT_H
#define TEVO_COMPONENTS_VRECT_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

// The square wave at time t (seconds); 0 up to and including td. A period th + tl of zero has no
// high time, so the wave is 0 then (instead of the 0/0 of the phase computation).
double rectWave(double a, double th, double tl, double tr, double tf, double td, double t);

// Its first corner after t: where each edge of a period starts and ends, a jump's instant as the
// time before it; none without a period.
double rectCorner(double th, double tl, double tr, double tf, double td, double t);
// The mean of one period of rectWave; 0 for a period of zero (as the wave itself).
double rectMean(double a, double th, double tl, double tr, double tf);

class vrect : public vwavesource {
public:
  vrect();
  static circuit* create() { return new vrect(); }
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
