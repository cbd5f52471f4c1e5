// The digital cells from netlists in DC: the truth table of every combinational cell as one
// table of cases, each case an instance with its inputs on the nodes "one" (1 V unless said
// otherwise) and "zero" (0 V) and its outputs unloaded, against the logic the cell stands for
// written as integer arithmetic; and the levels the cells give at particular input voltages
// (between the levels, beyond them, at the thresholds, under loads), the set and reset levels of
// the flip-flops and the latch among them.
#include <cmath>
#include <functional>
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

// The driven level of a logic value L at the steepness k.
double level(double k, double L) { return 0.5 * (1 + std::tanh(k * (L - 0.5))); }
const double high = level(6, 1), low = level(6, 0);

// ---- truth tables ---------------------------------------------------------------------------

struct truthtable {
  const define_t* def;
  std::vector<int> inputs;   // the terminal of input bit 0, 1, ...
  std::vector<int> outputs;  // the terminal of output bit 0, 1, ...
  std::vector<unsigned> words;
  std::function<unsigned(unsigned)> logic;  // output word of an input word
  double one = 1;                           // volts of a high input
};

std::vector<unsigned> every(int bits) {
  std::vector<unsigned> w;
  for (unsigned x = 0; x < (1u << bits); x++) w.push_back(x);
  return w;
}
std::vector<int> range(int from, int count) {
  std::vector<int> r;
  for (int i = 0; i < count; i++) r.push_back(from + i);
  return r;
}
unsigned bit(unsigned w, int i) { return (w >> i) & 1; }

// EN, then SEL0 ... SEL(B-1), then 2^B data inputs: every select code with the enable low and
// high, each with the chosen input alone high, alone low, and two alternating patterns.
std::vector<unsigned> selections(int B) {
  std::vector<unsigned> w;
  unsigned D = 1u << B, all = (1u << D) - 1;
  for (unsigned sel = 0; sel < D; sel++)
    for (unsigned en = 0; en < 2; en++)
      for (unsigned data : {1u << sel, all & ~(1u << sel), all & 0x5555u, all & 0xaaaau})
        w.push_back(en | sel << 1 | data << (1 + B));
  return w;
}
unsigned selected(unsigned w, int B) {
  unsigned sel = (w >> 1) & ((1u << B) - 1);
  return bit(w, 0) ? 0 : bit(w, 1 + B + (int)sel);
}

// Four groups of K: for each set of groups with every input high, the other groups with one
// input low (a different one in each group).
std::vector<unsigned> groupings(int K) {
  std::vector<unsigned> w{0};
  unsigned group = (1u << K) - 1;
  for (unsigned mask = 0; mask < 16; mask++) {
    unsigned x = 0;
    for (int g = 0; g < 4; g++)
      x |= (bit(mask, g) ? group : group & ~(1u << (g % K))) << (g * K);
    w.push_back(x);
  }
  return w;
}
unsigned anyGroup(unsigned w, int K) {
  unsigned group = (1u << K) - 1;
  for (int g = 0; g < 4; g++)
    if (((w >> (g * K)) & group) == group) return 1;
  return 0;
}

// The outputs of code k of a demultiplexer with E terminals, bit k at terminal E - 1 - k.
std::vector<int> decoded(int E, int outputs) {
  std::vector<int> t;
  for (int k = 0; k < outputs; k++) t.push_back(E - 1 - k);
  return t;
}

unsigned grey(unsigned b) { return b ^ (b >> 1); }
unsigned binary(unsigned g) {
  unsigned b = 0;
  for (; g; g >>= 1) b ^= g;
  return b;
}
// L (A < B), G (A > B), E (A = B) of the W-bit numbers A (low bits) and B (high bits).
unsigned compare(unsigned w, int W) {
  unsigned a = w & ((1u << W) - 1), b = w >> W;
  return (a < b) | (a > b) << 1 | (a == b) << 2;
}

// A0 + 2 A1 + B0 + 2 B1 + CI of the input word A0 A1 B0 B1 CI (bit 0 first).
unsigned twoBitSum(unsigned w) { return (w & 3) + ((w >> 2) & 3) + bit(w, 4); }

