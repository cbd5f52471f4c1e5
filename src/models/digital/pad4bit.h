// The bit-pattern source "pad4bit": the 4 bits of "Number" on its 4 terminals, most
// significant first (see bitpattern.h).
#ifndef TEVO_MODELS_PAD4BIT_H
#define TEVO_MODELS_PAD4BIT_H

#include "models/digital/bitpattern.h"

namespace tevo {

class pad4bit : public bitpattern<pad4bit, 4> {
public:
  static constexpr parameter<pad4bit> parameters[] = {
      integerParameter<pad4bit>("Number", &pad4bit::Number, 0, closed(0, 15), ""),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
