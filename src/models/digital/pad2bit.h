// The bit-pattern source "pad2bit": the 2 bits of "Number" on its 2 terminals, most
// significant first (see bitpattern.h).
#ifndef TEVO_MODELS_PAD2BIT_H
#define TEVO_MODELS_PAD2BIT_H

#include "models/digital/bitpattern.h"

namespace tevo {

class pad2bit : public bitpattern<pad2bit, 2> {
public:
  static constexpr parameter<pad2bit> parameters[] = {
      integerParameter<pad2bit>("Number", &pad2bit::Number, 0, closed(0, 15), ""),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
