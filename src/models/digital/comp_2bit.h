// The magnitude comparator "comp_2bit": two numbers of 2 bits (see comparator.h).
#ifndef TEVO_MODELS_COMP_2BIT_H
#define TEVO_MODELS_COMP_2BIT_H

#include "models/digital/comparator.h"

namespace tevo {

class comp_2bit : public comparator<comp_2bit, 2> {
public:
  static constexpr parameter<comp_2bit> parameters[] = {
      realParameter<comp_2bit>("TR", &comp_2bit::TR, 6, closed(1, 20), ""),
      realParameter<comp_2bit>("Delay", &comp_2bit::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
