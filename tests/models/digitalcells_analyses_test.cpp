// The digital cells in the analyses beyond DC. Every cell in DC, AC with noise, transient,
// harmonic balance and S-parameters from netlists, an output loaded by 1 kOhm: the level of DC
// in every analysis, only the load's noise at the output, and the output's source resistance
// (1 ohm; none for DLS_1ton) in its reflection. And the pole of the delay network,
// 1 / (1 + j 2 pi f (1 + delayResistance) delayCapacitance), in the small-signal transfer from an
// input biased at the switching point, seen alike by AC, S-parameter and harmonic-balance
// analysis.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/digital/DLS_1ton.h"
#include "models/digital/DLS_nto1.h"
#include "models/digital/andor4x2.h"
#include "models/digital/andor4x3.h"
#include "models/digital/andor4x4.h"
#include "models/digital/binarytogrey4bit.h"
#include "models/digital/comp_1bit.h"
#include "models/digital/comp_2bit.h"
#include "models/digital/comp_4bit.h"
#include "models/digital/dff_SR.h"
#include "models/digital/dmux2to4.h"
#include "models/digital/dmux3to8.h"
#include "models/digital/dmux4to16.h"
#include "models/digital/fa1b.h"
#include "models/digital/fa2b.h"
#include "models/digital/gatedDlatch.h"
#include "models/digital/greytobinary4bit.h"
#include "models/digital/ha1b.h"
#include "models/digital/hpribin4bit.h"
#include "models/digital/jkff_SR.h"
#include "models/digital/mux2to1.h"
#include "models/digital/mux4to1.h"
#include "models/digital/mux8to1.h"
#include "models/digital/tff_SR.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;
using cplx = std::complex<double>;

const double kB = 1.380650524e-23, pi = 3.141592653589793;
const double high = 0.5 * (1 + std::tanh(3.0));

std::vector<double> values(const netlist_run& n, const std::string& name) {
  std::vector<double> v = n.real(name);
  EXPECT_FALSE(v.empty()) << name;
  return v;
}

