// The HICUM level 0 transistor of version 1.12, netlist type "hic0_full": the shared model of
// hicumL0.h with this version's parameter table (84 required, npn, pnp and Temp optional).
#ifndef TEVO_MODELS_HIC0_FULL_H
#define TEVO_MODELS_HIC0_FULL_H

#include "models/hicum/hicumL0.h"

namespace tevo {

class hic0_full : public hicumL0<hic0_full> {
public:
  static constexpr bool version112 = true;
  static constexpr hicumL0Version version = hicumL0Version::v1p12;
  using real = dual<probes.size()>;

  static const parameter<hic0_full> parameters[84];
  static const parameter<hic0_full> options[3];
  static define_t cirdef;
};

} // namespace tevo

#endif
