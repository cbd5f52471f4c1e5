// The MOSFET from netlists and at its stamps: the derivation of its parameters with the NOTIFY
// line and the warnings, triode and saturation points with the body effect against the square
// law, a device run reversed against the same device turned round, the series resistors from the
// sheet resistance, the two gate-charge averages of the transient, and the channel noise.
#include <cmath>
#include <complex>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/devices/device.h"
#include "components/devices/mosfet.h"
#include "data/vector.h"
#include "fdcheck.h"
#include "transistors_support.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

std::string format(const char* f, double a, double b, double c, double d, double e) {
  char buf[200];
  std::snprintf(buf, sizeof buf, f, a, b, c, d, e);
  return buf;
}

// The lines of the status stream that the derivation writes.
std::string derivationLines(const std::string& output) {
  std::istringstream in(output);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("WARNING: ", 0) == 0 || line.rfind("NOTIFY: Cox=", 0) == 0) out += line + "\n";
  return out;
}

TEST(Mosfet, ParameterDerivationAndItsMessages) {
  const char* notify = "NOTIFY: Cox=%g, Beta=%g Ga=%g, Phi=%g, Vto=%g\n";
  const double Cox = 3.45313324863e-11 / 1e-7, CoxT = Cox * 1e-8;  // per area, total
  const double Eg = 1.16 - 7.02e-4 * 300 * 300 / (300 + 1108);
  const double Phi16 = 2 * 0.02499029564552015 * std::log(1e16 * 1e6 / 1.45e16);
  struct row {
    std::vector<text_prop> props;
    std::string lines;
  } rows[] = {
      {{}, "NOTIFY: Cox=3.45313e-12, Beta=2e-05 Ga=0, Phi=0.6, Vto=-0.257564\n"},
      {{{"Type", "pfet"}}, "NOTIFY: Cox=3.45313e-12, Beta=2e-05 Ga=0, Phi=0.6, Vto=0.257564\n"},
      {{{"L", "1u"}, {"Ld", "0.6u"}, {"Vt0", "1"}},
       "WARNING: effective MOSFET channel length -2e-07 <= 0, set to L = 1e-06\n" +
           format(notify, Cox * 1e-10, 2e-3, 0, 0.6, 1)},
      {{{"Phi", "0"}, {"Nsub", "1e9"}, {"Vt0", "1"}},
       "WARNING: substrate doping less than instrinsic density, adjust Nsub >= 1.45e+10\n" +
           format(notify, CoxT, 2e-5, 0, 0.6, 1)},
      {{{"Phi", "0"}, {"Vt0", "1"}},
       "WARNING: adjust Nsub or Phi to get a valid surface potential\n" +
           format(notify, CoxT, 2e-5, 0, 0.6, 1)},
      {{{"Phi", "0"}, {"Nsub", "1e16"}, {"Gamma", "0.3"}, {"Vt0", "1"}},
       format(notify, CoxT, 2e-5, 0.3, Phi16, 1)},
      {{{"Kp", "0"}, {"Uo", "0"}, {"Vt0", "1"}},
       "WARNING: adjust Tox, Uo or Kp to get a valid transconductance coefficient\n" +
           format(notify, CoxT, 2e-5, 0, 0.6, 1)},
      {{{"Kp", "0"}, {"Vt0", "1"}}, format(notify, CoxT, 600 * 1e-4 * Cox, 0, 0.6, 1)},
      // The threshold from the gate material and the surface states.
      {{{"Tpg", "0"}}, format(notify, CoxT, 2e-5, 0, 0.6, 4.1 - 4.15 - Eg / 2 - 0.3 + 0.6)},
      {{{"Tpg", "-1"}, {"Nss", "1e10"}, {"Gamma", "0.5"}},
       format(notify, CoxT, 2e-5, 0.5, 0.6,
              Eg / 2 - 0.3 - 1e10 * 1.6021765314e-19 * 1e4 / Cox + 0.6 + 0.5 * std::sqrt(0.6))},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.lines);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:VD d gnd U=\"1\"\n" + deviceLine<tevo::mosfet>("M1", "d d gnd gnd",
                                                                          r.props) +
                      ".DC:DC1\n"))
        << n.error();
    EXPECT_EQ(0, n.status()) << n.error();
    EXPECT_EQ(r.lines, derivationLines(n.output()));
  }
}

