// The ideal exponential-pulse current source, netlist type "Iexp": I(0) = +p, I(1) = -p in the
// current vector. DC: the base level "I1"; AC and S-parameters: an open; transient: the
// exponential pulse from "I1" towards "I2" (see expWave) times the net's source factor.
#ifndef TEVO_COMPONENTS_IEXP_H
#define TEVO_COMPONENTS_IEXP_H

#include "components/sources/wavesource.h"
#include "circuit/module.h"

namespace tevo {

class iexp : public wavesource {
public:
  iexp();
  static circuit* create() { return new iexp(); }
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