std::vector<truthtable> truthtables() {
  return {
      {tevo::mux2to1::definition(), range(0, 4), {4}, every(4),
       [](unsigned w) { return bit(w, 0) ? 0 : bit(w, 1) ? bit(w, 3) : bit(w, 2); }},
      {tevo::mux4to1::definition(), range(0, 7), {7}, every(7),
       [](unsigned w) { return selected(w, 2); }},
      {tevo::mux8to1::definition(), range(0, 12), {12}, selections(3),
       [](unsigned w) { return selected(w, 3); }},
      {tevo::andor4x2::definition(), range(0, 8), {8}, groupings(2),
       [](unsigned w) { return anyGroup(w, 2); }},
      {tevo::andor4x3::definition(), range(0, 12), {12}, groupings(3),
       [](unsigned w) { return anyGroup(w, 3); }},
      {tevo::andor4x4::definition(), range(0, 16), {16}, groupings(4),
       [](unsigned w) { return anyGroup(w, 4); }},
      {tevo::dmux2to4::definition(), range(0, 3), decoded(7, 4), every(3),
       [](unsigned w) { return bit(w, 0) ? 0 : 1u << (w >> 1); }},
      {tevo::dmux3to8::definition(), range(0, 4), decoded(12, 8), every(4),
       [](unsigned w) { return bit(w, 0) ? 0 : 1u << (w >> 1); }},
      {tevo::dmux4to16::definition(), range(0, 5), decoded(21, 16), every(5),
       [](unsigned w) { return bit(w, 0) ? 0 : 1u << (w >> 1); }},
      // the sum on S, the carry on CO
      {tevo::ha1b::definition(), {0, 1}, {3, 2}, every(2),
       [](unsigned w) { return bit(w, 0) + bit(w, 1); }},
      {tevo::fa1b::definition(), {0, 1, 2}, {4, 3}, every(3),
       [](unsigned w) { return bit(w, 0) + bit(w, 1) + bit(w, 2); }},
      // A1 A0 + B1 B0 + CI on CO S1 S0, also with high inputs off 1 V
      {tevo::fa2b::definition(), {0, 1, 2, 3, 4}, {7, 6, 5}, every(5), twoBitSum},
      {tevo::fa2b::definition(), {0, 1, 2, 3, 4}, {7, 6, 5}, every(5), twoBitSum, 0.8},
      {tevo::fa2b::definition(), {0, 1, 2, 3, 4}, {7, 6, 5}, every(5), twoBitSum, 1.2},
      {tevo::fa2b::definition(), {0, 1, 2, 3, 4}, {7, 6, 5}, every(5), twoBitSum, 5},
      {tevo::binarytogrey4bit::definition(), range(0, 4), {7, 6, 5, 4}, every(4), grey},
      {tevo::greytobinary4bit::definition(), range(0, 4), {7, 6, 5, 4}, every(4), binary},
      // the number of the highest request on X Y, V for any request
      {tevo::hpribin4bit::definition(), range(0, 4), {5, 6, 4}, every(4),
       [](unsigned w) {
         unsigned top = 0;
         for (unsigned i = 0; i < 4; i++)
           if (bit(w, (int)i)) top = i;
         return w ? 4 | top : 0;
       }},
      {tevo::comp_1bit::definition(), range(0, 2), {2, 3, 4}, every(2),
       [](unsigned w) { return compare(w, 1); }},
      {tevo::comp_2bit::definition(), range(0, 4), {4, 5, 6}, every(4),
       [](unsigned w) { return compare(w, 2); }},
      {tevo::comp_4bit::definition(), range(0, 8), {8, 9, 10}, every(8),
       [](unsigned w) { return compare(w, 4); }},
  };
}

std::string outputNode(std::size_t c, int t) {
  return "c" + std::to_string(c) + "_" + std::to_string(t);
}

