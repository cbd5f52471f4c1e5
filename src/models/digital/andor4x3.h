// The AND-OR cell "andor4x3": four AND groups of 3 inputs into one output (see andor.h).
#ifndef TEVO_MODELS_ANDOR4X3_H
#define TEVO_MODELS_ANDOR4X3_H

#include "models/digital/andor.h"

namespace tevo {

class andor4x3 : public andor<andor4x3, 3> {
public:
  static constexpr parameter<andor4x3> parameters[] = {
      realParameter<andor4x3>("TR", &andor4x3::TR, 6, closed(1, 20), ""),
      realParameter<andor4x3>("Delay", &andor4x3::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
