// The DC feed, netlist type "DCFeed": a short (0 V source from terminal 0 to terminal 1) in DC,
// open in AC and in S-parameters. Only the transient analysis uses "L" (henries): state 0 holds
// the flux L*i of the branch current, state 1 its voltage; the companion puts -req into D and veq
// into E of the branch row. The branch current is not saved as a source result. No noise.
#ifndef TEVO_COMPONENTS_DCFEED_H
#define TEVO_COMPONENTS_DCFEED_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class dcfeed : public circuit {
public:
  dcfeed();
  static circuit* create() { return new dcfeed(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

private:
  static define_t cirdef;
  double L = 0;  // "L", henries, as initTR reads it
};

} // namespace tevo

#endif
