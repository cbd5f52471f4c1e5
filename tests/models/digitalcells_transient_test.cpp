// The digital cells in transient analysis. Combinational cells: after an abrupt change of an
// input, an output crosses the middle of its swing one half-time of its delay network later,
// ln 2 (1 + delayResistance) delayCapacitance = 0.99219 Delay (added up along the ripple of
// the Gray-to-binary converter), and at once with Delay = 0. Flip-flops and the latch: which
// clock edges and enables act, what set and reset override, and the delay of the outputs behind
// one another. Inputs are built from pulse sources in series, every change a 10 ps ramp.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "models/digital/DLS_1ton.h"
#include "models/digital/DLS_nto1.h"
#include "models/digital/comp_4bit.h"
#include "models/digital/dff_SR.h"
#include "models/digital/dmux4to16.h"
#include "models/digital/fa2b.h"
#include "models/digital/gatedDlatch.h"
#include "models/digital/greytobinary4bit.h"
#include "models/digital/jkff_SR.h"
#include "models/digital/mux2to1.h"
#include "models/digital/tff_SR.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

const double ramp = 10e-12;
const double halfTime = std::log(2.0) * 1001 * 1.43e-3;  // in units of Delay

// Node at `start` volts, then at the level of each (time, level) from that time on.
std::string wave(const std::string& node, double start,
                 const std::vector<std::pair<double, double>>& changes = {}) {
  std::string tag = "W" + node + "_", below = changes.empty() ? node : node + "_0";
  std::string text = "Vdc:" + tag + "0 " + below + " gnd U=\"" + number(start) + "\"\n";
  double was = start;
  for (std::size_t k = 0; k < changes.size(); k++) {
    std::string here = k + 1 == changes.size() ? node : node + "_" + std::to_string(k + 1);
    text += "Vpulse:" + tag + std::to_string(k + 1) + " " + here + " " + below +
            " U1=\"0\" U2=\"" + number(changes[k].second - was) + "\" T1=\"" +
            number(changes[k].first) + "\" T2=\"1\" Tr=\"10p\" Tf=\"10p\"\n";
    was = changes[k].second;
    below = here;
  }
  return text;
}

std::string transient(double stop, double step) {
  return ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"" + number(stop) + "\" Points=\"" +
         std::to_string((int)std::lround(stop / step) + 1) + "\" MaxStep=\"" + number(step) +
         "\"\n";
}

class waveforms {
public:
  explicit waveforms(const std::string& text) {
    ok = run.run(text);
    EXPECT_TRUE(ok) << run.error();
    if (!ok) return;
    EXPECT_EQ(0, run.status()) << run.error();
    time = run.real("time");
  }
  // V(node) at t, interpolated.
  double at(const std::string& node, double t) const {
    std::vector<double> v = run.real(node + ".Vt");
    for (std::size_t k = 1; k < time.size(); k++)
      if (time[k] >= t)
        return v[k - 1] + (v[k] - v[k - 1]) * (t - time[k - 1]) / (time[k] - time[k - 1]);
    return v.empty() ? NAN : v.back();
  }
  // The first time after `after` at which V(node) crosses `level`; NaN when it does not.
  double crossing(const std::string& node, double level, double after) const {
    std::vector<double> v = run.real(node + ".Vt");
    for (std::size_t k = 1; k < time.size(); k++)
      if (time[k] > after && (v[k - 1] - level) * (v[k] - level) <= 0 && v[k] != v[k - 1])
        return time[k - 1] + (level - v[k - 1]) / (v[k] - v[k - 1]) * (time[k] - time[k - 1]);
    return NAN;
  }
  double last(const std::string& node) const { return run.real(node + ".Vt").back(); }

  bool ok = false;
  netlist_run run;
  std::vector<double> time;
};

// ---- combinational cells ---------------------------------------------------------------------