// The cases [first, last) of t as one netlist: an instance per input word.
void expectCases(const truthtable& t, std::size_t first, std::size_t last) {
  std::string text = "Vdc:V1 one gnd U=\"" + number(t.one) + "\"\nVdc:V0 zero gnd U=\"0\"\n";
  for (std::size_t c = first; c < last; c++) {
    std::vector<std::string> nodes;
    for (int n = 0; n < t.def->nodes; n++) nodes.push_back(outputNode(c, n));
    for (std::size_t i = 0; i < t.inputs.size(); i++)
      nodes[t.inputs[i]] = bit(t.words[c], (int)i) ? "one" : "zero";
    text += line(t.def, "X" + std::to_string(c), nodes);
  }
  netlist_run n;
  ASSERT_TRUE(n.run(text + ".DC:DC1\n")) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (std::size_t c = first; c < last; c++) {
    unsigned expected = t.logic(t.words[c]);
    for (std::size_t o = 0; o < t.outputs.size(); o++) {
      std::vector<double> v = n.real(outputNode(c, t.outputs[o]) + ".V");
      ASSERT_EQ(1u, v.size());
      // a logic value above 1 drives further into the high level
      EXPECT_NEAR(bit(expected, (int)o) ? high : low, v[0], 3e-3)
          << "input word " << t.words[c] << ", output bit " << o;
    }
  }
}

TEST(DigitalCells, TruthTables) {
  for (const truthtable& t : truthtables()) {
    SCOPED_TRACE(std::string(t.def->type) + " with high inputs at " + number(t.one) + " V");
    // some hundred unknowns per netlist keep the dense solves short
    std::size_t inner = (std::size_t)(t.def->nodes - (int)t.inputs.size()) +
                        2 * t.outputs.size();
    std::size_t batch = std::max<std::size_t>(1, 400 / inner);
    for (std::size_t first = 0; first < t.words.size(); first += batch)
      expectCases(t, first, std::min(first + batch, t.words.size()));
  }
}

// ---- levels at particular inputs ------------------------------------------------------------

struct expectation {
  std::string name;  // a result vector: "o<terminal>.V" for an output terminal
  double value, tol;
};

struct levelcase {
  const char* what;
  const define_t* def;
  std::vector<prop> given;
  std::vector<double> inputs;  // the voltages of terminals 0, 1, ...
  std::vector<expectation> expected;
  std::string extra = "";  // loads on the outputs "o<terminal>"
};

void expectLevels(const levelcase& c) {
  netlist_run n;
  ASSERT_TRUE(n.run(withInputs(c.def, c.inputs, c.given) + c.extra + ".DC:DC1\n")) << n.error();
  ASSERT_EQ(0, n.status()) << n.error();
  for (const expectation& e : c.expected) {
    std::vector<double> v = n.real(e.name);
    ASSERT_EQ(1u, v.size()) << e.name;
    EXPECT_NEAR(e.value, v[0], e.tol) << e.name;
  }
}

const double exact = 1e-12, close = 1e-9;

