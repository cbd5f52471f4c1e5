// The code that the HICUM level 2 versions share where their equations agree, on the model class
// M: the refusals at set-up, the noise sources and the publication of the operating points. Each
// version's class names hicum::level2<itself> a friend, so these reach the frame's loading and
// reporting as the version's own members do; what differs stays in the version's file.
#ifndef TEVO_MODELS_HICUM_HICUML2_SHARED_H
#define TEVO_MODELS_HICUM_HICUML2_SHARED_H

#include "models/hicum/hicumL2_functions.h"

namespace tevo::hicum {

template <class M> struct level2 {
  // A mapping at or below 0 K, a punch-through junction (vpt below 100 with a zero-bias
  // capacitance) whose vpt is not above its built-in voltage, a power form outside 0 to 2.
  static void refuseAtSetUp(M& m) {
    if (m.tnom <= -273.15)
      m.cannotWork("tnom = %g Celsius (%g K) leaves the temperature mapping without a value",
                   m.tnom, m.tnom + 273.15);
    auto punch = [&m](double c0, const char* vptName, double vptValue, const char* vdName,
                      double vd) {
      if (c0 > 0 && vptValue < 100 && vptValue <= vd)
        m.cannotWork(
            "%s = %g is not above %s = %g: the punch-through depletion charge has no value",
            vptName, vptValue, vdName, vd);
    };
    punch(m.cjci0, "vptci", m.vptci, "vdci", m.vdci);
    punch(m.cjcx0, "vptcx", m.vptcx, "vdcx", m.vdcx);
    punch(m.cjs0, "vpts", m.vpts, "vds", m.vds);
    if (m.flsh < 0 || m.flsh > 2)
      m.cannotWork("flsh = %d is not 0, 1 or 2: the dissipated power has no form", m.flsh);
  }

  // Every row of a delay network carries t0: without it the network's matrix is singular.
  static void refuseDelayWithoutT0(M& m) {
    if (m.flnqs != 0 && !(m.t0 > 0)) m.cannotWork("flnqs ≠ 0 needs t0 > 0");
  }

  static void publishOperatingPoints(M& m) {
    m.setOperatingPoints({{"it", m.it},
                          {"ibei", m.ibei},
                          {"ibci", m.ibci},
                          {"ibep", m.ibep},
                          {"iavl", m.iavl},
                          {"ijbcx", m.ijbcx},
                          {"ijsc", m.ijsc},
                          {"rbi", m.rbi},
                          {"Tf", m.Tf},
                          {"betadc", m.betadc}});
  }
};

} // namespace tevo::hicum

#endif
