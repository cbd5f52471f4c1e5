// The demultiplexer "dmux2to4": 2 select inputs, 4 outputs (see demultiplexer.h).
#ifndef TEVO_MODELS_DMUX2TO4_H
#define TEVO_MODELS_DMUX2TO4_H

#include "models/digital/demultiplexer.h"

namespace tevo {

// Fixes the base's select count at 2, which gives 7 terminals (Y3 at 3 through Y0 at 6) and 15
// nodes.
class dmux2to4 : public demultiplexer<dmux2to4, 2> {
public:
  // Must stay in node order: the pair of Yk sits at nodes 7 + 2k and 8 + 2k.
  static constexpr std::array internals = {
      "Y0n1", "Y0n2", "Y1n1", "Y1n2", "Y2n1", "Y2n2", "Y3n1", "Y3n2"};

  static constexpr parameter<dmux2to4> parameters[] = {
      realParameter<dmux2to4>("TR", &dmux2to4::TR, 6, closed(1, 20), ""),
      realParameter<dmux2to4>("Delay", &dmux2to4::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