TEST(DigitalAnalyses, EveryCellInEveryAnalysis) {
  struct row {
    const define_t* def;
    std::vector<double> inputs;
    int output;
    double level, tol;     // unloaded, in DC
    double source = 1;     // ohms behind the output
    std::vector<prop> given = {};
  } rows[] = {
      {tevo::dff_SR::definition(), {0, 0, 0, 1}, 4, 0.0070, 5e-5},
      {tevo::tff_SR::definition(), {0, 0, 0, 1}, 4, 0.0070, 5e-5},
      {tevo::jkff_SR::definition(), {0, 0, 0, 0, 1}, 5, 0.0070, 5e-5},
      {tevo::gatedDlatch::definition(), {1, 1}, 2, 0.006859, 5e-6},
      {tevo::mux2to1::definition(), {0, 1, 0, 1}, 4, high, 1e-9},
      {tevo::mux4to1::definition(), {0, 1, 0, 0, 1, 0, 0}, 7, high, 1e-9},
      {tevo::mux8to1::definition(), {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 12, high, 1e-9},
      {tevo::DLS_nto1::definition(), {5}, 1, 1, 1e-12},
      {tevo::DLS_1ton::definition(), {1}, 1, 4, 1e-12, 0, {{"LEVEL", 4}}},
      {tevo::andor4x2::definition(), {0, 0, 1, 1, 0, 0, 0, 0}, 8, high, 1e-9},
      {tevo::andor4x3::definition(), {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 12, high, 1e-9},
      {tevo::andor4x4::definition(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 16, high,
       1e-9},
      {tevo::dmux2to4::definition(), {0, 1, 1}, 3, high, 1e-9},
      {tevo::dmux3to8::definition(), {0, 1, 0, 1}, 6, high, 1e-9},
      {tevo::dmux4to16::definition(), {0, 1, 1, 1, 1}, 5, high, 1e-9},
      {tevo::ha1b::definition(), {1, 0}, 3, high, 1e-9},
      {tevo::fa1b::definition(), {1, 1, 1}, 4, high, 1e-9},
      {tevo::fa2b::definition(), {1, 1, 1, 1, 1}, 7, high, 1e-9},
      {tevo::binarytogrey4bit::definition(), {1, 0, 0, 0}, 7, high, 1e-9},
      {tevo::greytobinary4bit::definition(), {0, 0, 0, 1}, 7, high, 1e-4},
      {tevo::hpribin4bit::definition(), {1, 0, 0, 0}, 4, high, 1e-9},
      {tevo::comp_1bit::definition(), {1, 0}, 3, high, 1e-9},
      {tevo::comp_2bit::definition(), {0, 0, 1, 0}, 4, high, 1e-9},
      {tevo::comp_4bit::definition(), {0, 0, 0, 0, 0, 0, 0, 0}, 10, high, 1e-9},
  };
  const double RL = 1000;
  for (const row& r : rows) {
    SCOPED_TRACE(r.def->type);
    std::string out = "o" + std::to_string(r.output);
    std::string text = withInputs(r.def, r.inputs, r.given);
    netlist_run n, sp;
    ASSERT_TRUE(n.run(text + "R:RL " + out + " gnd R=\"" + number(RL) + "\"\n" +
                      ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e3; 1e9]\" Noise=\"yes\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"20n\" Points=\"11\"\n"
                      ".HB:HB1 n=\"3\" f=\"100M\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    double divide = RL / (RL + r.source), dc = first(n, out + ".V");
    EXPECT_NEAR(r.level * divide, dc, r.tol);
    for (double v : values(n, out + ".Vt")) EXPECT_NEAR(dc, v, 1e-9);
    tevo::vector* hb = n.find(out + ".Vb");
    ASSERT_NE(nullptr, hb);
    EXPECT_NEAR(dc, hb->get(0).real(), 1e-9);
    for (int k = 1; k < hb->getSize(); k++) EXPECT_NEAR(0.0, std::abs(hb->get(k)), 1e-9);
    // the load's thermal noise across the source resistance beside it
    double noise = std::sqrt(4 * kB * 300 / RL) * RL * r.source / (RL + r.source);
    for (double v : values(n, out + ".vn")) EXPECT_NEAR(noise, v, 1e-6 * noise + 1e-20);

    ASSERT_TRUE(sp.run(text + "Pac:P1 " + out + " gnd Num=\"1\" Z=\"50\" f=\"1G\"\n" +
                       ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\"\n"))
        << sp.error();
    ASSERT_EQ(0, sp.status()) << sp.error();
    tevo::vector* s = sp.find("S[1,1]");
    ASSERT_NE(nullptr, s);
    for (int k = 0; k < s->getSize(); k++)
      EXPECT_NEAR(0.0, std::abs(s->get(k) - (r.source - 50) / (r.source + 50)), 1e-12);
  }
}

// The linearisation an analysis takes from the DC evaluation at node voltages of either level:
// the capacitances of the delay networks, 2 pi f delayCapacitance on the diagonal of each
// delayed node and nowhere else, none with Delay = 0, and no noise.
template <class M> void expectDelayNodes(int delayed) {
  SCOPED_TRACE(M::definition()->type);
  for (double delay : {2e-9, 0.0}) {
    auto m = make<M>({{"Delay", delay}});
    m->initDC();
    for (int i = 0; i < m->getSize(); i++) m->setV(i, (i * 7) % 3 == 1 ? 1.0 : 0.02 * i);
    m->calcDC();
    const double f = 3e8;
    tevo::matrix y = m->calcMatrixY(f), cy = m->calcMatrixCy(f);
    int charged = 0;
    for (int i = 0; i < m->getSize(); i++)
      for (int j = 0; j < m->getSize(); j++) {
        EXPECT_EQ(cplx(0.0), cy(i, j));
        if (y(i, j).imag() == 0.0) continue;
        charged++;
        EXPECT_EQ(i, j);
        EXPECT_NEAR(2 * pi * f * 1.43e-3 * delay, y(i, j).imag(), 1e-15);
      }
    EXPECT_EQ(delay > 0 ? delayed : 0, charged) << "Delay " << delay;
  }
}

TEST(DigitalAnalyses, OnlyTheDelayNodesHoldCharge) {
  expectDelayNodes<tevo::dff_SR>(3);
  expectDelayNodes<tevo::tff_SR>(3);
  expectDelayNodes<tevo::jkff_SR>(3);
  expectDelayNodes<tevo::gatedDlatch>(1);
  expectDelayNodes<tevo::mux2to1>(1);
  expectDelayNodes<tevo::mux4to1>(1);
  expectDelayNodes<tevo::mux8to1>(1);
  expectDelayNodes<tevo::DLS_nto1>(1);
  expectDelayNodes<tevo::DLS_1ton>(1);
  expectDelayNodes<tevo::andor4x2>(1);
  expectDelayNodes<tevo::andor4x3>(1);
  expectDelayNodes<tevo::andor4x4>(1);
  expectDelayNodes<tevo::dmux2to4>(4);
  expectDelayNodes<tevo::dmux3to8>(8);
  expectDelayNodes<tevo::dmux4to16>(16);
  expectDelayNodes<tevo::ha1b>(2);
  expectDelayNodes<tevo::fa1b>(2);
  expectDelayNodes<tevo::fa2b>(3);
  expectDelayNodes<tevo::binarytogrey4bit>(4);
  expectDelayNodes<tevo::greytobinary4bit>(4);
  expectDelayNodes<tevo::hpribin4bit>(3);
  expectDelayNodes<tevo::comp_1bit>(3);
  expectDelayNodes<tevo::comp_2bit>(3);
  expectDelayNodes<tevo::comp_4bit>(3);
}

// The delay pole at the default Delay of 1 ns.
cplx pole(double f) { return 1.0 / cplx(1, 2 * pi * f * 1001 * 1.43e-12); }

// Inputs biased where the logic values of the outputs are 0.5, so that each output moves by
// TR / 2 = 3 times the change of its logic value; the outputs loaded by 1 kOhm.
struct biased {
  const char* what;
  const define_t* def;
  std::vector<double> inputs;
  int driven;                                  // the input that carries the signal
  std::vector<std::pair<int, double>> gains;   // output terminal, d logic value / d input
};

std::vector<biased> biasedCells() {
  return {
      {"mux2to1 through D1", tevo::mux2to1::definition(), {0, 1, 0, 0.5}, 3, {{4, 1}}},
      {"dmux2to4 through SEL0 into Y0 and Y1", tevo::dmux2to4::definition(), {0, 0.5, 0}, 1,
       {{6, -1}, {5, 1}, {4, 0}}},
      {"comp_1bit through A into G and E", tevo::comp_1bit::definition(), {0.5, 0}, 0,
       {{3, 1}, {4, -1}}},
  };
}

// The signal source (on node "ac") in series with the bias of the driven input, and the loads.
std::string biasedNetlist(const biased& b, const std::string& source, bool loaded = true) {
  std::string text = withInputs(b.def, b.inputs);
  std::string in = "i" + std::to_string(b.driven);
  std::string bias = "Vdc:V" + std::to_string(b.driven) + " " + in + " gnd";
  text.replace(text.find(bias), bias.size(), "Vdc:V" + std::to_string(b.driven) + " " + in +
                                                  " ac");
  text += source;
  if (loaded)
    for (const auto& g : b.gains)
      text +=
          "R:R" + std::to_string(g.first) + " o" + std::to_string(g.first) + " gnd R=\"1k\"\n";
  return text;
}

TEST(DigitalAnalyses, DelayPoleInAcAndHarmonicBalance) {
  const double load = 1000.0 / 1001, f0 = 1e8, a = 1e-3;
  for (const biased& b : biasedCells()) {
    SCOPED_TRACE(b.what);
    netlist_run ac, hb;
    ASSERT_TRUE(ac.run(biasedNetlist(b, "Vac:VS ac gnd U=\"1\" f=\"1G\"\n") +
                       ".DC:DC1\n.AC:AC1 Type=\"list\" Values=\"[1e6; 1e8; 1e9]\"\n"))
        << ac.error();
    ASSERT_EQ(0, ac.status()) << ac.error();
    ASSERT_TRUE(hb.run(biasedNetlist(b, "Vac:VS ac gnd U=\"" + number(a) + "\" f=\"" +
                                            number(f0) + "\" Phase=\"90\"\n") +
                       ".HB:HB1 n=\"5\" f=\"" + number(f0) + "\"\n"))
        << hb.error();
    ASSERT_EQ(0, hb.status()) << hb.error();
    const double f[] = {1e6, 1e8, 1e9};
    for (const auto& g : b.gains) {
      std::string out = "o" + std::to_string(g.first);
      tevo::vector* v = ac.find(out + ".v");
      ASSERT_NE(nullptr, v);
      for (int k = 0; k < 3; k++) {
        cplx expected = 3 * g.second * load * pole(f[k]);
        EXPECT_NEAR(0.0, std::abs(v->get(k) - expected), 1e-12) << out << " at " << f[k];
      }
      // the tanh bends a signal of 1 mV by parts in 1e5
      tevo::vector* h = hb.find(out + ".Vb");
      ASSERT_NE(nullptr, h);
      cplx expected = 3 * g.second * load * a * pole(f0);
      EXPECT_NEAR(0.0, std::abs(h->get(1) - expected), 1e-4 * a) << out;
    }
  }
}

// mux2to1 between two ports: the input draws nothing (S11 = 1) and passes no wave back
// (S12 = 0); the output is 1 ohm (S22 = -49/51); S21 = 2 * 3 * 50/51 times the pole, and the
// cell adds no noise.
TEST(DigitalAnalyses, SParametersAndNoiseThroughTheDelayPole) {
  netlist_run n;
  ASSERT_TRUE(n.run(biasedNetlist(biasedCells()[0], "", false) +
                    "Pac:P1 ac gnd Num=\"1\" Z=\"50\" f=\"1G\"\n"
                    "Pac:P2 o4 gnd Num=\"2\" Z=\"50\" f=\"1G\"\n"
                    ".DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e8; 1e9]\" Noise=\"yes\"\n"))
      << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  const double f[] = {1e6, 1e8, 1e9};
  const double reflection = (1 - 50.0) / (1 + 50.0);
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(f[k]);
    EXPECT_NEAR(0.0, std::abs(n.find("S[1,1]")->get(k) - 1.0), 1e-12);
    EXPECT_NEAR(0.0, std::abs(n.find("S[1,2]")->get(k)), 1e-12);
    EXPECT_NEAR(0.0, std::abs(n.find("S[2,2]")->get(k) - reflection), 1e-12);
    cplx s21 = n.find("S[2,1]")->get(k);
    EXPECT_NEAR(0.0, std::abs(s21 - 6 * (50.0 / 51) * pole(f[k])), 1e-9);
    EXPECT_NEAR(1.0, n.real("F")[k], 1e-9);
  }
}

} // namespace
} // namespace models_test
