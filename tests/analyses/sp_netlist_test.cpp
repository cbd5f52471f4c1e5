// S-parameter analyses run from netlists, compared with closed forms: S entries of series and
// shunt elements, port impedances other than 50 ohms, floating ports, junction nodes and port
// numbers other than 1 and 2; the noise quantities of resistive and reactive two-ports at 290 K;
// the network functions of the equations over the results; the analysis under a parameter sweep;
// which entries exist for a net of separate parts.
// Units: ohms, henries, hertz; S, "Sopt" and the noise factors are plain numbers, "Rn" in ohms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "equations/environment.h"
#include "circuit/net.h"
#include "netlist_run.h"
#include "data/strlist.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;
using tevo_test::netlist_run;

const double two_pi = 6.283185307179586;

std::string port(int num, const char* pos, const char* neg, double z = 50) {
  return "Pac:P" + std::to_string(num) + " " + pos + " " + neg + " Num=\"" + std::to_string(num) +
         "\" Z=\"" + std::to_string(z) + "\" f=\"1e9\"\n";
}

// Ports 1 on a and 2 on b, both to ground at 50 ohms.
const std::string twoPorts = port(1, "a", "gnd") + port(2, "b", "gnd");

struct entry_t {
  std::string name;
  std::vector<cplx> values;  // one per frequency
};

struct row_t {
  const char* what;
  std::string netlist;  // without the analysis line
  const char* frequencies;
  std::vector<entry_t> expected;
  double tol;  // absolute, on every value
};

// S of a series impedance z between two 50 ohm ports: S11 = z / (z + 100), S21 = 100 / (z + 100).
std::vector<entry_t> series(std::vector<cplx> z, int i = 1, int j = 2) {
  std::vector<cplx> s11, s21;
  for (cplx x : z) {
    s11.push_back(x / (x + 100.0));
    s21.push_back(100.0 / (x + 100.0));
  }
  auto name = [](int r, int c) { return "S[" + std::to_string(r) + "," + std::to_string(c) + "]"; };
  return {{name(i, i), s11}, {name(i, j), s21}, {name(j, i), s21}, {name(j, j), s11}};
}

void expectValues(const netlist_run& n, const std::vector<entry_t>& expected, double tol) {
  for (const entry_t& e : expected) {
    SCOPED_TRACE(e.name);
    tevo::vector* v = n.find(e.name);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getSize(), (int)e.values.size());
    for (size_t k = 0; k < e.values.size(); k++)
      EXPECT_NEAR(std::abs(v->get((int)k) - e.values[k]), 0, tol) << "point " << k;
  }
}

std::vector<std::string> dependencies(const tevo::vector* v) {
  std::vector<std::string> out;
  if (tevo::strlist* d = v ? v->getDependencies() : nullptr)
    for (int i = 0; i < d->length(); i++) out.push_back(d->get(i));
  return out;
}

TEST(SpNetlist, ScatteringOfElementaryNetworksMatchesClosedForms) {
  const double L = 1e-6, f1 = 1e6, f2 = 1e9;
  const row_t rows[] = {
      {"series R", twoPorts + "R:R1 a b R=\"30\"\n", "[1e9]", series({30.0}), 1e-14},
      {"series R, ports 3 and 7",
       port(3, "a", "gnd") + port(7, "b", "gnd") + "R:R1 a b R=\"200\"\n",
       "[1e9]", series({200.0}, 3, 7), 1e-14},
      {"series L at two frequencies", twoPorts + "L:L1 a b L=\"1u\"\n", "[1e6; 1e9]",
       series({cplx(0, two_pi * f1 * L), cplx(0, two_pi * f2 * L)}), 1e-14},
      // S11 = -50 / (2R + 50), S21 = 2R / (2R + 50) with R = 25.
      {"shunt R", port(1, "a", "gnd") + port(2, "a", "gnd") + "R:R1 a gnd R=\"25\"\n", "[1e9]",
       {{"S[1,1]", {-0.5}}, {"S[1,2]", {0.5}}, {"S[2,1]", {0.5}}, {"S[2,2]", {-0.5}}}, 1e-14},
      // Reflection against the port's own impedance: (300 - 100) / (300 + 100).
      {"port of 100 ohms", port(1, "a", "gnd", 100) + "R:R1 a gnd R=\"300\"\n", "[1e9]",
       {{"S[1,1]", {0.5}}}, 1e-14},
      // A port between two nodes sees R1 + R2 = 100 ohms: (100 - 50) / (100 + 50).
      {"floating port", port(1, "a", "b") + "R:R1 a gnd R=\"20\"\nR:R2 b gnd R=\"80\"\n", "[1e9]",
       {{"S[1,1]", {1.0 / 3}}}, 1e-14},
      // Four terminals on a (a cross): three 100 ohm in parallel, (100/3 - 50) / (100/3 + 50).
      {"cross at a node", port(1, "a", "gnd") + "R:R1 a gnd R=\"100\"\nR:R2 a gnd R=\"100\"\n"
       "R:R3 a gnd R=\"100\"\n", "[1e9]", {{"S[1,1]", {-0.2}}}, 1e-14},
      // Five terminals (a cross and a tee): four 100 ohm in parallel, (25 - 50) / (25 + 50).
      {"cross and tee at a node", port(1, "a", "gnd") + "R:R1 a gnd R=\"100\"\n"
       "R:R2 a gnd R=\"100\"\nR:R3 a gnd R=\"100\"\nR:R4 a gnd R=\"100\"\n", "[1e9]",
       {{"S[1,1]", {-1.0 / 3}}}, 1e-14},
      // Lossless paths in parallel close a loop whose circulating wave reaches no port: the
      // ports see the short, as they do at any frequency near it.
      {"two inductors in parallel at 0 Hz", twoPorts + "L:L1 a b L=\"1n\"\nL:L2 a b L=\"1n\"\n",
       "[0]", series({0.0}), 1e-14},
      {"three inductors in parallel at 0 Hz",
       twoPorts + "L:L1 a b L=\"1n\"\nL:L2 a b L=\"2n\"\nL:L3 a b L=\"3n\"\n", "[0]",
       series({0.0}), 1e-14},
      {"an inductor across a zero resistor", twoPorts + "L:L1 a b L=\"1u\"\nR:R1 a b R=\"0\"\n",
       "[1e9]", series({0.0}), 1e-14},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist + ".SP:SP1 Type=\"list\" Values=\"" + r.frequencies + "\"\n"))
        << n.error();
    EXPECT_EQ(n.status(), 0);
    EXPECT_EQ(n.error(), "");
    expectValues(n, r.expected, r.tol);
    size_t points = r.expected.front().values.size();
    EXPECT_EQ(n.real("frequency").size(), points);
    tevo::vector* v = n.find(r.expected.front().name);
    EXPECT_EQ(dependencies(v), std::vector<std::string>{"frequency"});
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->getOrigin(), "SP1");
  }
}

