// The DC feed's definition record and stage operations (conventions in dcfeed.h).
#include "components/lumped/dcfeed.h"

namespace tevo {

namespace {

// Shorts its terminals through a source row in DC and leaves them unconnected in AC. The transient
// analysis keeps the DC row and has calcTR add the inductor terms to it at each call.
property_t required[] = {PROP_NO_PROP};
property_t optional[] = {
    {"L", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t dcfeed::cirdef = {"DCFeed", 2, 0, 0, 0, required, optional};

dcfeed::dcfeed() : circuit(2) { type = kind::dcfeed; }

void dcfeed::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
  setS(0, 1, 0.0);
  setS(1, 0, 0.0);
}

void dcfeed::initDC() {
  setVoltageSources(1);
  allocMatrixMNA();
  voltageSource(0, 0, 1);
}

void dcfeed::initAC() {
  setVoltageSources(0);
  allocMatrixMNA();
}

void dcfeed::initTR() {
  L = getPropertyDouble("L");
  initDC();
  setStates(2);
}

void dcfeed::calcTR(double) {
  double i = getJ(0).real();
  setState(0, L * i);
  double req, veq;
  integrate(0, L, req, veq);
  // The row becomes V0 - V1 = req J + veq; req = 0 and veq = 0 would be the DC short again.
  setD(0, 0, -req);
  setE(0, veq);
}

} // namespace tevo
