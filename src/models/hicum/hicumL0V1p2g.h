// The HICUM level 0 transistor of version 1.2g, netlist type "hicumL0V1p2g": the shared model
// of hicumL0.h with this version's parameter table (97 required; npn, pnp and Temp optional),
// its temperature scaling in 1 - Tnom / T (is_t with the nominal thermal voltage; iqf, iqr,
// iqfh, iqfe, ver, vef; kavl and eavl through vdci_t), and its transfer current: the Early
// factor of the normalised charges qjeiE and qjciE, the base-emitter voltage floored below Tnom,
// the iqfe term of the hole charge, and the high-current recombination current ibhrec.
//
// Where the equations leave a value open: the weight of the high-current hole charge is 0 where
// the ideal forward current over iqfh_t is 0, and is taken in a form that cannot overflow for a
// strongly reverse-biased base-emitter junction; the iqfe term is 0, without slopes, where the
// ideal forward current underflows to 0; zci = 1 takes the limit ln(vdci / vdci_t) of the deltc
// term.
#ifndef TEVO_MODELS_HICUML0V1P2G_H
#define TEVO_MODELS_HICUML0V1P2G_H

#include "models/hicum/hicumL0.h"

namespace tevo {

class hicumL0V1p2g : public hicumL0<hicumL0V1p2g> {
public:
  static constexpr bool version112 = false;
  static constexpr hicumL0Version version = hicumL0Version::v1p2g;
  using real = dual<probes.size()>;

  // an integer switch in this version (the shared real fiqf stays unused)
  int fiqf = 0;

  static const parameter<hicumL0V1p2g> parameters[97];
  static const parameter<hicumL0V1p2g> options[3];
  static define_t cirdef;

  // This version's own temperature values, over the shared ones.
  void scaleVersion(hicumL0Temperature& x, const hicumL0Scaling& s) const;
  // This version's capacitance ratio, Early factor, hole charge and transfer current.
  hicumL0Transfer transfer(const hicumL0Bias& in, const hicumL0Temperature& x) const;
};

} // namespace tevo

#endif