TEST(SpNetlist, PortNumbersNameTheEntriesAndNothingElseIsSaved) {
  netlist_run n;
  ASSERT_TRUE(n.run(port(3, "a", "gnd") + port(7, "b", "gnd") + "R:R1 a b R=\"50\"\n"
                    ".SP:SP1 Type=\"const\" Values=\"[1e9]\"\n"))
      << n.error();
  std::vector<std::string> names;
  for (tevo::vector* v = n.data()->getVariables(); v; v = v->getNext())
    names.push_back(v->getName());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"S[3,3]", "S[3,7]", "S[7,3]", "S[7,7]"}));
}

struct noise_row {
  const char* what;
  std::string netlist;
  double F, Fmin, Rn;
  cplx Sopt;
};

TEST(SpNetlist, NoiseOfTwoPortsAt290KelvinMatchesClosedForms) {
  // 16.85 degrees Celsius is 290 K, the reference temperature of the noise factor.
  const std::string T = " Temp=\"16.85\"\n";
  const noise_row rows[] = {
      // A series resistance is a pure noise voltage: F = 1 + R / 50, Rn = R, the optimum an open.
      {"series 30", twoPorts + "R:R1 a b R=\"30\"" + T, 1 + 30.0 / 50, 1, 30, 1.0},
      {"series 200", twoPorts + "R:R1 a b R=\"200\"" + T, 1 + 200.0 / 50, 1, 200, 1.0},
      // The same with 100 ohm ports: F is taken at the port's impedance, Rn stays R.
      {"series 30, 100 ohm ports", port(1, "a", "gnd", 100) + port(2, "b", "gnd", 100) +
       "R:R1 a b R=\"30\"" + T, 1 + 30.0 / 100, 1, 30, 1.0},
      // A shunt resistance is a pure noise current: F = 1 + 50 / R, Rn = 0, the optimum a short.
      {"shunt 25", port(1, "a", "gnd") + port(2, "a", "gnd") + "R:R1 a gnd R=\"25\"" + T,
       1 + 50.0 / 25, 1, 0, -1.0},
      // A matched 9.54 dB T attenuator (25, 37.5, 25 ohms; S21 = 1/3): F = Fmin = 9, Sopt = 0.
      // Rn: with both sides shorted the three resistors drive 0.025 * 4kT A^2/Hz into the output,
      // the transfer admittance is 0.015 S, so Rn = 0.025 / 0.015^2 = 1000/9 ohms.
      {"matched attenuator", twoPorts + "R:R1 a m R=\"25\"" + T + "R:R2 m gnd R=\"37.5\"" + T +
       "R:R3 m b R=\"25\"" + T, 9, 9, 50 * 20.0 / 9, 0.0},
      // Lossless: no noise at all, every source is optimal.
      {"series L", twoPorts + "L:L1 a b L=\"1u\"\n", 1, 1, 0, 0.0},
  };
  for (const noise_row& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist + ".SP:SP1 Type=\"list\" Values=\"[1e6; 1e8]\" Noise=\"yes\"\n"))
        << n.error();
    EXPECT_EQ(n.status(), 0);
    EXPECT_EQ(n.error(), "");
    for (const char* name : {"F", "Fmin", "Rn", "Sopt"}) {
      tevo::vector* v = n.find(name);
      ASSERT_NE(v, nullptr) << name;
      ASSERT_EQ(v->getSize(), 2) << name;
      EXPECT_EQ(dependencies(v), std::vector<std::string>{"frequency"});
    }
    for (int k = 0; k < 2; k++) {
      EXPECT_NEAR(n.real("F")[k], r.F, 1e-12 * r.F);
      EXPECT_NEAR(n.real("Fmin")[k], r.Fmin, 1e-9 * r.Fmin);
      EXPECT_NEAR(n.real("Rn")[k], r.Rn, 1e-12 * 50);
      // Where the optimum is an open or a short, |d2| = 1 and rounding enters under a root.
      EXPECT_NEAR(std::abs(n.find("Sopt")->get(k) - r.Sopt), 0, 1e-7);
      EXPECT_EQ(n.find("F")->get(k).imag(), 0.0);
    }
  }
}

