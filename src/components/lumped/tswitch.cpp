// The time-controlled switch's definition record and stage operations (conventions in
// tswitch.h).
#include "components/lumped/tswitch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/lumped/twoterminal.h"
#include "data/logging.h"
#include "data/vector.h"

namespace tevo {

namespace {

property_t required[] = {
    {"init", PROP_STR, {0, "off"}, {'.', 0, 0, '.', {"on", "off", nullptr}}},
    {"time", PROP_LIST, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Ron", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Roff", PROP_REAL, {1e12, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"MaxDuration", PROP_REAL, {1e-6, PROP_NO_STR}, {'[', 1e-11, 0, '.', {nullptr}}},
    {"Transition", PROP_STR, {0, "spline"},
     {'.', 0, 0, '.', {"abrupt", "linear", "spline", nullptr}}},
    PROP_NO_PROP,
};

constexpr double T0 = 290.0;

bool isString(const char* s, const char* value) { return s && std::strcmp(s, value) == 0; }

} // namespace

define_t tswitch::cirdef = {"Switch", 2, 0, 0, 0, required, optional};

tswitch::tswitch() : circuit(2) {
  type = kind::tswitch;
  setVoltageSources(1);
}

double tswitch::initState() {
  return getPropertyDouble(isString(getPropertyString("init"), "on") ? "Ron" : "Roff");
}

void tswitch::initSP() {
  initial = initState();
  temp = getPropertyDouble("Temp");
  double r = initial / z0;
  allocMatrixS();
  setS(0, 0, r / (r + 2));
  setS(1, 1, r / (r + 2));
  setS(0, 1, 2 / (r + 2));
  setS(1, 0, 2 / (r + 2));
}

void tswitch::calcNoiseSP(double) {
  double R0 = initial;
  double T = celsius2kelvin(temp);
  double n = 4 * T * R0 * z0 / ((2 * z0 + R0) * (2 * z0 + R0)) / T0;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

void tswitch::initDC() {
  initial = initState();
  temp = getPropertyDouble("Temp");
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  setD(0, 0, -initial);
}

void tswitch::initAC() { initDC(); }

void tswitch::calcNoiseAC(double) {
  double R0 = initial;
  if (R0 == 0.0) return;
  double n = celsius2kelvin(temp) / T0 * 4 / R0;
  twoTerminal([this](int r, int c, double v) { setN(r, c, v); }, n);
}

// Without intervals there is no instant: the switch keeps its initial state. A repeating list
// whose intervals sum to 0 has no cycle to fold into and is walked once.
void tswitch::initTR() {
  const vector* list = getPropertyVector("time");
  int n = list ? list->getSize() : 0;
  times.assign((std::size_t)n, 0.0);
  for (int i = 0; i < n; i++) times[(std::size_t)i] = list->get(i).real();
  initiallyOn = isString(getPropertyString("init"), "on");
  ron = getPropertyDouble("Ron");
  roff = getPropertyDouble("Roff");
  const char* transition = getPropertyString("Transition");
  shape = SPLINE;
  if (isString(transition, "abrupt")) shape = ABRUPT;
  if (isString(transition, "linear")) shape = LINEAR;
  period = 0;
  for (int i = 0; i < n; i++) period += times[(std::size_t)i];
  repeat = (n % 2) == 0 && period > 0;
  double shortest = n > 0 ? list->minimum() : 0.0;
  duration = std::min(std::max(1e-11, shortest / 100), getPropertyDouble("MaxDuration"));
  if (!(duration > 0)) duration = 1e-11;
  if (n == 0)
    logprint(0, "WARNING: switch `%s': no switching times, the switch keeps its initial state\n",
             getName());
  else if (n % 2 == 0 && !repeat)
    logprint(0, "WARNING: switch `%s': switching times sum to 0, the cycle does not repeat\n",
             getName());
  initDC();
}

double tswitch::resistance(double t) {
  bool on = initiallyOn;
  if (repeat) t = t - period * std::floor(t / period);
  double s = 0, last = -2 * duration;
  for (double interval : times) {
    s += interval;
    if (!(t >= s)) break;
    on = !on;
    last = s;
  }
  if (shape == ABRUPT) return on ? ron : roff;
  double x = std::min(std::max(1e-12, t - last), duration) / duration;
  double r0 = on ? roff : ron;
  double dr = (on ? ron : roff) - r0;
  if (shape == LINEAR) return r0 + dr * x;
  return r0 + (3 * dr - 2 * dr * x) * std::pow(x, 2);
}

double tswitch::nextCorner(double t) const {
  // the instants of the cycle that holds t, else those of the next one; one pass without repeats
  const double k = repeat ? std::floor(t / period) : 0;
  for (double j = k; j <= k + (repeat ? 1 : 0); j++) {
    double s = j * period;
    for (std::size_t i = 0; i < times.size(); i++) {
      s += times[i];
      // The resistance at an instant already holds its change: the whole of it where the change
      // is abrupt, as at the end of each cycle (the fold back to the settled initial state), and
      // the part of the transition's smallest elapsed time (1e-12 s) where not. A step that ended
      // on it would see a jump it never resolves.
      const bool abrupt = shape == ABRUPT || (repeat && i + 1 == times.size());
      const double begin = cornerBefore(s);
      const double end = abrupt ? begin : s + duration;
      if (begin > t) return begin;
      if (end > t) return end;
    }
  }
  return INFINITY;
}

void tswitch::calcTR(double t) { setD(0, 0, -resistance(t)); }

} // namespace tevo
