// The magnitude comparator "comp_4bit": two numbers of 4 bits (see comparator.h).
#ifndef TEVO_MODELS_COMP_4BIT_H
#define TEVO_MODELS_COMP_4BIT_H

#include "models/digital/comparator.h"

namespace tevo {

class comp_4bit : public comparator<comp_4bit, 4> {
public:
  static constexpr parameter<comp_4bit> parameters[] = {
      realParameter<comp_4bit>("TR", &comp_4bit::TR, 6, closed(1, 20), ""),
      realParameter<comp_4bit>("Delay", &comp_4bit::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