// The source at 1 V (p times that), gate, drain and bulk above it by Vgs, Vds, Vbs; the drain
// current is the square law with Uon = Vto + Gamma (sqrt(Phi - Upn) - sqrt(Phi)) plus the
// bulk-drain junction's current, and "Vdsat" is Ugst.
TEST(Mosfet, TriodeAndSaturationWithTheBodyEffect) {
  struct row {
    const char* region;
    double Vgs, Vds, Vbs;
  } rows[] = {
      {"linear", 2, 0.5, 0},           {"saturation", 2, 3, 0},
      {"boundary Uds = Ugst is saturation", 2, 1.3, 0},
      {"saturation, body effect", 2, 3, -1}, {"linear, body effect", 2.5, 0.5, -2},
      {"cut off by the body effect", 1.0, 2, -3}, {"cut off", 0.5, 2, 0},
      {"reversed, linear", 2, -0.5, -1}, {"reversed, saturation", 2.2, -3, -3.5},
  };
  const double Vto = 0.7, Beta = 5e-4, Ga = 0.5, Phi = 0.7, lambda = 0.04, Is = 1e-14;
  for (int p : {1, -1}) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(r.region) + (p > 0 ? " nfet" : " pfet"));
      double vs = p * 1.0;
      netlist_run n;
      ASSERT_TRUE(n.run(
          "Vdc:VS s gnd U=\"" + num(vs) + "\"\nVdc:VG g gnd U=\"" + num(vs + p * r.Vgs) +
          "\"\nVdc:VD d gnd U=\"" + num(vs + p * r.Vds) + "\"\nVdc:VB b gnd U=\"" +
          num(vs + p * r.Vbs) + "\"\n" +
          deviceLine<tevo::mosfet>("M1", "g d s b",
                                   {{"Type", p > 0 ? "nfet" : "pfet"}, {"Vt0", num(p * Vto)},
                                    {"Kp", "5e-5"}, {"W", "20u"}, {"L", "2u"}, {"Gamma", "0.5"},
                                    {"Phi", "0.7"}, {"Lambda", "0.04"}}) +
          ".DC:DC1 saveOPs=\"yes\"\n"))
          << n.error();
      ASSERT_EQ(0, n.status()) << n.error();
      bool fwd = r.Vds >= 0;
      double Upn = fwd ? r.Vbs : r.Vbs - r.Vds;
      double Uon = Vto + Ga * (std::sqrt(Phi - Upn) - std::sqrt(Phi));
      double Ugst = (fwd ? r.Vgs : r.Vgs - r.Vds) - Uon, Ud = std::fabs(r.Vds), Ids = 0;
      double b = Beta * (1 + lambda * Ud);
      if (Ugst > 0) Ids = Ud < Ugst ? b * Ud * (Ugst - Ud / 2) : b * Ugst * Ugst / 2;
      if (!fwd) Ids = -Ids;
      double Ubd = r.Vbs - r.Vds, Ute = Ut300;
      double Ibd = Is / Ute * Ubd + Is * Ubd;  // reverse junction: linear, plus Is times U
      double Id = Ids - Ibd;
      EXPECT_NEAR(-p * Id, first(n, "VD.I"), 1e-9 * std::fabs(Id) + 1e-18);
      EXPECT_NEAR(p * std::max(Ugst, 0.0), first(n, "M1.Vdsat"), 1e-12);
      EXPECT_EQ(p * Vto, first(n, "M1.Vth"));
    }
  }
}