TEST(DigitalTransient, OutputsCrossHalfwayAfterTheDelayTime) {
  struct row {
    const char* what;
    const define_t* def;
    double delay;
    std::vector<double> inputs;  // the levels of terminals 0, 1, ...
    int stepped;                 // the terminal that changes at t0 ...
    double to;                   // ... to this level
    std::vector<int> outputs;
    double halfTimes;  // the expected delay in half-times of the delay network
    std::vector<prop> given;
  } rows[] = {
      {"mux2to1", tevo::mux2to1::definition(), 1e-9, {0, 1, 0, 0}, 3, 1, {4}, 1, {}},
      {"mux2to1 without delay", tevo::mux2to1::definition(), 0, {0, 1, 0, 0}, 3, 1, {4}, 0, {}},
      {"dmux4to16, Y0 and Y1 at once", tevo::dmux4to16::definition(), 2e-9, {0, 0, 0, 0, 0}, 1,
       1, {20, 19}, 1, {}},
      {"fa2b, the carry into S0", tevo::fa2b::definition(), 0.5e-9, {0, 0, 0, 0, 0}, 4, 1, {7},
       1, {}},
      {"comp_4bit, E and G", tevo::comp_4bit::definition(), 1e-9, {0, 0, 0, 0, 0, 0, 0, 0}, 3,
       1, {10, 9}, 1, {}},
      {"DLS_nto1", tevo::DLS_nto1::definition(), 1e-9, {0}, 0, 5, {1}, 1, {}},
      {"DLS_1ton to LEVEL", tevo::DLS_1ton::definition(), 1e-9, {0}, 0, 1, {1}, 1,
       {{"LEVEL", 3}}},
      {"greytobinary4bit, B3 and B2", tevo::greytobinary4bit::definition(), 1e-9, {0, 0, 0, 0},
       3, 1, {4, 5}, 1, {}},
  };
  const double t0 = 1e-9;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    double span = std::max(r.delay, 1e-10);
    std::string text;
    std::vector<std::string> nodes;
    for (int t = 0; t < r.def->nodes; t++) {
      std::string node = "n" + std::to_string(t);
      if (t < (int)r.inputs.size())
        text += t == r.stepped ? wave(node, r.inputs[t], {{t0, r.to}}) : wave(node, r.inputs[t]);
      nodes.push_back(node);
    }
    std::vector<prop> given = r.given;
    given.push_back({"Delay", r.delay});
    waveforms w(text + line(r.def, "X1", nodes, given) + transient(t0 + 15 * span, span / 100));
    ASSERT_TRUE(w.ok);
    for (int o : r.outputs) {
      std::string node = "n" + std::to_string(o);
      double from = w.at(node, 0), to = w.last(node);
      EXPECT_GT(std::fabs(to - from), 0.9) << node << " switched";
      double t = w.crossing(node, (from + to) / 2, 0) - (t0 + ramp / 2);
      EXPECT_NEAR(r.halfTimes * halfTime * r.delay, t, 2e-3 * r.delay + ramp) << node;
    }
  }
}

// A change of G3 ripples down: B1 and B0 read the output terminals above them, each stage
// adding a little more than one half-time since its drive follows a rising voltage.
TEST(DigitalTransient, GreyToBinaryRipplesDownItsOutputs) {
  std::string text = wave("g0", 0) + wave("g1", 0) + wave("g2", 0) + wave("g3", 0, {{1e-9, 1}});
  waveforms w(text + line(tevo::greytobinary4bit::definition(), "X1",
                          {"g0", "g1", "g2", "g3", "b3", "b2", "b1", "b0"}) +
              transient(12e-9, 10e-12));
  ASSERT_TRUE(w.ok);
  const struct {
    const char* node;
    double delays;
  } stages[] = {{"b3", 0.992}, {"b2", 0.992}, {"b1", 2.1}, {"b0", 3.2}};
  for (const auto& s : stages)
    EXPECT_NEAR(s.delays * 1e-9, w.crossing(s.node, 0.5, 0) - 1e-9, 0.1e-9) << s.node;
}

// ---- flip-flops and the latch ---------------------------------------------------------------

// A clock of 10 ns, rising at 5, 15, 25, ... ns and falling at 10, 20, ... ns.
const std::string clock = "Vrect:VC clk gnd U=\"1\" TH=\"5n\" TL=\"5n\" Td=\"5n\" Tr=\"10p\" "
                          "Tf=\"10p\"\n";
const double ns = 1e-9;

struct sample {
  double t;  // ns
  int Q;     // the logic level of Q, QB its inverse
};

void expectStates(const waveforms& w, const std::vector<sample>& samples) {
  for (const sample& s : samples) {
    double q = w.at("q", s.t * ns), qb = w.at("qb", s.t * ns);
    EXPECT_NEAR(s.Q, q, 0.05) << "Q at " << s.t << " ns";
    EXPECT_NEAR(1 - s.Q, qb, 0.05) << "QB at " << s.t << " ns";
  }
}

