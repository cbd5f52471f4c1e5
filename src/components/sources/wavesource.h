// The common forms of the independent sources driven by a time function. A derived source gives
// its two values, its kind code and its definition record.
// - wavesource (Ipulse, Irect, Iexp): the current leaves terminal 0's node into the source and
//   flows out of terminal 1 (I(0) = +i, I(1) = -i). DC: the value dcValue(); AC: an open;
//   S-parameters: an open; transient: value(t) times the net's source factor.
// - vwavesource (Vpulse, Vrect, Vexp): one voltage source from terminal 0 (+) to terminal 1 (-).
//   DC: dcValue(); AC: a short (value 0); S-parameters: a through connection; transient: value(t)
//   times the net's source factor.
// initTR reads the wave's six properties (named by waveNames()) into wave, which value() uses.
#ifndef TEVO_COMPONENTS_WAVESOURCE_H
#define TEVO_COMPONENTS_WAVESOURCE_H

#include <initializer_list>

#include "circuit/circuit.h"

namespace tevo {

// The earliest of the instants that lies after t; infinity where none does.
inline double firstAfter(double t, std::initializer_list<double> instants) {
  double first = INFINITY;
  for (double i : instants)
    if (i > t && i < first) first = i;
  return first;
}

class wavesource : public circuit {
public:
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

protected:
  wavesource();
  virtual double dcValue() = 0;
  virtual double value(double t) = 0;
  virtual const char* const* waveNames() const = 0;
  double wave[6] = {};
};

class vwavesource : public circuit {
public:
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;

protected:
  vwavesource();
  virtual double dcValue() = 0;
  virtual double value(double t) = 0;
  virtual const char* const* waveNames() const = 0;
  double wave[6] = {};
};

} // namespace tevo

#endif
