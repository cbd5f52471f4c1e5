// The current probe's definition record and stage operations (conventions in iprobe.h).
#include "components/lumped/iprobe.h"

namespace tevo {

namespace {

property_t none[] = {PROP_NO_PROP};

} // namespace

define_t iprobe::cirdef = {"IProbe", 2, 0, 0, 0, none, none};

iprobe::iprobe() : circuit(2) {
  type = kind::iprobe;
  setVSource(true);
  setVoltageSources(1);
}

void iprobe::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void iprobe::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void iprobe::initAC() { initDC(); }
void iprobe::initTR() { initDC(); }
void iprobe::initHB() { initDC(); }

} // namespace tevo
