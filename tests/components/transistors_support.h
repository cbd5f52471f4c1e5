// Helpers for the transistor tests: a netlist line with every required property of the
// device's record at its default (the netlist demands them all) and the given ones; numbers as
// text; the stamps of a device at terminal voltages; the first fundamental of a sampled waveform.
#ifndef TEVO_TEST_TRANSISTORS_SUPPORT_H
#define TEVO_TEST_TRANSISTORS_SUPPORT_H

#include <complex>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "devices_support.h"

namespace devices_test {

using text_prop = std::pair<std::string, std::string>;

inline std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// "Type:name nodes" with the given properties and the other required ones at their defaults.
template <class C>
std::string deviceLine(const std::string& name, const std::string& nodes,
                       const std::vector<text_prop>& props) {
  const define_t* def = C::definition();
  std::string line = std::string(def->type) + ":" + name + " " + nodes;
  std::set<std::string> given;
  for (const text_prop& p : props) {
    line += " " + p.first + "=\"" + p.second + "\"";
    given.insert(p.first);
  }
  for (const property_t* p = def->required; p->key; p++)
    if (!given.count(p->key))
      line += std::string(" ") + p->key + "=\"" + num(p->defaultNumber) + "\"";
  return line + "\n";
}

// The device's DC stamps at the terminal voltages v, the limiting reset to them.
inline void stampAt(tevo::circuit& c, const std::vector<double>& v) {
  for (int i = 0; i < c.getSize(); i++) c.setV(i, v[i]);
  c.restartDC();
  c.calcDC();
}

// The complex amplitude of the first harmonic of frequency f of samples (t, v) over [t0, t0 + 1/f]
// by the trapezoidal rule.
inline std::complex<double> fundamental(const std::vector<double>& t, const std::vector<double>& v,
                                        double f, double t0) {
  const double pi = 3.141592653589793;
  std::complex<double> a = 0;
  for (std::size_t i = 0; i + 1 < t.size(); i++) {
    if (t[i] < t0 - 1e-15 || t[i + 1] > t0 + 1 / f + 1e-15) continue;
    double h = t[i + 1] - t[i];
    a += h * (v[i] * std::polar(1.0, -2 * pi * f * t[i]) +
              v[i + 1] * std::polar(1.0, -2 * pi * f * t[i + 1]));
  }
  return a * f;  // 2 f times the mean of the two ends
}

// The mean of samples (t, v) over [t0, t0 + 1/f].
inline double mean(const std::vector<double>& t, const std::vector<double>& v, double f,
                   double t0) {
  double m = 0;
  for (std::size_t i = 0; i + 1 < t.size(); i++) {
    if (t[i] < t0 - 1e-15 || t[i + 1] > t0 + 1 / f + 1e-15) continue;
    m += (t[i + 1] - t[i]) * (v[i] + v[i + 1]) / 2;
  }
  return m * f;
}

} // namespace devices_test

#endif
