// The bit-pattern source "pad3bit": the 3 bits of "Number" on its 3 terminals, most
// significant first (see bitpattern.h).
#ifndef TEVO_MODELS_PAD3BIT_H
#define TEVO_MODELS_PAD3BIT_H

#include "models/digital/bitpattern.h"

namespace tevo {

class pad3bit : public bitpattern<pad3bit, 3> {
public:
  static constexpr parameter<pad3bit> parameters[] = {
      integerParameter<pad3bit>("Number", &pad3bit::Number, 0, closed(0, 15), ""),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
