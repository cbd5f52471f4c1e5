// The logic level source "logic_1": its terminal at "LEVEL" volts (default 1) behind 1 ohm
// (see logiclevel.h).
#ifndef TEVO_MODELS_LOGIC_1_H
#define TEVO_MODELS_LOGIC_1_H

#include "models/digital/logiclevel.h"

namespace tevo {

class logic_1 : public logiclevel<logic_1> {
public:
  static constexpr parameter<logic_1> parameters[] = {
      realParameter<logic_1>("LEVEL", &logic_1::LEVEL, 1, unbounded, "V"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
