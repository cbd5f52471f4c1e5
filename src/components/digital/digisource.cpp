// The digital bit source's definition record and stages (conventions in digisource.h).
#include "components/digital/digisource.h"

#include <cmath>
#include <cstring>

#include "components/devices/device.h"
#include "data/vector.h"

namespace tevo {

namespace {

// Stamps a one-terminal voltage source whose level flips between 0 and V. initDC fills the matrix
// entries and the starting level, and initAC and initTR build on it, so calcTR rewrites only the
// right-hand side. initTR has to run before level and nextCorner, because both walk the times and
// period it loads.
property_t required[] = {
    {"init", PROP_STR, {0, "low"}, {'.', 0, 0, '.', {"low", "high", nullptr}}},
    {"times", PROP_LIST, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"V", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

} // namespace

define_t digisource::cirdef = {"DigiSource", 1, 0, 0, 0, required, optional};

digisource::digisource() : circuit(1) {
  type = kind::digisource;
  setVSource(true);
  setVoltageSources(1);
}

void digisource::initSP() {
  allocMatrixS();
  setS(0, 0, -1);
}

void digisource::initDC() {
  const char* init = getPropertyString("init");
  // Only the exact string "low" starts low; a null init starts high.
  startsHigh = !(init && std::strcmp(init, "low") == 0);
  high = getPropertyDouble("V");
  allocMatrixMNA();
  setC(0, 0, 1);
  setB(0, 0, 1);
  setD(0, 0, 0);
  setE(0, startsHigh ? high : 0);
}

void digisource::initAC() {
  initDC();
  setE(0, 0);
}

void digisource::initTR() {
  // Emptied first, since a repeated set-up would otherwise append the list a second time.
  times.clear();
  period = 0;
  if (vector* list = getPropertyVector("times"))
    for (int i = 0; i < list->getSize(); i++) times.push_back(list->get(i).real());
  for (double d : times) period += d;
  if (times.empty())
    device::cannotWork(this, cirdef.type, "no durations in \"times\": the signal has no period");
  else if (!(period > 0))
    device::cannotWork(this, cirdef.type,
                       "the durations in \"times\" sum to %g s: the signal has no period", period);
  initDC();
}

double digisource::level(double t) const {
  bool on = startsHigh;
  if (period > 0) {
    // floor keeps the folded time non-negative for t < 0 too. With durations 1 s and 2 s, t = 7
    // folds to 1: the first end is reached and toggles the level, the second, 3, ends the walk.
    double folded = t - period * std::floor(t / period);
    double end = 0;
    for (double d : times) {
      end += d;
      if (!(folded >= end)) break;
      on = !on;
    }
  }
  return on ? high : 0;
}

double digisource::nextCorner(double t) const {
  if (!(period > 0)) return INFINITY;
  // the instants of the period that holds t, else those of the next one
  const double k = std::floor(t / period);
  // Period k + 1 is needed once t has reached the time before the last corner of period k; the
  // strict comparison keeps the result later than t.
  for (double j = k; j <= k + 1; j++) {
    double end = j * period;
    for (double d : times) {
      end += d;
      const double before = cornerBefore(end);
      if (before > t) return before;
    }
  }
  return INFINITY;
}

void digisource::calcTR(double t) { setE(0, level(t)); }

} // namespace tevo
