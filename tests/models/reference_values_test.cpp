// The behavioural, optoelectronic and IGBT models against the values their descriptions work out
// by hand, one row each: netlist results where the value is a terminal quantity, the model's own
// derived values and equation pieces otherwise. Every terminal of a netlist row carries a
// voltage.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/behavioural/log_amp.h"
#include "models/behavioural/mod_amp.h"
#include "models/behavioural/potentiometer.h"
#include "models/opto/photodiode.h"
#include "models/opto/phototransistor.h"
#include "models/power/nigbt.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

// The first value of result vector name after a DC analysis of text; NaN on failure.
double dcValue(const std::string& text, const std::string& name) {
  netlist_run n;
  if (!n.run(text + ".DC:DC1\n") || n.status() != 0) {
    ADD_FAILURE() << n.error();
    return NAN;
  }
  std::vector<double> v = n.real(name);
  return v.empty() ? NAN : v[0];
}

std::string logAmp() {
  return "Idc:I1 in gnd I=\"1u\"\nIdc:I2 ref gnd I=\"1n\"\n" +
         line(tevo::log_amp::definition(), "L1", {"in", "ref", "out"});
}

std::string modAmp(const std::vector<std::string>& nodes) {
  return line(tevo::mod_amp::definition(), "A1", nodes);
}

// The photocurrent that the phototransistor's light and wavelength inputs drive from CI to BI2,
// every other node at 2 V: the bare current the evaluation leaves at BI2.
double photocurrent(double light, double wavelength) {
  auto m = make<tevo::phototransistor>();
  m->initHB(0);
  for (int i = 0; i < m->getSize(); i++) m->setV(i, 2.0);
  m->setV(tevo::phototransistor::L, light);
  m->setV(tevo::phototransistor::W, wavelength);
  m->calcHB(0);
  return m->getI(tevo::phototransistor::BI2).real();
}

tevo::potentiometer::sections potentiometerSections() {
  auto m = make<tevo::potentiometer>();
  m->initDC();
  return m->resistances(26.85);
}

std::unique_ptr<tevo::nigbt> igbt() {
  auto m = make<tevo::nigbt>();
  m->initDC();
  return m;
}

double channel(double Vgs, double Vds) {
  return igbt()->channelCurrent(Vgs, Vds).value;
}

double multiplication(double Vds) {
  auto m = igbt();
  return 1 + m->avalanche(Vds, tevo::nigbt::real(m->Nb)).value;
}

double gateDrain(double Vgs, double Vds) {
  auto m = igbt();
  return m->gateDrainCapacitance(Vgs, Vds, Vds - Vgs, tevo::nigbt::real(m->Nb)).value;
}

TEST(ReferenceValues, EveryModel) {
  struct row {
    const char* what;
    std::function<double()> value;
    double expected, tol;
  } rows[] = {
      {"log_amp: 1 uA over 1 nA, unloaded output",
       [] { return dcValue(logAmp(), "out.V"); },
       1.003 * std::log10((1e-6 - 5e-12) / (1e-9 - 5e-12)) + 0.01 + 0.003, 1e-12},
      {"log_amp: the same, to the digits worked out", [] { return dcValue(logAmp(), "out.V"); },
       3.02418, 5e-6},
      {"mod_amp: follower at 1 V",
       [] { return dcValue("Vdc:V1 inp gnd U=\"1\"\n" + modAmp({"inp", "out", "out"}), "out.V"); },
       1.00073, 5e-6},
      {"mod_amp: both inputs grounded, clamped output",
       [] { return dcValue(modAmp({"gnd", "gnd", "out"}), "out.V"); }, 14.005, 5e-4},
      {"potentiometer: lower section at the defaults",
       [] { return potentiometerSections().lower; }, 5018.6703, 1e-4},
      {"potentiometer: upper section at the defaults",
       [] { return potentiometerSections().upper; }, 5018.6703, 1e-4},
      {"photodiode: responsivity from QEpercent and Lambda",
       [] {
         auto m = make<tevo::photodiode>();
         m->initDC();
         m->saveOperatingPoints();
         return m->getOperatingPoint("Res");
       },
       0.58074, 5e-6},
      {"phototransistor: 1 mW at 800 nm", [] { return photocurrent(1e-3, 800); }, 1.5142512e-05,
       1e-12},
      {"nigbt: intrinsic density", [] { return igbt()->ni; }, 14824351247.892445, 1e-3},
      {"nigbt: emitter saturation current", [] { return igbt()->Isne; }, 6.5e-18, 1e-30},
      {"nigbt: channel in triode", [] { return channel(10, 1); }, 1.6491862567811932, 1e-14},
      {"nigbt: channel in saturation", [] { return channel(10, 10); }, 4.8255877034358035,
       1e-14},
      {"nigbt: channel at the edge, triode formula", [] { return channel(10, 5.3); },
       4.825587703435804, 1e-14},
      {"nigbt: channel below threshold", [] { return channel(4.6, 10); }, 0, 0},
      {"nigbt: avalanche at 0 V", [] { return multiplication(0); }, 1, 0},
      {"nigbt: avalanche at 100 V", [] { return multiplication(100); }, 1.0000983937898433,
       1e-15},
      {"nigbt: avalanche at 900 V", [] { return multiplication(900); }, 2.820859687654671,
       1e-13},
      {"nigbt: gate-drain, overlap depleted through", [] { return gateDrain(9.5, 10); },
       5.7542760183018405e-12, 1e-25},
      {"nigbt: gate-drain, oxide alone", [] { return gateDrain(10, 1); }, 3.5e-08, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_NEAR(r.expected, r.value(), r.tol);
  }
}

} // namespace
} // namespace models_test
