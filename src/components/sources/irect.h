// The ideal square-wave current source, netlist type "Irect": I(0) = +p, I(1) = -p in the
// current vector. DC: the mean of one period of the transient wave (see rectMean); AC and
// S-parameters: an open; transient: the periodic trapezoid between 0 and "I" (see rectWave) times
// the net's source factor.
#ifndef TEVO_COMPONENTS_IRECT_H
#define TEVO_COMPONENTS_IRECT_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

class irect : public wavesource {
public:
  irect();
  static circuit* create() { return new irect(); }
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
