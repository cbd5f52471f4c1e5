// The DC block's definition record and stage operations (conventions in dcblock.h).
#include "components/lumped/dcblock.h"

#include "components/lumped/twoterminal.h"

namespace tevo {

namespace {

// Changes its equations with the analysis: no stamp in DC, one source row in AC, a capacitor
// companion in the transient. initTR builds on the DC setup and has to run before calcTR, which
// needs its C and states.
property_t required[] = {PROP_NO_PROP};
property_t optional[] = {
    {"C", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t dcblock::cirdef = {"DCBlock", 2, 0, 0, 0, required, optional};

dcblock::dcblock() : circuit(2) { type = kind::dcblock; }

void dcblock::initSP() {
  allocMatrixS();
  setS(0, 0, 0.0);
  setS(1, 1, 0.0);
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void dcblock::initDC() {
  setISource(false);
  // Gives up the source row that initAC requests, for DC and for the transient run alike.
  setVoltageSources(0);
  allocMatrixMNA();
}

void dcblock::initAC() {
  setISource(false);
  setVoltageSources(1);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void dcblock::initTR() {
  C = getPropertyDouble("C");
  setStates(2);
  initDC();
  setISource(true);
}

void dcblock::calcTR(double) {
  double v = (getV(0) - getV(1)).real();
  setState(0, C * v);
  double geq, ieq;
  integrate(0, C, geq, ieq);
  twoTerminal([this](int r, int c, double g) { setY(r, c, g); }, geq);
  // The branch carries geq v + ieq from terminal 0 to 1, hence the opposite signs.
  setI(0, -ieq);
  setI(1, +ieq);
}

} // namespace tevo
