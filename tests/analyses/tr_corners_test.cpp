// The corners of the sources' waveforms in the transient analysis: where each kind of source
// says its corners lie, the step control ending a step on each and starting again after it,
// pulses narrower than the step against their closed forms, samples that hold the solution of
// their own time, and the runs that advance at their sources' pace or cannot reach their end.
// Units: seconds, volts, amperes, ohms, farads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analyses/trsolver.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "data/dataset.h"
#include "components/lumped/tswitch.h"
#include "components/sources/vrect.h"
#include "netlist_run.h"
#include "step_recorder.h"

namespace {

using tevo_test::netlist_run;

const double inf = INFINITY;

double before(double jump) { return std::nextafter(jump, -inf); }

tevo::circuit* named(const netlist_run& n, const char* name) {
  for (tevo::circuit* c = n.net()->getRoot(); c; c = c->getNext())
    if (std::string(c->getName()) == name) return c;
  ADD_FAILURE() << "no circuit " << name;
  return nullptr;
}

// The response of R C (time constant tau) to a piecewise linear source that starts at 0 V, given
// by its corners (time, volts): segment by segment, in closed form.
struct segments {
  double tau;
  std::vector<std::pair<double, double>> corners;
  double at(double t) const {
    double v = 0, from = 0, u = 0;
    for (std::size_t k = 0; k <= corners.size() && from < t; k++) {
      const bool last = k == corners.size();
      const double to = last ? t : std::fmin(corners[k].first, t);
      const double length = last ? 0 : corners[k].first - from;
      const double slope = length > 0 ? (corners[k].second - u) / length : 0;
      const double x = to - from;
      v = u + slope * x - slope * tau + (v - u + slope * tau) * std::exp(-x / tau);
      u += slope * x;
      from = to;
    }
    return v;
  }
};

// A trapezoidal pulse from 0 to level: rising over (t1, t1 + tr), falling over (t2 - tf, t2).
std::vector<std::pair<double, double>> pulse(double level, double t1, double t2, double tr,
                                             double tf) {
  return {{t1, 0}, {t1 + tr, level}, {t2 - tf, level}, {t2, 0}};
}

// Each source's corners after the times given: the instants of its edges and switchings, a jump
// as the time before it, and none after the last. (A jump's time is checked to the rounding, so
// is the source's own sum of its times; the jump itself in the pulse test below.)
TEST(TrCorners, EverySourceTellsWhereItsCornersLie) {
  const char* samples = "tr_corners_samples.csv";
  FILE* f = std::fopen(samples, "w");
  ASSERT_NE(nullptr, f);
  std::fputs("time,v\n0,0\n1e-3,1\n2e-3,0\n", f);
  std::fclose(f);
  struct row_t {
    std::string line;  // of circuit X
    std::vector<std::pair<double, double>> corners;  // after, corner
  } rows[] = {
      {"Vpulse:X a gnd U1=\"0\" U2=\"1\" T1=\"1u\" T2=\"3u\" Tr=\"0.1u\" Tf=\"0.2u\"",
       {{0, 1e-6}, {1e-6, 1e-6 + 0.1e-6}, {1.2e-6, 3e-6 - 0.2e-6}, {2.9e-6, 3e-6}, {3e-6, inf}}},
      {"Ipulse:X a gnd I1=\"0\" I2=\"1m\" T1=\"1u\" T2=\"3u\" Tr=\"0\" Tf=\"0\"",
       {{0, before(1e-6)}, {before(1e-6), before(3e-6)}, {before(3e-6), inf}}},
      {"Vrect:X a gnd U=\"1\" TH=\"1u\" TL=\"2u\" Tr=\"0.1u\" Tf=\"0.2u\" Td=\"0.5u\"",
       {{0, 0.5e-6}, {0.5e-6, 0.5e-6 + 0.1e-6}, {0.7e-6, 0.5e-6 + 1e-6},
        {1.6e-6, 0.5e-6 + 1e-6 + 0.2e-6}, {1.8e-6, 0.5e-6 + 3e-6}}},
      {"Irect:X a gnd I=\"1m\" TH=\"1u\" TL=\"1u\" Tr=\"0\" Tf=\"0\"",
       {{0, before(1e-6)}, {1e-6, before(2e-6)}, {2.5e-6, before(3e-6)}}},
      {"Vexp:X a gnd U1=\"0\" U2=\"1\" T1=\"1u\" T2=\"2u\" Tr=\"0.1u\" Tf=\"0.1u\"",
       {{0, 1e-6}, {1e-6, 2e-6}, {2e-6, inf}}},
      {"Vfile:X a gnd File=\"" + std::string(samples) + "\"",
       {{0, 1e-3}, {0.5e-3, 1e-3}, {1e-3, 2e-3}, {2e-3, inf}}},
      {"Vfile:X a gnd File=\"" + std::string(samples) + "\" Interpolator=\"hold\"",
       {{0, before(1e-3)}, {before(1e-3), before(2e-3)}}},
      {"Ifile:X a gnd File=\"" + std::string(samples) + "\" Repeat=\"yes\" T=\"1u\"",
       {{0, 1e-6}, {1.5e-3, 2e-3 + 1e-6}, {2.2e-3, 3e-3 + 1e-6}}},
      {"DigiSource:X a init=\"low\" times=\"[1n; 2n]\"",
       {{0, before(1e-9)}, {1e-9, before(1e-9 + 2e-9)}, {3.5e-9, before(3e-9 + 1e-9)}}},
      {"Switch:X a gnd init=\"off\" time=\"[1u; 2u]\" Transition=\"linear\"",
       {{0, before(1e-6)}, {before(1e-6), 1e-6 + 1e-8}, {1.5e-6, before(1e-6 + 2e-6)},
        {3.1e-6, before(3e-6 + 1e-6)}}},
      {"Switch:X a gnd init=\"off\" time=\"[1u]\" Transition=\"abrupt\"",
       {{0, before(1e-6)}, {1e-6, inf}}},
      {"R:X a gnd R=\"1k\"", {{0, inf}}},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.line);
    netlist_run n;
    ASSERT_TRUE(n.run(r.line + "\nR:R1 a gnd R=\"1k\"\n"
                               ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1n\" Points=\"2\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    const tevo::circuit* c = named(n, "X");
    ASSERT_NE(nullptr, c);
    for (const auto& k : r.corners) {
      const double corner = c->nextCorner(k.first);
      if (k.second == inf) EXPECT_EQ(inf, corner) << k.first;
      else EXPECT_DOUBLE_EQ(k.second, corner) << k.first;
    }
  }
  std::remove(samples);
}

using tevo_test::recorder;
using tevo_test::solve_t;

// A pulse's edges into an RC: a step ends on each of its four corners, the step after starts at
// the first order with a hundredth of the way to the next corner at most, and none of the steps
// along an edge is rejected; a square wave over eight periods likewise.
TEST(TrCorners, StepsEndOnEveryCornerAndStartAgainAfterIt) {
  struct row_t {
    const char* source;
    std::vector<double> corners;
  } rows[] = {
      {"Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"0.33m\" T2=\"0.61m\" Tr=\"1u\" Tf=\"3u\"",
       {0.33e-3, 0.33e-3 + 1e-6, 0.61e-3 - 3e-6, 0.61e-3}},
      {"Vrect:V1 in gnd U=\"1\" TH=\"0.03m\" TL=\"0.07m\" Tr=\"1u\" Tf=\"1u\" Td=\"0.2m\"", {}},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.source);
    std::vector<double> corners = r.corners;
    for (int k = 0; corners.empty() && k < 8; k++)
      for (double at : {0.0, 1e-6, 0.03e-3, 0.031e-3}) corners.push_back(0.2e-3 + k * 0.1e-3 + at);
    netlist_run n;
    ASSERT_TRUE(n.run(std::string(r.source) + "\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"100n\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"))
        << n.error();
    auto* tr = dynamic_cast<tevo::trsolver*>(n.net()->findAnalysis("TR1"));
    ASSERT_NE(nullptr, tr);
    auto* rec = new recorder("out");
    n.net()->insertCircuit(rec);
    tevo::dataset results;
    tr->setData(&results);
    ASSERT_EQ(0, tr->solve());
    const std::vector<solve_t>& c = rec->calls;
    for (std::size_t k = 0; k < corners.size(); k++) {
      SCOPED_TRACE(corners[k]);
      std::size_t i = 0;
      while (i < c.size() && std::fabs(c[i].t - corners[k]) > 1e-9 * c[i].h) i++;
      ASSERT_LT(i + 1, c.size()) << "no step ends on the corner";
      const double next = k + 1 < corners.size() ? corners[k + 1] : 1e-3;
      EXPECT_EQ(1, c[i + 1].order);
      EXPECT_LE(c[i + 1].h, 0.01 * (next - corners[k]) * (1 + 1e-9));
      for (std::size_t j = i + 1; j < c.size() && j < i + 20; j++)
        EXPECT_GT(c[j].t, c[j - 1].t) << "a step rejected after the corner";
    }
  }
}

// Pulses narrower than the step the output times allow, against the closed forms of their RC
// responses at every output time: 20 ns of 5 V into 1 kOhm and 100 pF with steps of 50 ns, within
// 1 % of each value (1e-5 of the peak where the value has decayed below a thousandth of it); 1 nA
// for 10 ms into 1 GOhm and 10 pF, within 3e-4 of its peak.
TEST(TrCorners, NarrowPulsesAgreeWithTheirClosedForms) {
  struct row_t {
    const char* what;
    std::string netlist;
    segments exact;
    double peakAt;            // the end of the pulse
    double relative, ofPeak;  // tolerances
  } rows[] = {
      {"20 ns of 5 V",
       "Vpulse:VP in gnd U1=\"0\" U2=\"5\" T1=\"3.3 us\" T2=\"3.32 us\" Tr=\"1 ns\" Tf=\"1 ns\"\n"
       "R:R1 in a R=\"1k\"\nC:C1 a gnd C=\"100 pF\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"10 us\" Points=\"11\"\n",
       {1e-7, pulse(5, 3.3e-6, 3.32e-6, 1e-9, 1e-9)}, 3.32e-6, 0.01, 1e-5},
      {"10 ms of 1 nA",
       "Ipulse:I1 a gnd I1=\"0\" I2=\"1n\" T1=\"1 ms\" T2=\"11 ms\" Tr=\"1 us\" Tf=\"1 us\"\n"
       "R:R1 a gnd R=\"1G\"\nC:C1 a gnd C=\"10p\"\n"
       ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"50 ms\" Points=\"501\"\n",
       {1e-2, pulse(1, 1e-3, 11e-3, 1e-6, 1e-6)}, 11e-3, 0, 3e-4},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    netlist_run n;
    ASSERT_TRUE(n.run(r.netlist)) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    const std::vector<double> t = n.real("time"), v = n.real("a.Vt");
    ASSERT_EQ(t.size(), v.size());
    const double peak = r.exact.at(r.peakAt);
    for (std::size_t i = 0; i < t.size(); i++) {
      const double e = r.exact.at(t[i]);
      EXPECT_NEAR(e, v[i], r.relative * std::fabs(e) + r.ofPeak * peak) << t[i];
    }
  }
}

// A square wave of 1 kHz (edges of 1 us) into 1 kOhm and 10 uF, an output time every 50 us: at
// 0.125 s the source starts its rising edge, and the sample there holds 0 V at the source and the
// capacitor's closed form, not the solution of a later step. Every sample of the source's node is
// the waveform at its time.
TEST(TrCorners, EverySampleHoldsTheSolutionOfItsOwnTime) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vrect:VS in gnd U=\"1\" TH=\"0.5 ms\" TL=\"0.5 ms\" Tr=\"1 us\" Tf=\"1 us\" "
                    "Td=\"0\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"10u\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"0.126\" Points=\"2521\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const std::vector<double> t = n.real("time"), in = n.real("in.Vt"), out = n.real("out.Vt");
  ASSERT_EQ(2521u, t.size());
  segments exact{1e-2, {}};
  for (int k = 0; k < 126; k++)
    for (const auto& p : pulse(1, k * 1e-3, k * 1e-3 + 0.501e-3, 1e-6, 1e-6))
      exact.corners.push_back(p);
  for (std::size_t i = 0; i < t.size(); i++)
    ASSERT_NEAR(tevo::rectWave(1, 0.5e-3, 0.5e-3, 1e-6, 1e-6, 0, t[i]), in[i], 1e-12) << t[i];
  EXPECT_EQ(0.125, t[2500]);
  EXPECT_NEAR(0, in[2500], 1e-12);
  EXPECT_NEAR(exact.at(0.125), out[2500], 1e-5);
}

// Runs that advance at their sources' pace go to the end: 20,000 samples 1 ns apart, a square
// wave of 10 ns, run to 4 ms, land on every sample (window after window of 10,000 short steps that
// cover far less than a thousandth of the time left). A step limit that the time cannot resolve
// at the stop time is refused before the run.
TEST(TrCorners, RunsAtTheSourcesPaceEndAndUnreachableEndsAreRefused) {
  const char* samples = "tr_corners_clock.csv";
  FILE* f = std::fopen(samples, "w");
  ASSERT_NE(nullptr, f);
  std::fputs("time,v\n", f);
  for (int i = 0; i < 20000; i++) std::fprintf(f, "%de-9,%d\n", i, (i / 10) % 2);
  std::fclose(f);
  netlist_run n;
  ASSERT_TRUE(n.run("Vfile:VF in gnd File=\"" + std::string(samples) +
                    "\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1p\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"4 ms\" Points=\"1001\"\n"))
      << n.error();
  std::remove(samples);
  EXPECT_EQ(0, n.status()) << n.error();
  EXPECT_EQ(1001u, n.real("out.Vt").size());

  netlist_run refused;
  ASSERT_TRUE(refused.run("Vdc:V1 in gnd U=\"1\"\nR:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
                          ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1 ms\" Points=\"11\" "
                          "MaxStep=\"1e-300\" MinStep=\"0\"\n"))
      << refused.error();
  EXPECT_NE(0, refused.status());
  EXPECT_EQ("ERROR: TR1: cannot run transient analysis: its maximum step h = 1.000e-300 is lost "
            "in the rounding of its Stop time 1.000e-03\n",
            refused.error());
}

// A switch's change is given as the last time before it, where its resistance has not moved: the
// start of a transition (the resistance at the instant already holds the transition's first
// picosecond) and the end of each cycle, where the switch falls back abruptly to its settled
// initial state. A step that ended on the instant would hold a jump and be rejected again and
// again on its way there: a boost converter switching off at the end of every period, over five
// periods, rejected 240 steps of 1,716 that way, and rejects 91 of 1,201.
TEST(TrCorners, SwitchChangesAreLandedOnBeforeTheyStart) {
  netlist_run n;
  ASSERT_TRUE(n.run("Vdc:VIN in gnd U=\"5\"\nL:L1 in sw L=\"10u\"\n"
                    "Switch:S1 sw gnd init=\"off\" time=\"[5u; 5u]\" Ron=\"0.01\" Roff=\"1e6\"\n"
                    "Diode:D1 out sw Is=\"1e-14\" N=\"1\" Cj0=\"10p\" Vj=\"0.7\" M=\"0.5\"\n"
                    "C:C1 out gnd C=\"10u\"\nR:RL out gnd R=\"10\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"50u\" Points=\"51\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  auto* s = dynamic_cast<tevo::tswitch*>(named(n, "S1"));
  ASSERT_NE(nullptr, s);
  // off until 5 us, on over a transition of 50 ns, off again from 10 us
  EXPECT_DOUBLE_EQ(1e6, s->resistance(s->nextCorner(0)));
  // (on is Roff plus the step to Ron, to the rounding of Roff)
  EXPECT_NEAR(0.01, s->resistance(s->nextCorner(7e-6)), 1e-9);
  EXPECT_NEAR(0.01, s->resistance(s->nextCorner(17e-6)), 1e-9);
  auto* tr = dynamic_cast<tevo::trsolver*>(n.net()->findAnalysis("TR1"));
  ASSERT_NE(nullptr, tr);
  EXPECT_LE(tr->getRejections(), 0.1 * tr->getAcceptedSteps());
}

} // namespace
