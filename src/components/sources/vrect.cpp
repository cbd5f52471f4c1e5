// The square-wave voltage source's definition record and stage operations (conventions in
// vrect.h).
#include "components/sources/vrect.h"

#include <cmath>

#include "math/real.h"

namespace tevo {

namespace {

// Supplies the square wave to the stages of vwavesource, which load wave in initTR and scale the
// result of value in calcTR. rectWave folds time into one period, and rectCorner places its
// corners with the same clipped edges, so the two must change together. rectMean gives the
// matching average in closed form.
property_t required[] = {
    {"U", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"TH", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"TL", PROP_REAL, {1e-3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Tr", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tf", PROP_REAL, {1e-9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Td", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};

} // namespace

define_t vrect::cirdef = {"Vrect", 2, 0, 0, 0, required, optional};

double rectWave(double a, double th, double tl, double tr, double tf, double td, double t) {
  double p = th + tl;
  if (t <= td || p == 0.0) return 0.0;
  // The rise lies inside th and the fall inside tl. Clipping lets the wave reach a before the fall
  // starts and 0 before the period ends.
  if (tr > th) tr = th;
  if (tf > tl) tf = tl;
  // floor brings the phase into one period: td = 1, p = 5 and t = 13 give tau = 12 - 10 = 2.
  double tau = (t - td) - p * floor((t - td) / p);
  if (tau < tr) return a / tr * tau;
  if (tau < th) return a;
  if (tau < th + tf) return -a / tf * (tau - (th + tf));
  return 0.0;
}

double rectCorner(double th, double tl, double tr, double tf, double td, double t) {
  const double p = th + tl;
  if (!(p > 0)) return INFINITY;
  tr = std::fmin(tr, th);
  tf = std::fmin(tf, tl);
  // the corners of the period that holds t, else those of the next one
  const double k = t < td ? 0 : std::floor((t - td) / p);
  double next = INFINITY;
  // If t lies past the last corner of period k, the next period supplies one. With td = 0, th = 3,
  // tl = 2 and both edges 1, t = 4.5 is past 0, 1, 3 and 4, so the second pass returns 5.
  for (double j = k; j <= k + 1 && next == INFINITY; j++) {
    const double b = td + j * p;
    const double rise = tr > 0 ? b : circuit::cornerBefore(b);
    const double fall = tf > 0 ? b + th : circuit::cornerBefore(b + th);
    next = firstAfter(t, {rise, tr > 0 ? b + tr : rise, fall, tf > 0 ? b + th + tf : fall});
  }
  return next;
}

double rectMean(double a, double th, double tl, double tr, double tf) {
  double p = th + tl;
  if (p == 0.0) return 0.0;
  tr = tr < th ? tr : th;
  tf = tf < tl ? tf : tl;
  // The rise costs tr / 2 of the high time and the fall adds tf / 2: th = 3, tl = 2, tr = 1, tf =
  // 2 give a * 3.5 / 5 = 0.7 a.
  return a * ((th + (tf - tr) / 2) / p);
}

vrect::vrect() { type = kind::vrect; }

double vrect::dcValue() {
  // the square wave has no DC value of its own
  return 0.0;
}

// The property order here is the index order of wave, which value and nextCorner rely on.
const char* const* vrect::waveNames() const {
  static const char* const names[] = {"U", "TH", "TL", "Tr", "Tf", "Td"};
  return names;
}

double vrect::value(double t) {
  return rectWave(wave[0], wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

double vrect::nextCorner(double t) const {
  return rectCorner(wave[1], wave[2], wave[3], wave[4], wave[5], t);
}

} // namespace tevo
