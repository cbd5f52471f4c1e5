// The demultiplexer "dmux3to8": 3 select inputs, 8 outputs (see demultiplexer.h).
#ifndef TEVO_MODELS_DMUX3TO8_H
#define TEVO_MODELS_DMUX3TO8_H

#include "models/digital/demultiplexer.h"

namespace tevo {

// Runs the base's decoder with 3 select inputs, on 12 terminals and 28 nodes in all.
class dmux3to8 : public demultiplexer<dmux3to8, 3> {
public:
  // The order must match n1(k) = 12 + 2k: Y5n1, entry 10 from zero, is node 22, while Y5 itself is
  // terminal 6.
  static constexpr std::array internals = {
      "Y0n1", "Y0n2", "Y1n1", "Y1n2", "Y2n1", "Y2n2", "Y3n1", "Y3n2", "Y4n1", "Y4n2", "Y5n1",
      "Y5n2", "Y6n1", "Y6n2", "Y7n1", "Y7n2"};

  static constexpr parameter<dmux3to8> parameters[] = {
      realParameter<dmux3to8>("TR", &dmux3to8::TR, 6, closed(1, 20), ""),
      realParameter<dmux3to8>("Delay", &dmux3to8::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
