// The logic level source "logic_0": its terminal at "LEVEL" volts (default 0) behind 1 ohm
// (see logiclevel.h).
#ifndef TEVO_MODELS_LOGIC_0_H
#define TEVO_MODELS_LOGIC_0_H

#include "models/digital/logiclevel.h"

namespace tevo {

class logic_0 : public logiclevel<logic_0> {
public:
  static constexpr parameter<logic_0> parameters[] = {
      realParameter<logic_0>("LEVEL", &logic_0::LEVEL, 0, unbounded, "V"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
