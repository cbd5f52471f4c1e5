// The HICUM level 0 transistor of version 1.2, netlist type "hicumL0V1p2": the shared model of
// hicumL0.h with this version's parameter table: 92 required, ver, fiqf, ahq, vdedc, zedc,
// ajedc, zetaiqf and zetarth beside those of version 1.12, whose tfh, ze and dt0h take other
// defaults or ranges here; npn, pnp and Temp optional.
#ifndef TEVO_MODELS_HICUML0V1P2_H
#define TEVO_MODELS_HICUML0V1P2_H

#include "models/hicum/hicumL0.h"

namespace tevo {

class hicumL0V1p2 : public hicumL0<hicumL0V1p2> {
public:
  static constexpr bool version112 = false;
  static constexpr hicumL0Version version = hicumL0Version::v1p2;
  using real = dual<probes.size()>;

  static const parameter<hicumL0V1p2> parameters[92];
  static const parameter<hicumL0V1p2> options[3];
  static define_t cirdef;
};

} // namespace tevo

#endif
