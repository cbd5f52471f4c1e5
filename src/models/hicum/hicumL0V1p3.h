// The HICUM level 0 transistor of version 1.3, netlist type "hicumL0V1p3": the shared model of
// hicumL0.h with this version's parameter table (100 required; pnp, npn and Temp optional), its
// temperature scaling of iqf, ver, iqfh, tfh, aver and tef0, and its transfer current: the
// bias-dependent weight of the DC base-emitter charge in the Early factor (aver), the hole
// charge of the square root or, with it_mod not 0, the largest root of a cubic, and the tfh
// term. It adds 1e-12 S between ci and ei to the fixed junction conductances, and its noise
// matrix adds the base, collector and emitter resistors' noise before the transfer current's.
//
// Where the equations leave a value open: a DC grading exponent zedc of exactly 1 takes the
// limit of the charge; the weight of the DC base-emitter charge takes a = aver_t where the
// smoothed voltage reaches vdedc_t (the power of a base at or below 0 is 0); the tfh term is 0,
// without slopes, where the ideal forward current underflows to 0.
#ifndef TEVO_MODELS_HICUML0V1P3_H
#define TEVO_MODELS_HICUML0V1P3_H

#include "models/hicum/hicumL0.h"

namespace tevo {

class hicumL0V1p3 : public hicumL0<hicumL0V1p3> {
public:
  static constexpr bool version112 = false;
  static constexpr hicumL0Version version = hicumL0Version::v1p3;
  using real = dual<probes.size()>;
  // in the order the noise matrix adds them
  static constexpr std::array noise = {
      noisesource{modelframe::flicker, bi, ei}, noisesource{modelframe::white, b, bi},
      noisesource{modelframe::white, ci, c},    noisesource{modelframe::white, ei, e},
      noisesource{modelframe::white, ci, ei},   noisesource{modelframe::white, bi, ei}};

  static const parameter<hicumL0V1p3> parameters[100];
  static const parameter<hicumL0V1p3> options[3];
  static define_t cirdef;

  // This version's own temperature values, over the shared ones.
  void scaleVersion(hicumL0Temperature& x, const hicumL0Scaling& s) const;
  // This version's capacitance ratio, Early factor, hole charge and transfer current.
  hicumL0Transfer transfer(const hicumL0Bias& in, const hicumL0Temperature& x) const;
};

} // namespace tevo

#endif
