// The magnitude comparator "comp_1bit": two numbers of 1 bit (see comparator.h).
#ifndef TEVO_MODELS_COMP_1BIT_H
#define TEVO_MODELS_COMP_1BIT_H

#include "models/digital/comparator.h"

namespace tevo {

class comp_1bit : public comparator<comp_1bit, 1> {
public:
  static constexpr parameter<comp_1bit> parameters[] = {
      realParameter<comp_1bit>("TR", &comp_1bit::TR, 6, closed(1, 20), ""),
      realParameter<comp_1bit>("Delay", &comp_1bit::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
