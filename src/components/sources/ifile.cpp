// The file-driven current source's definition record and stage operations (conventions in
// ifile.h; the sample loading lives in vfile.cpp).
#include "components/sources/ifile.h"

namespace tevo {

namespace {

property_t required[] = {
    {"File", PROP_STR, {0, "ifile.dat"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Interpolator", PROP_STR, {0, "linear"}, {'.', 0, 0, '.', {"hold", "linear", "cubic", nullptr}}},
    {"Repeat", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"G", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"T", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t ifile::cirdef = {"Ifile", 2, 0, 0, 0, required, optional};

ifile::ifile() : circuit(2) {
  type = kind::ifile;
  setISource(true);
}

void ifile::prepare() { samples.prepare(*this, "current"); }

// The S-parameter set-up does not call prepare(), so it needs no samples.
void ifile::initSP() {
  allocMatrixS();
  setS(0, 0, 1.0);
  setS(1, 1, 1.0);
}

// AC and transient set-up also pass through here, so the samples are prepared before calcTR asks
// for a value.
void ifile::initDC() {
  allocMatrixMNA();
  prepare();
}

void ifile::initAC() { initDC(); }

void ifile::initTR() {
  // nextCorner() also uses T, so both fields must be current before the first time step.
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
  initDC();
}

void ifile::calcTR(double t) {
  // T delays the waveform: with T = 1 ms, the value at t = 3 ms is the sample at 2 ms.
  // nextCorner() adds T back to return to simulation time.
  double y = samples.value(t - T);
  setI(0, G * y);
  setI(1, (-G) * y);
}

} // namespace tevo
