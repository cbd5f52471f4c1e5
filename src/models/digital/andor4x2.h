// The AND-OR cell "andor4x2": four AND groups of 2 inputs into one output (see andor.h).
#ifndef TEVO_MODELS_ANDOR4X2_H
#define TEVO_MODELS_ANDOR4X2_H

#include "models/digital/andor.h"

namespace tevo {

class andor4x2 : public andor<andor4x2, 2> {
public:
  static constexpr parameter<andor4x2> parameters[] = {
      realParameter<andor4x2>("TR", &andor4x2::TR, 6, closed(1, 20), ""),
      realParameter<andor4x2>("Delay", &andor4x2::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