TEST(SpNetlist, NoiseQuantitiesFollowTheChosenPorts) {
  // A series R between ports 2 and 3 and a shunt R on port 1: the noise ports pick the pair.
  const std::string net = port(1, "c", "gnd") + "R:R0 c gnd R=\"1k\"\n" + port(2, "a", "gnd") +
                          port(3, "b", "gnd") + "R:R1 a b R=\"30\" Temp=\"16.85\"\n";
  netlist_run n;
  ASSERT_TRUE(n.run(net + ".SP:SP1 Type=\"const\" Values=\"[1e9]\" Noise=\"yes\" NoiseIP=\"3\" "
                          "NoiseOP=\"2\"\n"))
      << n.error();
  EXPECT_EQ(n.status(), 0);
  EXPECT_NEAR(n.real("F")[0], 1.6, 1e-12);
  EXPECT_NEAR(n.real("Rn")[0], 30, 1e-10);
}

TEST(SpNetlist, EquationsSeeTheResultsAsOneMatrix) {
  // The matched attenuator of 25, 37.5, 25 ohms: S11 = S22 = 0, S21 = S12 = 1/3, so
  // K = (1 + |S11 S22 - S12 S21|^2) / (2 |S12 S21|) = (1 + 1/81) / (2/9) = 41/9; its Z matrix is
  // [R1 + R2, R2; R2, R2 + R3].
  netlist_run n;
  ASSERT_TRUE(n.run(twoPorts + "R:R1 a m R=\"25\"\nR:R2 m gnd R=\"37.5\"\nR:R3 m b R=\"25\"\n"
                    "Eqn:E1 K=\"Rollet(S)\" Zp=\"stoz(S)\" Export=\"yes\"\n"
                    ".SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\"\n"))
      << n.error();
  ASSERT_EQ(n.status(), 0);
  ASSERT_EQ(n.net()->getEnv()->equationSolver(n.data()), 0);
  const entry_t expected[] = {
      {"K", {41.0 / 9, 41.0 / 9}},       {"Zp[1,1]", {62.5, 62.5}}, {"Zp[1,2]", {37.5, 37.5}},
      {"Zp[2,1]", {37.5, 37.5}}, {"Zp[2,2]", {62.5, 62.5}},
  };
  expectValues(n, std::vector<entry_t>(std::begin(expected), std::end(expected)), 1e-11);
}

TEST(SpNetlist, UnderASweepTheFrequenciesAreKeptOnceAndResultsGrowPerRun) {
  netlist_run n;
  ASSERT_TRUE(n.run(twoPorts + "R:R1 a b R=\"Rx\"\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\"\n"
                    ".SW:SW1 Sim=\"SP1\" Param=\"Rx\" Type=\"list\" Values=\"[30; 200]\"\n"))
      << n.error();
  EXPECT_EQ(n.status(), 0);
  EXPECT_EQ(n.real("frequency"), (std::vector<double>{1e6, 1e9}));
  tevo::vector* v = n.find("S[1,1]");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(dependencies(v), (std::vector<std::string>{"frequency", "Rx"}));
  std::vector<double> want = {30.0 / 130, 30.0 / 130, 200.0 / 300, 200.0 / 300};
  std::vector<double> got = n.real("S[1,1]");
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); k++) EXPECT_NEAR(got[k], want[k], 1e-14) << k;
}

TEST(SpNetlist, SeparatePartsGiveNoEntriesBetweenThem) {
  netlist_run n;
  ASSERT_TRUE(n.run(port(1, "a", "gnd") + "R:R1 a gnd R=\"50\"\n" + port(2, "b", "gnd") +
                    "R:R2 b gnd R=\"75\"\n.SP:SP1 Type=\"const\" Values=\"[1e9]\"\n"))
      << n.error();
  EXPECT_EQ(n.status(), 0);
  EXPECT_EQ(n.error(), "");
  EXPECT_NEAR(n.real("S[1,1]").at(0), 0, 1e-15);
  EXPECT_NEAR(n.real("S[2,2]").at(0), 0.2, 1e-15);
  EXPECT_EQ(n.find("S[1,2]"), nullptr);
  EXPECT_EQ(n.find("S[2,1]"), nullptr);
}

} // namespace