std::vector<expectation> outputs(std::vector<int> terminals, double value, double tol = close) {
  std::vector<expectation> e;
  for (int t : terminals) e.push_back({"o" + std::to_string(t) + ".V", value, tol});
  return e;
}
std::vector<expectation> operator+(std::vector<expectation> a, const std::vector<expectation>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<levelcase> flipFlopLevels() {
  const double set = level(6, 1), reset = level(5, 1);
  const define_t* dff = tevo::dff_SR::definition();
  const define_t* tff = tevo::tff_SR::definition();
  const define_t* jk = tevo::jkff_SR::definition();
  const define_t* latch = tevo::gatedDlatch::definition();
  // dff_SR and tff_SR: S, D or T, CLK, R -> QB (4), Q (5); jkff_SR: S, J, CLK, K, R -> QB, Q
  return {
      {"dff_SR set", dff, {}, {0, 0, 0, 1}, outputs({5}, set) + outputs({4}, 0.0070, 5e-5)},
      {"dff_SR set whatever D and CLK", dff, {}, {0, 1, 1, 1},
       outputs({5}, set) + outputs({4}, 0.0070, 5e-5)},
      {"dff_SR reset", dff, {}, {1, 1, 0, 0}, outputs({4}, reset) + outputs({5}, 0.0029, 5e-5)},
      {"dff_SR set and reset", dff, {}, {0, 0, 1, 0}, outputs({5}, set) + outputs({4}, reset)},
      {"tff_SR set", tff, {}, {0, 1, 0, 1}, outputs({5}, set) + outputs({4}, 0.0070, 5e-5)},
      {"tff_SR reset", tff, {}, {1, 1, 1, 0}, outputs({4}, reset) + outputs({5}, 0.0029, 5e-5)},
      {"tff_SR set and reset", tff, {}, {0, 0, 0, 0}, outputs({5}, set) + outputs({4}, reset)},
      {"jkff_SR set", jk, {}, {0, 1, 0, 1, 1}, outputs({6}, set) + outputs({5}, 0.0070, 5e-5)},
      {"jkff_SR reset", jk, {}, {1, 0, 1, 1, 0},
       outputs({5}, reset) + outputs({6}, 0.0029, 5e-5)},
      {"jkff_SR set and reset", jk, {}, {0, 1, 1, 0, 0}, outputs({6}, set) + outputs({5}, reset)},
      // gatedDlatch: D, E -> QB (2), Q (3)
      {"gatedDlatch taking 1", latch, {}, {1, 1},
       outputs({3}, set) + outputs({2}, 0.006859, 5e-6)},
      {"gatedDlatch taking 0", latch, {}, {0, 1},
       outputs({2}, reset) + outputs({3}, 0.002679, 5e-6)},
      {"gatedDlatch between the levels", latch, {}, {0.5, 1},
       outputs({3}, 0.9142, 5e-5) + outputs({2}, 0.6056, 5e-5)},
  };
}

std::vector<levelcase> combinationalLevels() {
  const define_t* mux2 = tevo::mux2to1::definition();
  const define_t* mux4 = tevo::mux4to1::definition();
  const define_t* nto1 = tevo::DLS_nto1::definition();
  const define_t* oneton = tevo::DLS_1ton::definition();
  const define_t* andor2 = tevo::andor4x2::definition();
  const define_t* dmux16 = tevo::dmux4to16::definition();
  const define_t* ha = tevo::ha1b::definition();
  const define_t* fa = tevo::fa1b::definition();
  const define_t* fa2 = tevo::fa2b::definition();
  const define_t* pri = tevo::hpribin4bit::definition();
  const define_t* comp = tevo::comp_1bit::definition();
  const std::string probe = "IProbe:PR o1 l\nR:RL l gnd R=\"100\"\n";
  return {
      // mux2to1: EN, SEL, D0, D1 -> Y (4)
      {"mux2to1 takes D1", mux2, {}, {0, 1, 0, 1}, outputs({4}, 0.997527, 5e-7)},
      {"mux2to1 takes D0", mux2, {}, {0, 1, 1, 0}, outputs({4}, 0.00247262, 5e-9)},
      {"mux2to1 disabled", mux2, {}, {1, 1, 0, 1}, outputs({4}, low)},
      {"mux2to1 at m = 0.5", mux2, {}, {0, 1, 0, 0.5}, outputs({4}, 0.5, exact)},
      {"mux2to1 passes 0.6 unsquared", mux2, {}, {0, 0, 0.6, 0}, outputs({4}, 0.768525, 5e-7)},
      {"mux2to1 at TR 20", mux2, {{"TR", 20}}, {0, 1, 0, 1}, outputs({4}, 1 - 2.06e-9, 1e-11)},
      {"mux2to1 at TR 1", mux2, {{"TR", 1}}, {0, 1, 0, 1}, outputs({4}, 0.731059, 5e-7)},
      // mux4to1: EN, SEL0, SEL1, D0 ... D3 -> Y (7)
      {"mux4to1 weighs each input 0.25", mux4, {}, {0, 0.5, 0.5, 1, 0, 0, 0},
       outputs({7}, 0.0474259, 5e-8)},
      {"mux4to1 with EN at 2 V", mux4, {}, {2, 1, 1, 0, 0, 0, 1}, outputs({7}, 1.523e-8, 5e-12)},
      {"mux4to1 with SEL0 at 2 V", mux4, {}, {0, 2, 0, 1, 0, 0, 0},
       outputs({7}, 1.523e-8, 5e-12)},
      {"mux8to1 weighs each input 0.125", tevo::mux8to1::definition(), {},
       {0, 0.5, 0.5, 0.5, 0, 0, 0, 1, 0, 0, 0, 0}, outputs({12}, 0.0109869, 5e-8)},
      // DLS_nto1: IN -> OUT (1), exact levels
      {"DLS_nto1 just below LEVEL / 2", nto1, {}, {2.4999}, outputs({1}, 0, exact)},
      {"DLS_nto1 at LEVEL / 2", nto1, {}, {2.5}, outputs({1}, 1, exact)},
      {"DLS_nto1 above LEVEL", nto1, {}, {9}, outputs({1}, 1, exact)},
      {"DLS_nto1 below 0", nto1, {}, {-3}, outputs({1}, 0, exact)},
      {"DLS_nto1 at LEVEL 1", nto1, {{"LEVEL", 1}}, {0.5}, outputs({1}, 1, exact)},
      {"DLS_nto1 at LEVEL 1, low", nto1, {{"LEVEL", 1}}, {0.49}, outputs({1}, 0, exact)},
      {"DLS_nto1 into 1 ohm", nto1, {}, {5}, outputs({1}, 0.5, exact), "R:RL o1 gnd R=\"1\"\n"},
      {"DLS_1ton just below 0.5", oneton, {}, {0.4999}, outputs({1}, 0, exact)},
      {"DLS_1ton at 0.5", oneton, {}, {0.5}, outputs({1}, 5, exact)},
      {"DLS_1ton at LEVEL / 2", oneton, {}, {2.5}, outputs({1}, 5, exact)},
      {"DLS_1ton at LEVEL 12", oneton, {{"LEVEL", 12}}, {1}, outputs({1}, 12, exact)},
      {"DLS_1ton into 100 ohms", oneton, {}, {1},
       outputs({1}, 5, exact) + std::vector<expectation>{{"PR.I", 0.05, exact}}, probe},
      // andor4x2: A11, A12, A21, ... -> Y (8)
      {"andor4x2 product 0.49", andor2, {}, {0.7, 0.7, 0, 0, 0, 0, 0, 0}, outputs({8}, low)},
      {"andor4x2 product 0.5041", andor2, {}, {0.71, 0.71, 0, 0, 0, 0, 0, 0},
       outputs({8}, high)},
      {"andor4x2 partial groups add", andor2, {}, {0.6, 0.6, 0.6, 0.6, 0, 0, 0, 0},
       outputs({8}, high)},
      {"andor4x2 sum of exactly 0.5", andor2, {}, {1, 0.5, 0, 0, 0, 0, 0, 0}, outputs({8}, low)},
      {"andor4x2 negative inputs", andor2, {}, {-1, -1, 0, 0, 0, 0, 0, 0}, outputs({8}, high)},
      {"andor4x3 a negative group", tevo::andor4x3::definition(), {},
       {-1, -1, -1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, outputs({12}, low)},
      // dmux4to16: EN, SEL0 ... SEL3 -> Y15 (5) ... Y0 (20)
      {"dmux4to16 half enabled", dmux16, {}, {0.5, 1, 0, 1, 0}, outputs({15}, 0.5, exact)},
      {"dmux4to16 selects at 0.5", dmux16, {}, {0, 0.5, 0.5, 0.5, 0.5},
       outputs(range(5, 16), 0.00522013, 5e-9)},
      {"dmux4to16 SEL0 at 0.5", dmux16, {}, {0, 0.5, 0, 0, 0},
       outputs({20, 19}, 0.5, exact) + outputs(range(5, 14), low)},
      {"dmux4to16 SEL0 at 2 V", dmux16, {}, {0, 2, 0, 0, 0},
       outputs({20}, 1.523e-8, 5e-12) + outputs({19}, 1 - 1.523e-8, 5e-12)},
      {"dmux4to16 at TR 1", dmux16, {{"TR", 1}}, {0, 1, 1, 1, 1},
       outputs({5}, 0.731059, 5e-7) + outputs({6}, 0.268941, 5e-7)},
      {"dmux2to4 selects at 0.5", tevo::dmux2to4::definition(), {}, {0, 0.5, 0.5},
       outputs(range(3, 4), 0.0474259, 5e-8)},
      {"dmux3to8 selects at 0.5", tevo::dmux3to8::definition(), {}, {0, 0.5, 0.5, 0.5},
       outputs(range(4, 8), 0.0109869, 5e-8)},
      // ha1b: A, B -> CO (2), S (3); fa1b: A, B, CI -> CO (3), S (4)
      {"ha1b raw sum 0.5", ha, {}, {0.5, 0.5}, outputs({3}, high) + outputs({2}, low)},
      {"ha1b raw sum and carry 0.5", ha, {}, {0.5, 1}, outputs({2, 3}, high)},
      {"ha1b raw carry 0.5625", ha, {}, {0.75, 0.75}, outputs({2}, high) + outputs({3}, low)},
      {"ha1b at 1.2 V", ha, {}, {1.2, 1.2}, outputs({2}, high) + outputs({3}, low)},
      {"fa1b at 0.5 V", fa, {}, {0.5, 0.5, 0.5}, outputs({3, 4}, high)},
      {"fa1b at 0.7 V", fa, {}, {0.7, 0.7, 0}, outputs({3, 4}, low)},
      {"fa1b at 0.7 V with a carry", fa, {}, {0.7, 0.7, 1}, outputs({3, 4}, high)},
      // fa2b: A0, A1, B0, B1, CI -> CO (5), S1 (6), S0 (7)
      {"fa2b loses a carry of three inputs at 0.79 V", fa2, {}, {0, 0, 0.79, 0.79, 0.79},
       outputs({5, 6, 7}, low)},
      {"fa2b at 0.5 V", fa2, {}, {0.5, 0.5, 0.5, 0.5, 0.5}, outputs({5, 6, 7}, high)},
      {"fa2b A0 alone at 0.5 V", fa2, {}, {0.5, 0, 0, 0, 0},
       outputs({7}, high) + outputs({5, 6}, low)},
      {"fa2b high inputs at 5 V", fa2, {}, {5, 0, 5, 5, 0},
       outputs({5}, high) + outputs({6, 7}, low)},
      // hpribin4bit: I0 ... I3 -> V (4), Y (5), X (6)
      {"hpribin4bit sums two requests at 0.3 V", pri, {}, {0.3, 0.3, 0, 0},
       outputs({4}, 0.7685248, 5e-8) + outputs({5}, level(6, 0.3))},
      {"hpribin4bit with I0 at 0.5 V", pri, {}, {0.5, 0, 0, 0}, outputs({4}, 0.5, exact)},
      {"hpribin4bit with I3 and I2", pri, {}, {0, 0, 1, 1}, outputs({6}, level(6, 2))},
      {"binarytogrey4bit at 0.5 V", tevo::binarytogrey4bit::definition(), {},
       {0.5, 0.5, 0.5, 0.5}, outputs({4, 5, 6, 7}, 0.5, exact)},
      // B1 reads the loaded terminal B2
      {"greytobinary4bit under a load on B2", tevo::greytobinary4bit::definition(), {},
       {0, 0, 1, 0}, outputs({5}, high / 2) + outputs({6}, level(6, high / 2)),
       "R:RL o5 gnd R=\"1\"\n"},
      // comp_1bit: A, B -> L (2), G (3), E (4)
      {"comp_1bit with A at 0.5 V", comp, {}, {0.5, 0}, outputs({3, 4}, 0.5, exact) +
                                                          outputs({2}, low)},
      {"comp_1bit with A at 2 V", comp, {}, {2, 0}, outputs({3}, level(6, 2))},
  };
}

TEST(DigitalCells, LevelsOfFlipFlopsAndLatch) {
  for (const levelcase& c : flipFlopLevels()) {
    SCOPED_TRACE(c.what);
    expectLevels(c);
  }
}

TEST(DigitalCells, LevelsAtParticularInputs) {
  for (const levelcase& c : combinationalLevels()) {
    SCOPED_TRACE(c.what);
    expectLevels(c);
  }
}

} // namespace
} // namespace models_test
