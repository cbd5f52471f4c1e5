// The four-terminal line's definition record and stage operations (conventions in tline4p.h).
#include "components/lines/tline4p.h"

#include <cmath>

#include "components/lines/uniformline.h"
#include "components/rf/rfstages.h"

namespace tevo {

namespace {

property_t required[] = {
    {"Z", PROP_REAL, {50.0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {0.001, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Alpha", PROP_REAL, {1.0, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t tline4p::cirdef = {"TLIN4P", 4, 0, 0, 0, required, optional};

tline4p::tline4p() : circuit(4) { type = kind::tline4p; }

void tline4p::initSP() {
  z = getPropertyDouble("Z");
  len = getPropertyDouble("L");
  alpha = std::log(getPropertyDouble("Alpha")) / 2;
  T = celsius2kelvin(getPropertyDouble("Temp"));
  allocMatrixS();
  if (z == 0) refuseAnalysis(*this, cirdef.type, "S-parameter", "Z = 0 Ohm");
}

void tline4p::calcSP(double frequency) {
  if (z == 0) return;
  double beta = rf::two_pi * frequency / rf::c0;
  setMatrixS(line::floatingScattering(z, line::transmission(alpha, beta, len)));
}

void tline4p::calcNoiseSP(double) {
  if (z != 0 && len >= 0 && alpha >= 0) setMatrixN(passiveNoiseS(getMatrixS(), T));
}

// Nothing defines this line outside the S-parameter analysis; an analysis that meets it fails
// rather than run with the line left open.
void tline4p::refuse(const char* analysis) {
  setVoltageSources(0);
  allocMatrixMNA();
  refuseAnalysis(*this, cirdef.type, analysis, "it has a model for S-parameters only");
}

void tline4p::initDC() { refuse("DC"); }
void tline4p::initAC() { refuse("AC"); }
void tline4p::initTR() { refuse("transient"); }

} // namespace tevo
