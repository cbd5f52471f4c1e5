// The common form of the independent current sources driven by a time function (Ipulse, Irect,
// Iexp): the current leaves terminal 0's node into the source and flows out of terminal 1
// (I(0) = +i, I(1) = -i). DC: the value dcValue(); AC: an open; S-parameters: an open;
// transient: value(t) times the net's source factor. A derived source gives its two values,
// its kind code and its definition record.
#ifndef TEVO_COMPONENTS_WAVESOURCE_H
#define TEVO_COMPONENTS_WAVESOURCE_H

#include "circuit.h"

namespace tevo {

class wavesource : public circuit {
public:
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

protected:
  wavesource();
  virtual double dcValue() = 0;
  virtual double value(double t) = 0;
};

} // namespace tevo

#endif
