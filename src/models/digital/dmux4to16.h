// The demultiplexer "dmux4to16": 4 select inputs, 16 outputs (see demultiplexer.h).
#ifndef TEVO_MODELS_DMUX4TO16_H
#define TEVO_MODELS_DMUX4TO16_H

#include "models/digital/demultiplexer.h"

namespace tevo {

// Runs the base's decoder with 4 select inputs, on 21 terminals and 53 nodes in all, Y15 at
// terminal 5 through Y0 at 20.
class dmux4to16 : public demultiplexer<dmux4to16, 4> {
public:
  // The 32 names must pair up from Y0, since n1(k) = 21 + 2k: Y10n1, entry 20 from zero, is node
  // 41.
  static constexpr std::array internals = {
      "Y0n1", "Y0n2", "Y1n1", "Y1n2", "Y2n1", "Y2n2", "Y3n1", "Y3n2", "Y4n1", "Y4n2", "Y5n1",
      "Y5n2", "Y6n1", "Y6n2", "Y7n1", "Y7n2", "Y8n1", "Y8n2", "Y9n1", "Y9n2", "Y10n1", "Y10n2",
      "Y11n1", "Y11n2", "Y12n1", "Y12n2", "Y13n1", "Y13n2", "Y14n1", "Y14n2", "Y15n1", "Y15n2"};

  static constexpr parameter<dmux4to16> parameters[] = {
      realParameter<dmux4to16>("TR", &dmux4to16::TR, 6, closed(1, 20), ""),
      realParameter<dmux4to16>("Delay", &dmux4to16::Delay, 1e-9, atLeast(0), "s"),
  };
  static define_t cirdef;
};

} // namespace tevo

#endif
