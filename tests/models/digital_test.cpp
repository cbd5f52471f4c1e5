// The logic level sources and the bit-pattern sources from netlists: their levels, loaded and
// unloaded, in DC, AC, S-parameter, transient and harmonic-balance analysis; every pattern of
// each bit-pattern source as one table; a Number without a pattern fails the analysis. And the
// frame's stages on a model without charges (pad4bit): unit admittance, S = -49/51, no noise, a
// transient that adds nothing, harmonic-balance products equal to the voltages.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/vector.h"
#include "models/digital/logic_0.h"
#include "models/digital/logic_1.h"
#include "models/digital/pad2bit.h"
#include "models/digital/pad3bit.h"
#include "models/digital/pad4bit.h"
#include "models_support.h"
#include "netlist_run.h"

namespace models_test {
namespace {

using tevo_test::netlist_run;

const std::string analyses =
    ".DC:DC1\n.TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"5\"\n.HB:HB1 n=\"3\" "
    "f=\"1k\"\n";
// 1 A into node at 10 Hz and 1 GHz.
std::string acInto(const std::string& node) {
  return "Iac:I1 " + node + " gnd I=\"1\" f=\"1k\"\n.DC:DC1\n.AC:AC1 Type=\"list\" "
         "Values=\"[10; 1e9]\"\n";
}

// V(out) = LEVEL R / (R + 1) under a load R (none: LEVEL); 1 A of AC into the output sees the
// source's 1 ohm in parallel with the load.
TEST(LogicLevels, HoldTheirLevelBehindOneOhm) {
  struct row {
    const char* what;
    const define_t* def;
    std::vector<prop> given;
    double level, load;  // load 0: none
  } rows[] = {
      {"logic_0", tevo::logic_0::definition(), {}, 0, 0},
      {"logic_1", tevo::logic_1::definition(), {}, 1, 0},
      {"logic_1 at another Temp", tevo::logic_1::definition(), {{"Temp", -40}}, 1, 0},
      {"logic_1 into 3 ohms", tevo::logic_1::definition(), {}, 1, 3},
      {"logic_0 at 7 V into 3 ohms", tevo::logic_0::definition(), {{"LEVEL", 7}}, 7, 3},
      {"logic_1 at -2.5 V", tevo::logic_1::definition(), {{"LEVEL", -2.5}}, -2.5, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string load = r.load > 0 ? "R:RL out gnd R=\"" + number(r.load) + "\"\n" : "";
    netlist_run n, ac;
    ASSERT_TRUE(n.run(line(r.def, "S1", {"out"}, r.given) + load + analyses)) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    ASSERT_TRUE(ac.run(line(r.def, "S1", {"out"}, r.given) + load + acInto("out"))) << ac.error();
    ASSERT_EQ(0, ac.status()) << ac.error();
    double divide = r.load > 0 ? r.load / (r.load + 1) : 1;
    EXPECT_NEAR(r.level * divide, n.real("out.V")[0], 1e-12);
    std::vector<double> tr = n.real("out.Vt");
    ASSERT_EQ(5u, tr.size());
    for (double v : tr) EXPECT_NEAR(r.level * divide, v, 1e-12);
    tevo::vector* v = ac.find("out.v");
    ASSERT_NE(nullptr, v);
    for (int k = 0; k < 2; k++) {
      EXPECT_NEAR(divide, v->get(k).real(), 1e-12);
      EXPECT_EQ(0.0, v->get(k).imag());
    }
    // harmonic balance solves its linear part at the end, which an output without a load lacks
    if (r.load == 0) continue;
    tevo::vector* hb = n.find("out.Vb");
    ASSERT_NE(nullptr, hb);
    EXPECT_NEAR(r.level * divide, hb->get(0).real(), 1e-9);
  }
}

// Every pattern, terminal 0 first (most significant bit). One netlist per cell with an instance
// per Number.
TEST(BitPatterns, EveryNumberOfEveryCell) {
  struct cell {
    const define_t* def;
    std::vector<const char*> patterns;  // by Number
  } cells[] = {
      {tevo::pad2bit::definition(), {"00", "01", "10", "11"}},
      {tevo::pad3bit::definition(), {"000", "001", "010", "011", "100", "101", "110", "111"}},
      {tevo::pad4bit::definition(),
       {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111", "1000", "1001", "1010",
        "1011", "1100", "1101", "1110", "1111"}},
  };
  for (const cell& c : cells) {
    SCOPED_TRACE(c.def->type);
    std::string text;
    auto node = [](std::size_t number, int t) {
      return "p" + std::to_string(number) + "_" + std::to_string(t);
    };
    for (std::size_t number = 0; number < c.patterns.size(); number++) {
      std::vector<std::string> nodes;
      for (int t = 0; t < c.def->nodes; t++) nodes.push_back(node(number, t));
      text += line(c.def, "P" + std::to_string(number), nodes, {{"Number", (double)number}});
    }
    netlist_run n;
    ASSERT_TRUE(n.run(text + ".DC:DC1\n")) << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    for (std::size_t number = 0; number < c.patterns.size(); number++)
      for (int t = 0; t < c.def->nodes; t++)
        EXPECT_EQ(c.patterns[number][t] == '1' ? 1.0 : 0.0, n.real(node(number, t) + ".V")[0])
            << "Number " << number << ", terminal " << t;
  }
}

// 1 ohm loads halve the ones and leave the zeros; the analyses beyond DC keep the levels.
TEST(BitPatterns, LoadedTerminalsInEveryAnalysis) {
  std::string text = line(tevo::pad4bit::definition(), "P1", {"q3", "q2", "q1", "q0"},
                          {{"Number", 9}, {"Temp", 80}});
  for (const char* q : {"q3", "q2", "q1", "q0"})
    text += std::string("R:R") + q + " " + q + " gnd R=\"1\"\n";
  netlist_run n, ac;
  ASSERT_TRUE(n.run(text + analyses)) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  ASSERT_TRUE(ac.run(text + acInto("q2"))) << ac.error();
  ASSERT_EQ(0, ac.status()) << ac.error();
  const double level[] = {0.5, 0, 0, 0.5};
  const char* names[] = {"q3", "q2", "q1", "q0"};
  for (int t = 0; t < 4; t++) {
    SCOPED_TRACE(names[t]);
    EXPECT_NEAR(level[t], n.real(std::string(names[t]) + ".V")[0], 1e-12);
    for (double v : n.real(std::string(names[t]) + ".Vt")) EXPECT_NEAR(level[t], v, 1e-12);
    EXPECT_NEAR(level[t], n.find(std::string(names[t]) + ".Vb")->get(0).real(), 1e-9);
    // 1 ohm source beside 1 ohm load: 0.5 V per ampere at q2, nothing elsewhere
    EXPECT_NEAR(t == 1 ? 0.5 : 0.0, ac.real(std::string(names[t]) + ".v")[1], 1e-12);
  }
}

// A port of 50 ohms on each terminal sees 1 ohm: S11 = (1 - 50) / (1 + 50).
TEST(BitPatterns, SParameters) {
  std::string text = line(tevo::pad2bit::definition(), "P1", {"a", "b"}, {{"Number", 2}}) +
                     "Pac:P1 a gnd Num=\"1\" Z=\"50\" f=\"1G\"\nPac:P2 b gnd Num=\"2\" Z=\"50\" "
                     "f=\"1G\"\n.DC:DC1\n.SP:SP1 Type=\"list\" Values=\"[1e6; 1e9]\"\n";
  netlist_run n;
  ASSERT_TRUE(n.run(text)) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (int k = 0; k < 2; k++) {
    EXPECT_NEAR(-49.0 / 51, n.find("S[1,1]")->get(k).real(), 1e-12);
    EXPECT_NEAR(-49.0 / 51, n.find("S[2,2]")->get(k).real(), 1e-12);
    EXPECT_NEAR(0.0, std::abs(n.find("S[1,2]")->get(k)), 1e-12);
  }
}

TEST(BitPatterns, NumberWithoutAPatternFailsTheAnalysis) {
  struct row {
    const define_t* def;
    int number;
    const char* message;
  } rows[] = {
      {tevo::pad2bit::definition(), 5,
       "ERROR: pad2bit `P1': Number = 5 selects no pattern of 2 bits\n"},
      {tevo::pad3bit::definition(), 8,
       "ERROR: pad3bit `P1': Number = 8 selects no pattern of 3 bits\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.def->type);
    std::vector<std::string> nodes;
    for (int t = 0; t < r.def->nodes; t++) nodes.push_back("q" + std::to_string(t));
    netlist_run n;
    ASSERT_TRUE(expectFailure(n,
                              line(r.def, "P1", nodes, {{"Number", (double)r.number}}) +
                                  ".DC:DC1\n" +
                                  ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1u\" Points=\"5\"\n",
                              {r.message, "ERROR: DC1: DC analysis failed", "ERROR: TR1:"}));
    EXPECT_EQ(nullptr, n.find("q0.V"));
  }
}

// The stages of a model without charges or noise, read directly.
TEST(BitPatterns, StagesWithoutChargesOrNoise) {
  auto p = make<tevo::pad4bit>({{"Number", 6}});
  p->initTR();
  p->initStates();
  const double v[] = {0.3, -0.2, 1.4, 0.9};
  for (int i = 0; i < 4; i++) p->setV(i, v[i]);
  p->calcDC();
  std::vector<std::complex<double>> I, Y;
  for (int i = 0; i < 4; i++) {
    I.push_back(p->getI(i));
    for (int j = 0; j < 4; j++) Y.push_back(p->getY(i, j));
  }
  const double bits[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(bits[i], I[i].real(), 1e-15) << i;  // L - V + V: the companion of 1 S
    for (int j = 0; j < 4; j++) EXPECT_EQ(i == j ? 1.0 : 0.0, Y[i * 4 + j].real());
  }
  p->calcTR(1e-9);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(I[i], p->getI(i));
    for (int j = 0; j < 4; j++) EXPECT_EQ(Y[i * 4 + j], p->getY(i, j));
  }
  tevo::matrix y = p->calcMatrixY(1e9), cy = p->calcMatrixCy(1e9);
  p->initSP();
  p->calcSP(1e9);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(std::complex<double>(i == j ? 1.0 : 0.0), y(i, j));
      EXPECT_EQ(std::complex<double>(0.0), cy(i, j));
      EXPECT_NEAR(i == j ? -49.0 / 51 : 0.0, p->getS(i, j).real(), 1e-15);
    }
  EXPECT_EQ(1e9, p->evalFrequency);
  p->initHB(0);
  for (int i = 0; i < 4; i++) p->setV(i, v[i]);
  p->calcHB(0);
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(bits[i] - v[i], p->getI(i).real(), 1e-15) << i;
    EXPECT_EQ(v[i], p->getGV(i).real()) << i;
    EXPECT_EQ(0.0, p->getQ(i).real());
    EXPECT_EQ(0.0, p->getCV(i).real());
    for (int j = 0; j < 4; j++) EXPECT_EQ(0.0, p->getQV(i, j).real());
  }
}

} // namespace
} // namespace models_test
