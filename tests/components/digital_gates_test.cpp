// The logic gates and the digital bit source: the gates' output values at the logic levels,
// the truth table of every gate, their stamps against differences of their output with every
// terminal off ground, the delay as a phase in AC and S-parameters and as a time shift in the
// transient, a ring oscillator, and the bit source's levels, its periods and its refusals.
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/net.h"
#include "components/digital/digisource.h"
#include "components/digital/gates.h"
#include "data/vector.h"
#include "dcac_bench.h"
#include "devices_support.h"
#include "fdcheck.h"

namespace devices_test {
namespace {

using tevo_test::netlist_run;
using tevo_test::values;
using cplx = std::complex<double>;

const double pi = 3.141592653589793;
const double X5 = std::tanh(5.0);  // the transfer of a high input at TR = 10
const double T5 = 0.999999999999 * X5;

// The values each gate gives at V = 1 V, TR = 10, with the text's rounded figure where it gives
// one (0 where not).
TEST(LogicGates, OutputsAtTheLogicLevels) {
  const double and01 = 2 / (2 / (1 - T5) + 2 / (1 + T5));
  struct row {
    const char* line;  // inputs on nodes lo (0 V), hi (1 V) and mid (0.5 V)
    double exact, rounded;
  } rows[] = {
      {"Inv:G o lo", 0.5 * (1 + X5), 0.99995460},
      {"Inv:G o hi", 0.5 * (1 - X5), 4.5398e-5},
      {"Buf:G o hi", 0.5 * (1 + X5), 0.99995460},
      {"AND:G o hi hi", 0.5 * (1 + T5), 0.99995460},
      {"NAND:G o hi hi", 0.5 * (1 - T5), 4.5398e-5},
      {"AND:G o lo hi", and01, 9.0792e-5},
      {"OR:G o lo hi", 1 - and01, 0.99990921},
      {"NOR:G o lo hi", and01, 0},
      {"XOR:G o hi hi", 0.5 * (1 - X5 * X5), 9.0792e-5},
      {"XNOR:G o hi hi", 0.5 * (1 + X5 * X5), 0.99990921},
      // the complement of XOR for an odd count too
      {"XOR:G o hi hi hi", 0.5 * (1 + X5 * X5 * X5), 0.99986382},
      {"XNOR:G o hi hi hi", 0.5 * (1 - X5 * X5 * X5), 1 - 0.99986382},
      {"AND:G o hi", 0.5 * (1 + T5), 0},
      {"Inv:G o mid", 0.5, 0},       {"Buf:G o mid", 0.5, 0},
      {"AND:G o mid mid", 0.5, 0},   {"NAND:G o mid mid", 0.5, 0},
      {"OR:G o mid mid", 0.5, 0},    {"NOR:G o mid mid", 0.5, 0},
      {"XOR:G o mid mid", 0.5, 0},   {"XNOR:G o mid mid mid", 0.5, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    netlist_run n;
    ASSERT_TRUE(n.run("Vdc:V0 lo gnd U=\"0\"\nVdc:V1 hi gnd U=\"1\"\nVdc:V2 mid gnd U=\"0.5\"\n" +
                      std::string(r.line) + " V=\"1\"\n.DC:DC1\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    double v = first(n, "o.V");
    EXPECT_NEAR(r.exact, v, 1e-12);
    if (r.rounded != 0) {
      EXPECT_NEAR(r.rounded, v, 5e-9);
    }
  }
}

// Every gate at every combination of its inputs, at V = 5 V: within 1 % of the level.
TEST(LogicGates, TruthTables) {
  struct row {
    const char* type;
    const char* inputs;  // 0 low, 1 high
    int out;
  } rows[] = {
      {"Inv", "0", 1},    {"Inv", "1", 0},    {"Buf", "0", 0},    {"Buf", "1", 1},
      {"AND", "00", 0},   {"AND", "01", 0},   {"AND", "10", 0},   {"AND", "11", 1},
      {"NAND", "00", 1},  {"NAND", "01", 1},  {"NAND", "10", 1},  {"NAND", "11", 0},
      {"OR", "00", 0},    {"OR", "01", 1},    {"OR", "10", 1},    {"OR", "11", 1},
      {"NOR", "00", 1},   {"NOR", "01", 0},   {"NOR", "10", 0},   {"NOR", "11", 0},
      {"XOR", "00", 0},   {"XOR", "01", 1},   {"XOR", "10", 1},   {"XOR", "11", 0},
      {"XNOR", "00", 1},  {"XNOR", "01", 0},  {"XNOR", "10", 0},  {"XNOR", "11", 1},
      {"AND", "111", 1},  {"AND", "101", 0},  {"OR", "000", 0},   {"OR", "001", 1},
      {"NAND", "111", 0}, {"NOR", "000", 1},  {"XOR", "111", 1},  {"XOR", "011", 0},
      {"XOR", "001", 1},  {"XNOR", "111", 0}, {"XNOR", "011", 1}, {"XNOR", "001", 0},
  };
  std::string text = "Vdc:V0 n0 gnd U=\"0\"\nVdc:V1 n1 gnd U=\"5\"\n.DC:DC1\n";
  int k = 0;
  for (const row& r : rows) {
    text += std::string(r.type) + ":G" + std::to_string(k) + " o" + std::to_string(k);
    for (const char* c = r.inputs; *c; c++) text += std::string(" n") + *c;
    text += " V=\"5\"\n";
    k++;
  }
  netlist_run n;
  ASSERT_TRUE(n.run(text)) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  k = 0;
  for (const row& r : rows) {
    double v = first(n, "o" + std::to_string(k++) + ".V");
    EXPECT_NEAR(5.0 * r.out, v, 0.05) << r.type << " " << r.inputs;
  }
}

std::unique_ptr<tevo::digital> gate(const char* type, int inputs) {
  std::unique_ptr<tevo::digital> g;
  std::string t = type;
  if (t == "Inv") g.reset(new tevo::inverter());
  if (t == "Buf") g.reset(new tevo::buffer());
  if (t == "AND") g.reset(new tevo::logicand());
  if (t == "NAND") g.reset(new tevo::logicnand());
  if (t == "OR") g.reset(new tevo::logicor());
  if (t == "NOR") g.reset(new tevo::logicnor());
  if (t == "XOR") g.reset(new tevo::logicxor());
  if (t == "XNOR") g.reset(new tevo::logicxnor());
  if (g->isVariableSized()) g->setSize(inputs + 1);
  g->addProperty("V", 1.5);
  g->addProperty("TR", 4.0);
  dcac_test::applyDefaults(*g, tevo::inverter::definition());
  g->setName("G1");
  for (int i = 0; i < g->getSize(); i++) g->setNode(i, "n" + std::to_string(i));
  g->setVoltageSource(0);
  return g;
}

// The DC stamp is the Newton linearisation of the output: the source row gives
// V(0) = sum of C(0, i) u_i - E at the inputs u, and its entries C(0, i) are the slopes of that
// output. Every terminal sits off ground; TR = 4 keeps the slopes sizeable away from V/2.
TEST(LogicGates, StampsAreTheLinearisedOutput) {
  const values points[] = {{2.1, 0.3, 0.9, 1.2}, {-0.7, 1.1, 0.2, 0.6}, {0.4, 0.8, 1.4, 0.1}};
  for (const char* type : {"Inv", "Buf", "AND", "NAND", "OR", "NOR", "XOR", "XNOR"}) {
    SCOPED_TRACE(type);
    std::unique_ptr<tevo::digital> g = gate(type, 3);
    g->initDC();
    const int n = g->getSize() - 1;
    tevo_test::fd_model m;
    auto eval = [&g](const values& u) {
      g->setV(0, -1.3);
      for (int i = 0; i < (int)u.size(); i++) g->setV(i + 1, u[i]);
      g->calcDC();
    };
    m.f = [&g, eval, n](const values& u) {
      eval(u);
      double v = -g->getE(0).real();
      for (int i = 0; i < n; i++) v += g->getC(0, i + 1).real() * u[i];
      EXPECT_NEAR(g->getOutputVoltage(), v, 1e-12);
      EXPECT_EQ(-1.0, g->getC(0, 0).real());
      return values{v};
    };
    m.jac = [&g, eval, n](const values& u) {
      eval(u);
      tevo_test::jacobian J(1, values((size_t)n));
      for (int i = 0; i < n; i++) J[0][i] = g->getC(0, i + 1).real();
      return J;
    };
    for (const values& p : points)
      tevo_test::expectJacobian(type, m, values(p.begin(), p.begin() + n));
  }
}

// Biased at V/2 (slope +-TR/2 = +-5) with the delay t = 1 ns: AC shows the slope with the phase
// -2 pi f t, S-parameters twice that, as an open input sees twice the incident wave.
TEST(LogicGates, DelayIsAPhaseInTheSmallSignalStages) {
  const double f = 1e8, t = 1e-9;
  const cplx phase = std::polar(1.0, -2 * pi * f * t);
  netlist_run ac;
  ASSERT_TRUE(ac.run("Vdc:VB m gnd U=\"0.5\"\nVac:V1 in m U=\"1\" f=\"100M\"\n"
                     "Buf:B1 o in V=\"1\" t=\"1n\"\nInv:I1 o2 in V=\"1\" t=\"1n\"\n"
                     "Inv:I2 o3 in V=\"1\"\n.DC:DC1\n.AC:AC1 Type=\"const\" Values=\"[100M]\"\n"))
      << ac.error();
  ASSERT_EQ(0, ac.status()) << ac.error();
  EXPECT_NEAR(0, std::abs(ac.find("o.v")->get(0) - 5.0 * phase), 1e-12);
  EXPECT_NEAR(0, std::abs(ac.find("o2.v")->get(0) + 5.0 * phase), 1e-12);
  EXPECT_NEAR(0, std::abs(ac.find("o3.v")->get(0) + 5.0), 1e-12);

  netlist_run sp;
  ASSERT_TRUE(sp.run("Pac:P1 x gnd Num=\"1\" Z=\"50\" f=\"100M\"\nDCBlock:C1 x in\n"
                     "DCFeed:L1 in m\nVdc:VB m gnd U=\"0.5\"\n"
                     "Pac:P2 o gnd Num=\"2\" Z=\"50\" f=\"100M\"\nBuf:B1 o in V=\"1\" t=\"1n\"\n"
                     ".DC:DC1\n.SP:SP1 Type=\"const\" Values=\"[100M]\"\n"))
      << sp.error();
  ASSERT_EQ(0, sp.status()) << sp.error();
  EXPECT_NEAR(0, std::abs(sp.find("S[2,1]")->get(0) - 10.0 * phase), 1e-12);
  EXPECT_NEAR(0, std::abs(sp.find("S[1,2]")->get(0)), 1e-15);
  EXPECT_NEAR(0, std::abs(sp.find("S[1,1]")->get(0) - 1.0), 1e-15);
  EXPECT_NEAR(0, std::abs(sp.find("S[2,2]")->get(0) + 1.0), 1e-15);
}

// The sample of a transient result at time t (an output time).
double sample(const netlist_run& n, const std::string& name, double t) {
  std::vector<double> time = n.real("time"), v = n.real(name);
  for (size_t i = 0; i < time.size() && i < v.size(); i++)
    if (std::fabs(time[i] - t) < 1e-15) return v[i];
  ADD_FAILURE() << "no sample of " << name << " at " << t;
  return NAN;
}

// A buffer with t = 2 ns follows its input 2 ns late; without delay at once.
TEST(LogicGates, DelayIsATimeShiftInTheTransient) {
  netlist_run n;
  ASSERT_TRUE(n.run("DigiSource:S1 in init=\"low\" times=\"[5n; 5n]\"\n"
                    "Buf:B1 late in V=\"1\" t=\"2n\"\nBuf:B2 now in V=\"1\"\n.DC:DC1\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"20n\" Points=\"41\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double lo = 0.5 * (1 - X5), hi = 0.5 * (1 + X5);
  const struct {
    double t, now, late;
  } rows[] = {{1e-9, lo, lo},   {4e-9, lo, lo},   {6e-9, hi, lo},  {8e-9, hi, hi},
              {11e-9, lo, hi},  {13e-9, lo, lo},  {16e-9, hi, lo}, {18e-9, hi, hi}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_NEAR(r.now, sample(n, "now.Vt", r.t), 1e-6);
    EXPECT_NEAR(r.late, sample(n, "late.Vt", r.t), 1e-6);
  }
}

// Three inverters of 1 ns in a ring, started by closing the loop at 2 ns: one edge runs round,
// so the period is 2 x 3 x 1 ns.
TEST(LogicGates, RingOscillatorRunsAtTheDelaysPeriod) {
  netlist_run n;
  ASSERT_TRUE(n.run("Inv:I1 n1 in1 V=\"1\" t=\"1n\"\nInv:I2 n2 n1 V=\"1\" t=\"1n\"\n"
                    "Inv:I3 n3 n2 V=\"1\" t=\"1n\"\n"
                    "Switch:S1 n3 in1 init=\"off\" time=\"[2n]\" Transition=\"abrupt\"\n"
                    "R:R1 in1 gnd R=\"1k\"\n.DC:DC1\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"40n\" Points=\"801\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  std::vector<double> t = n.real("time"), v = n.real("n1.Vt");
  ASSERT_EQ(801u, v.size());
  std::vector<double> rising;
  double lowest = 1, highest = 0;
  for (size_t i = 1; i < v.size(); i++) {
    if (v[i - 1] < 0.5 && v[i] >= 0.5)
      rising.push_back(t[i - 1] + (0.5 - v[i - 1]) / (v[i] - v[i - 1]) * (t[i] - t[i - 1]));
    lowest = std::min(lowest, v[i]);
    highest = std::max(highest, v[i]);
  }
  EXPECT_LT(lowest, 1e-3);
  EXPECT_GT(highest, 0.999);
  // the first fall at 3 ns, then a rise every period
  ASSERT_GE(rising.size(), 5u);
  EXPECT_NEAR(6e-9, rising[0], 0.1e-9);
  for (size_t i = 1; i < rising.size(); i++)
    EXPECT_NEAR(6e-9, rising[i] - rising[i - 1], 0.1e-9) << "period " << i;
}

tevo::digisource* sourceIn(const netlist_run& n) {
  for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext())
    if (c->getType() == tevo::kind::digisource) return static_cast<tevo::digisource*>(c);
  ADD_FAILURE() << "no DigiSource";
  return nullptr;
}

// The source drives an inverter through two periods; the levels of the source itself, switching
// instants included.
TEST(DigiSource, DrivesAnInverterOverTwoPeriods) {
  netlist_run n;
  ASSERT_TRUE(n.run("DigiSource:S1 in init=\"low\" times=\"[1n; 2n]\"\n"
                    "Inv:I1 out in V=\"1\"\n.DC:DC1\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"6n\" Points=\"61\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double lo = 0.5 * (1 - X5), hi = 0.5 * (1 + X5);
  const struct {
    double t, in, out;
  } rows[] = {{0.5e-9, 0, hi}, {2e-9, 1, lo}, {2.8e-9, 1, lo},
              {3.5e-9, 0, hi}, {5e-9, 1, lo}, {5.9e-9, 1, lo}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    EXPECT_EQ(r.in, sample(n, "in.Vt", r.t));
    EXPECT_NEAR(r.out, sample(n, "out.Vt", r.t), 1e-9);
  }
}

TEST(DigiSource, LevelsAndPeriods) {
  struct row {
    const char* props;
    double dc;
    std::vector<std::pair<double, double>> levels;  // time, volts
  } rows[] = {
      {"init=\"high\" times=\"[1n]\" V=\"5\"", 5, {{0, 5}, {0.5e-9, 5}}},
      // durations exact in binary, so that the instants are exact: the new level shows there
      {"init=\"low\" times=\"[1; 2]\"", 0,
       {{0, 0}, {0.999, 0}, {1, 1}, {2.999, 1}, {3, 0}, {3.5, 0}, {4, 1}, {6, 0}}},
      {"init=\"low\" times=\"[1n; 2n]\"", 0,
       {{0.5e-9, 0}, {1.5e-9, 1}, {2.5e-9, 1}, {3.5e-9, 0}, {4.5e-9, 1}, {6.5e-9, 0}}},
      {"init=\"low\" times=\"[1n; 1n; 1n]\"", 0,
       {{0.5e-9, 0}, {1.5e-9, 1}, {2.5e-9, 0}, {3.5e-9, 0}, {4.5e-9, 1}, {5.5e-9, 0}}},
      // an odd count: the last level is the first of the next period
      {"init=\"high\" times=\"[2n; 1n; 0; 1n]\" V=\"3\"", 3,
       {{1e-9, 3}, {2.5e-9, 0}, {3.5e-9, 0}, {4.5e-9, 3}, {7e-9, 0}, {7.5e-9, 0}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.props);
    netlist_run n;
    ASSERT_TRUE(n.run("DigiSource:S1 a " + std::string(r.props) +
                      "\nR:R1 a gnd R=\"1k\"\n.DC:DC1\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"2\"\n"
                      ".AC:AC1 Type=\"const\" Values=\"[1M]\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    EXPECT_EQ(r.dc, first(n, "a.V"));
    EXPECT_EQ(0.0, std::abs(n.find("a.v")->get(0))) << "a short in AC";
    tevo::digisource* s = sourceIn(n);
    ASSERT_NE(nullptr, s);
    for (const auto& l : r.levels) EXPECT_EQ(l.second, s->level(l.first)) << l.first;
  }
}

// Parts that cannot work say why and fail the analysis instead of dividing by zero.
TEST(DigiSource, RefusalsOfGatesAndSources) {
  struct row {
    const char* lines;
    const char* cause;
  } rows[] = {
      {"DigiSource:S1 a init=\"low\" times=\"[0; 0]\"\nR:R1 a gnd R=\"1k\"\n",
       "ERROR: DigiSource `S1': the durations in \"times\" sum to 0 s: the signal has no period\n"},
      {"DigiSource:S1 a init=\"low\" times=\"[]\"\nR:R1 a gnd R=\"1k\"\n",
       "ERROR: DigiSource `S1': no durations in \"times\": the signal has no period\n"},
      {"Vdc:V1 a gnd U=\"1\"\nInv:I1 b a V=\"0\"\n",
       "ERROR: Inv `I1': a high level V = 0 V leaves the input transfer undefined\n"},
      {"AND:A1 b V=\"1\"\n", "ERROR: AND `A1': a gate needs at least one input terminal\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cause);
    netlist_run n;
    ASSERT_TRUE(n.run(std::string(r.lines) + ".DC:DC1\n"
                                            ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10n\" "
                                            "Points=\"11\" initialDC=\"no\"\n"))
        << n.error();
    EXPECT_NE(0, n.status());
    EXPECT_NE(std::string::npos, n.error().find(r.cause)) << n.error();
    EXPECT_NE(std::string::npos, n.error().find("ERROR: TR1: transient analysis failed\n"))
        << n.error();
  }
}

} // namespace
} // namespace devices_test
