// The AND-OR cell "andor4x4": four AND groups of 4 inputs into one output (see andor.h).
#ifndef TEVO_MODELS_ANDOR4X4_H
#define TEVO_MODELS_ANDOR4X4_H

#include "models/digital/andor.h"

namespace tevo {

class andor4x4 : public andor<andor4x4, 4> {
public:
  static constexpr parameter<andor4x4> parameters[] = {
      realParameter<andor4x4>("TR", &andor4x4::TR, 6, closed(1, 20), ""),
      realParameter<andor4x4>("Delay", &andor4x4::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