// The transconductance parameter, given or derived from Uo and Tox, scales with (Tnom / Temp)^1.5
// (both in kelvin): the saturation current Beta (1 + Lambda Vds) (Vgs - Vt0)^2 / 2 with
// Beta = Kp W / L, at Vgs = 2 V, Vds = 3 V, the source 1 V off ground. No bulk junction current
// (Is = 0).
TEST(Mosfet, TransconductanceScalesWithTemperature) {
  const double Cox = 3.45313324863e-11 / 1e-7;
  struct row {
    const char* what;
    std::vector<prop> props;
    double Kp;  // the scaled parameter, A/V^2
  } rows[] = {
      {"Kp at 76.85 degrees Celsius", {{"Kp", 5e-5}, {"Temp", 76.85}},
       5e-5 * std::pow(300.0 / 350.0, 1.5)},
      {"Kp measured at 76.85, used at 26.85", {{"Kp", 5e-5}, {"Tnom", 76.85}},
       5e-5 * std::pow(350.0 / 300.0, 1.5)},
      {"from Uo and Tox at 76.85 degrees Celsius",
       {{"Kp", 0}, {"Temp", 76.85}, {"Uo", 600}, {"Tox", 1e-7}},
       600 * 1e-4 * Cox * std::pow(300.0 / 350.0, 1.5)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<prop> props = {{"Vt0", 0.7}, {"W", 20e-6}, {"L", 2e-6}, {"Lambda", 0.02},
                               {"Is", 0}};
    for (const prop& p : r.props) props.push_back(p);
    auto m = make<tevo::mosfet>("M1", {"g", "d", "s", "b"}, props);
    m->initDC();
    const std::vector<double> v = {3, 4, 1, 1};  // gate, drain, source, bulk
    tevo_test::fd_model dc = tevo_test::dcCurrents(*m);
    std::vector<double> drawn = dc.f(v);
    double Ids = r.Kp * 10 * (1 + 0.02 * 3) * 1.3 * 1.3 / 2;
    EXPECT_NEAR(Ids, drawn[1], 1e-12 * Ids) << "into the drain";
    EXPECT_NEAR(-Ids, drawn[2], 1e-12 * Ids) << "into the source";
    EXPECT_NEAR(0, drawn[0], 1e-12 * Ids) << "into the gate";
  }
}

// A symmetric device with drain and source exchanged in the netlist is the same circuit: the
// reversed device's stamps must give the forward device's results, in DC, AC and transient.
TEST(Mosfet, ReversedDeviceIsTheSameCircuit) {
  auto circuit = [](const char* channel) {
    return "Vdc:VDD vdd gnd U=\"3.3\"\nVdc:VG bias gnd U=\"2\"\n"
           "Vac:VIN g bias U=\"0.1\" f=\"10M\"\n"
           "R:RA vdd a R=\"5k\"\nR:RB b gnd R=\"1k\"\nVdc:VBULK bulk gnd U=\"-1\"\n" +
           deviceLine<tevo::mosfet>("M1", std::string("g ") + channel + " bulk",
                                    {{"Vt0", "0.6"}, {"Kp", "4e-5"}, {"W", "10u"}, {"L", "1u"},
                                     {"Gamma", "0.45"}, {"Lambda", "0.05"}, {"Tox", "20n"},
                                     {"Cgso", "0.3n"}, {"Cgdo", "0.3n"}, {"Cbd", "10f"},
                                     {"Cbs", "10f"}, {"Cgbo", "0.1n"}}) +
           ".DC:DC1\n.AC:AC1 Type=\"lin\" Start=\"1M\" Stop=\"1G\" Points=\"4\"\n"
           ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"200n\" Points=\"101\" MaxStep=\"0.5n\"\n";
  };
  netlist_run forward, reversed;
  ASSERT_TRUE(forward.run(circuit("a b"))) << forward.error();
  ASSERT_EQ(0, forward.status()) << forward.error();
  ASSERT_TRUE(reversed.run(circuit("b a"))) << reversed.error();
  ASSERT_EQ(0, reversed.status()) << reversed.error();
  struct quantity {
    const char* name;
    double tol;
  } quantities[] = {{"a.V", 1e-9}, {"b.V", 1e-9}, {"a.v", 1e-7}, {"b.v", 1e-7},
                    {"a.Vt", 1e-5}, {"b.Vt", 1e-5}};
  for (const quantity& q : quantities) {
    tevo::vector *x = forward.find(q.name), *y = reversed.find(q.name);
    ASSERT_TRUE(x && y) << q.name;
    ASSERT_EQ(x->getSize(), y->getSize()) << q.name;
    for (int i = 0; i < x->getSize(); i++)
      EXPECT_NEAR(0, std::abs(x->get(i) - y->get(i)), q.tol * std::abs(x->get(i)) + 1e-12)
          << q.name << "[" << i << "]";
  }
}

// Rsh times Nrd and Nrs add to Rd and Rs; Rg splits a gate resistor. The results are those of
// the same resistors written out.
TEST(Mosfet, SeriesResistorsFromTheSheetResistance) {
  const std::string bench =
      "Vdc:VDD vdd gnd U=\"5\"\nVdc:VG gx gnd U=\"2\"\nR:RL vdd dx R=\"2k\"\n";
  const std::vector<text_prop> model = {{"Vt0", "0.7"}, {"Kp", "2e-4"}, {"W", "10u"}, {"L", "2u"}};
  auto with = [&model](std::vector<text_prop> extra) {
    for (const text_prop& p : model) extra.push_back(p);
    return extra;
  };
  netlist_run split, explicitParts;
  ASSERT_TRUE(split.run(bench + deviceLine<tevo::mosfet>("M1", "gx dx gnd gnd",
                                                         with({{"Rsh", "50"}, {"Nrd", "2"},
                                                               {"Rd", "10"}, {"Rg", "1k"}})) +
                        ".DC:DC1\n"))
      << split.error();
  ASSERT_TRUE(explicitParts.run(bench + "R:R1 dx d R=\"110\"\nR:R2 gnd s R=\"50\"\n"
                                        "R:R3 gx g R=\"1k\"\n" +
                                deviceLine<tevo::mosfet>("M1", "g d s gnd", model) + ".DC:DC1\n"))
      << explicitParts.error();
  ASSERT_EQ(0, split.status()) << split.error();
  EXPECT_NEAR(first(explicitParts, "dx.V"), first(split, "dx.V"), 1e-9);
  EXPECT_NEAR(first(explicitParts, "VDD.I"), first(split, "VDD.I"), 1e-12);
  std::set<std::string> names;
  for (tevo::circuit* c = split.net()->getRoot(); c; c = c->getNext()) names.insert(c->getName());
  for (const char* r : {"_Rd#M1", "_Rs#M1", "_Rg#M1"}) EXPECT_EQ(1u, names.count(r)) << r;
}

// The gate-source charge of the transient: capModel 1 adds the trapezoidal mean of Meyer's
// capacitance at the two time points (plus the overlap) times the voltage step, capModel 2 the
// Simpson mean over three.
TEST(Mosfet, GateChargeAverages) {
  const double Tox = 2e-8, W = 1e-5, L = 1e-6, Cgso = 3e-10, Vto = 0.6;
  const double Cox = 3.45313324863e-11 / Tox * W * L, Co = Cgso * W;
  // Linear region at every point (drain 0.4 V above the source), so Cgs changes with the gate.
  const double gates[] = {1.5, 1.9, 2.6};
  auto meyer = [&](double Ugs) {
    double Cgs, Cgd, Cgb;
    tevo::device::fetCapacitanceMeyer(Ugs, Ugs - 0.4, Vto, Ugs - Vto, 0.6, Cox, Cgs, Cgd, Cgb);
    return Cgs;
  };
  for (int model : {1, 2}) {
    SCOPED_TRACE(model);
    auto m = make<tevo::mosfet>("M1", {"g", "d", "s", "b"},
                                {{"Vt0", Vto}, {"Tox", Tox}, {"W", W}, {"L", L}, {"Cgso", Co / W},
                                 {"capModel", (double)model}});
    m->initTR();
    m->initStates();
    std::vector<double> Q;
    m->setMode(1);  // the first time point, as the transient analysis starts
    for (double g : gates) {
      stampAt(*m, {1 + g, 1.4, 1, 0.5});  // restartDC and calcDC; calcTR evaluates again
      m->calcTR(0);
      Q.push_back(m->getState(4));
      m->nextState();
      m->setMode(0);
    }
    double C0 = meyer(gates[0]), C1 = meyer(gates[1]), C2 = meyer(gates[2]);
    EXPECT_GT(std::fabs(C2 - C0), 0.05 * C0);
    double avg = model == 1 ? (C1 + C2) / 2 : (C2 + 4 * C1 + C0) / 6;
    double want = Q[1] + (avg + Co) * (gates[2] - gates[1]);
    EXPECT_NEAR(want, Q[2], 1e-12 * std::fabs(want));
    double first = model == 1 ? (C0 + C1) / 2 : (C1 + 5 * C0) / 6;  // the start counts as history
    EXPECT_NEAR(Q[0] + (first + Co) * (gates[1] - gates[0]), Q[1], 1e-12 * std::fabs(Q[1]));
  }
}

// Thermal channel noise (8/3) (T / 290) |gm| between drain and source, flicker noise above 0 Hz;
// the reversed device's gm enters through its magnitude.
TEST(Mosfet, ChannelNoise) {
  const double Kf = 1e-24;
  auto m = make<tevo::mosfet>("M1", {"g", "d", "s", "b"},
                              {{"Vt0", 0.7}, {"Kp", 1e-4}, {"Kf", Kf}, {"Af", 1.5},
                               {"Temp", 76.85}});
  m->initDC();
  for (double vd : {4.0, -2.0}) {
    SCOPED_TRACE(vd);
    stampAt(*m, {3, 1 + vd, 1, -2});
    m->saveOperatingPoints();
    m->calcOperatingPoints();
    double gm = m->getOperatingPoint("gm"), Id = m->getOperatingPoint("Id");
    EXPECT_GT(gm, 0);
    double thermal = 8 * 350 * gm / (3 * 290);
    EXPECT_NEAR(thermal, m->calcMatrixCy(0).get(1, 1).real(), 1e-12 * thermal);
    double i = thermal + Kf * std::pow(std::fabs(Id), 1.5) / 1e3 / 1.380650524e-23 / 290;
    tevo::matrix cy = m->calcMatrixCy(1e3);
    EXPECT_NEAR(i, cy.get(2, 2).real(), 1e-12 * i);
    EXPECT_NEAR(-i, cy.get(2, 1).real(), 1e-12 * i);
    EXPECT_EQ(0.0, std::abs(cy.get(0, 0)) + std::abs(cy.get(3, 3)));
  }
}

} // namespace
} // namespace devices_test