// R low for the first nanosecond clears Q. D rises at 12 ns, drops for a while the clock is high
// after the edge at 15 ns, falls at 32 ns and rises again at 43 ns; pulses of S and R later
// override the clock.
TEST(DigitalTransient, DFlipFlopTakesDOnRisingEdgesOnly) {
  std::string text = clock + wave("s", 1, {{40 * ns, 0}, {42 * ns, 1}}) +
                     wave("r", 0, {{1 * ns, 1}, {48 * ns, 0}, {51 * ns, 1}}) +
                     wave("d", 0, {{12 * ns, 1}, {17 * ns, 0}, {18.5 * ns, 1}, {32 * ns, 0},
                                   {43 * ns, 1}}) +
                     line(tevo::dff_SR::definition(), "X1", {"s", "d", "clk", "r", "qb", "q"});
  waveforms w(text + transient(54 * ns, 10e-12));
  ASSERT_TRUE(w.ok);
  expectStates(w, {{4, 0}, {9, 0}, {14, 0},    // the edge at 5 ns took D = 0
                   {18, 1}, {19, 1}, {24, 1},  // taken at 15 ns; the drop of D is not
                   {29, 1}, {34, 1},           // D falls while the clock is low ...
                   {38, 0},                    // ... and is taken at 35 ns
                   {44, 1}, {47, 1},           // S low sets, and Q holds
                   {49, 0}, {53, 0}});         // R low clears, and Q holds
  // the edge at 35 ns clears Q: QB rises a little under one Delay later, Q with it
  double qb = w.crossing("qb", 0.5, 35 * ns), q = w.crossing("q", 0.5, 35 * ns);
  EXPECT_NEAR(35.95 * ns, qb, 0.15 * ns);
  EXPECT_NEAR(qb, q, 0.05 * ns);
  // the edge at 15 ns sets Q at once; QB falls about one Delay later
  EXPECT_NEAR(15.0 * ns, w.crossing("q", 0.5, 14 * ns), 0.05 * ns);
  EXPECT_NEAR(1.0 * ns, w.crossing("qb", 0.5, 14 * ns) - w.crossing("q", 0.5, 14 * ns),
              0.15 * ns);
}

// Q inverts at every rising edge while T is high and holds while T is low; R overrides.
TEST(DigitalTransient, TFlipFlopTogglesOnRisingEdges) {
  std::string text = clock + wave("s", 1) +
                     wave("r", 0, {{1 * ns, 1}, {50 * ns, 0}, {53 * ns, 1}}) +
                     wave("t", 1, {{33 * ns, 0}}) +
                     line(tevo::tff_SR::definition(), "X1", {"s", "t", "clk", "r", "qb", "q"});
  waveforms w(text + transient(60 * ns, 10e-12));
  ASSERT_TRUE(w.ok);
  expectStates(w, {{4, 0}, {9, 1}, {14, 1}, {19, 0}, {24, 0}, {29, 1}, {34, 1},
                   {39, 1}, {44, 1}, {49, 1},   // T low: edges at 35 and 45 ns hold
                   {52, 0}, {58, 0}});          // R low clears, and the edge at 55 ns holds
  // an edge that clears Q: QB rises about one Delay after the edge, Q right after it
  double qb = w.crossing("qb", 0.5, 15 * ns), q = w.crossing("q", 0.5, 15 * ns);
  EXPECT_NEAR(15.95 * ns, qb, 0.15 * ns);
  EXPECT_NEAR(qb, q, 0.05 * ns);
}

// One clock period for each of set, hold, clear, toggle, toggle and hold again; J and K change
// while the clock is low.
TEST(DigitalTransient, JkFlipFlopSetsClearsTogglesAndHolds) {
  std::string text =
      clock + wave("s", 1) + wave("r", 0, {{1 * ns, 1}}) +
      wave("j", 1, {{12 * ns, 0}, {32 * ns, 1}, {52 * ns, 0}}) +
      wave("k", 0, {{22 * ns, 1}, {52 * ns, 0}}) +
      line(tevo::jkff_SR::definition(), "X1", {"s", "j", "clk", "k", "r", "qb", "q"});
  waveforms w(text + transient(68 * ns, 10e-12));
  ASSERT_TRUE(w.ok);
  expectStates(w, {{4, 0}, {9, 1},     // J: set at 5 ns
                   {19, 1},            // hold at 15 ns
                   {29, 0},            // K: clear at 25 ns
                   {39, 1}, {49, 0},   // J and K: toggle at 35 and 45 ns
                   {59, 0}, {67, 0}}); // hold
}

// Q follows D while E is high; while E is low pulses on D do nothing.
TEST(DigitalTransient, LatchIsTransparentWhileEnabled) {
  std::string text = wave("e", 1, {{20 * ns, 0}, {40 * ns, 1}}) +
                     wave("d", 0, {{5 * ns, 1}, {12 * ns, 0}, {15 * ns, 1}, {25 * ns, 0},
                                   {28 * ns, 1}, {32 * ns, 0}}) +
                     line(tevo::gatedDlatch::definition(), "X1", {"d", "e", "qb", "q"});
  waveforms w(text + transient(50 * ns, 10e-12));
  ASSERT_TRUE(w.ok);
  expectStates(w, {{4, 0}, {10, 1}, {14, 0}, {19, 1},   // transparent
                   {24, 1}, {27, 1}, {30, 1}, {38, 1},  // holding 1 against D
                   {44, 0}, {49, 0}});                  // transparent again, D low
  // D rising makes Q rise at once and QB fall about one Delay later
  double q = w.crossing("q", 0.5, 4 * ns), qb = w.crossing("qb", 0.5, 4 * ns);
  EXPECT_NEAR(5.0 * ns, q, 0.05 * ns);
  EXPECT_NEAR(1.0 * ns, qb - q, 0.15 * ns);
}

} // namespace
} // namespace models_test
