// Subcircuit expansion: names of copies and nodes, global nodes, instance environments and
// parameters, and the bounds that keep the checker off deep recursion.
#include <cstdio>
#include <string>
#include <vector>

#include "netcheck_support.h"
#include "equations/checker.h"
#include "equations/equation.h"

namespace {

using netcheck_test::checked;
using netcheck_test::NetcheckTest;

// "instance(node node ...)" for every line of the top-level list, in list order.
std::string lines_of(const definition_t* d) {
  std::string out;
  for (; d; d = d->next) {
    out += std::string(d->instance) + "(";
    for (node_t* n = d->nodes; n; n = n->next) out += std::string(n->node) + (n->next ? " " : "");
    out += ")" + std::string(d->next ? " " : "");
  }
  return out;
}

const tevo::environment* child(const tevo::environment* e, const std::string& name) {
  for (const tevo::environment* c : e->getChildren())
    if (c->getName() == name) return c;
  return nullptr;
}

const char* const nested =
    ".Def:A p q\nR:R1 p n R=\"1\"\nSub:Y1 n q Type=\"B\"\n.Def:End\n"
    ".Def:B u v\nR:R2 u m R=\"1\"\nR:R3 m v R=\"1\"\n.Def:End\n"
    "Sub:X1 in out Type=\"A\"\nR:RL out gnd R=\"50\"\n.DC:DC1\n";

TEST_F(NetcheckTest, ExpansionNamesCopiesNodesAndEnvironments) {
  checked c = check(nested);
  ASSERT_EQ(c.result, 0) << c.error;
  EXPECT_EQ(lines_of(definition_root),
            "B.X1.Y1.R3(B.X1.Y1.m out) B.X1.Y1.R2(A.X1.n B.X1.Y1.m) A.X1.R1(in A.X1.n) "
            "RL(out gnd) DC1()");
  for (const definition_t* d = definition_root; d->subcircuit; d = d->next) {
    EXPECT_EQ(d->copy, 1);
    EXPECT_EQ(d->line, 0);
    ASSERT_NE(d->define, nullptr);
  }
  EXPECT_STREQ(definition_root->subcircuit, "B");
  const tevo::environment* a = child(env, "A.X1");
  ASSERT_NE(a, nullptr);
  const tevo::environment* b = child(a, "B.X1.Y1");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(definition_root->env, b);
  EXPECT_EQ(definition_root->next->next->env, a);
  EXPECT_EQ(definition_root->next->next->next->env, env);
}

TEST_F(NetcheckTest, GlobalNodesAndPortsNamedGnd) {
  checked c = check(".Def:S gnd x\nR:R1 gnd i R=\"1\"\nR:R2 i vdd! R=\"1\"\n"
                    "R:R3 x gnd R=\"1\"\n.Def:End\n"
                    "Sub:X1 a b Type=\"S\"\nSub:X2 c d Type=\"S\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  // the port gnd is translated; in every instance vdd! stays global
  EXPECT_EQ(lines_of(definition_root),
            "S.X2.R3(d c) S.X2.R2(S.X2.i vdd!) S.X2.R1(c S.X2.i) "
            "S.X1.R3(b a) S.X1.R2(S.X1.i vdd!) S.X1.R1(a S.X1.i) DC1()");
  // an internal node gnd keeps its name
  c = check(".Def:T x\nR:R1 x gnd R=\"1\"\n.Def:End\nSub:X1 a Type=\"T\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  EXPECT_EQ(lines_of(definition_root), "T.X1.R1(a gnd) DC1()");
  // two instances: two sets of copies sharing the body's properties, two environments
  c = check(".Def:T x\nR:R1 x gnd R=\"1\"\n.Def:End\nSub:X1 a Type=\"T\"\nSub:X2 b Type=\"T\"\n"
            ".DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  EXPECT_EQ(definition_root->pairs, definition_root->next->pairs);
  EXPECT_NE(child(env, "T.X1"), nullptr);
  EXPECT_NE(child(env, "T.X2"), nullptr);
}

TEST_F(NetcheckTest, InstanceParametersReachTheInstanceEnvironment) {
  checked c = check("Eqn:E1 g=\"3\"\n.Def:S a p=\"1\" r=\"2\" s=\"[]\"\nR:R1 a gnd R=\"p\"\n.Def:End\n"
                    "Sub:X1 n Type=\"S\" p=\"5 k\" s=\"g\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  const tevo::environment* x = child(env, "S.X1");
  ASSERT_NE(x, nullptr);
  EXPECT_DOUBLE_EQ(x->getDoubleConstant("p"), 5000.0);
  EXPECT_DOUBLE_EQ(x->getDoubleConstant("r"), 2.0);  // the default, from the definition
  EXPECT_STREQ(x->getDoubleReference("s"), "g");
}

TEST_F(NetcheckTest, CyclicUseStopsExpansionAndNonlinearCount) {
  checked c = check(".Def:A n\nDiode:D1 n gnd Is=\"1e-15\"\nSub:Y1 n Type=\"A\"\n.Def:End\n"
                    "Sub:X1 n Type=\"A\"\n.AC:AC1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error.find("a .DC action is required"), std::string::npos) << c.error;
  EXPECT_STREQ(definition_root->type, "Sub");  // not expanded
}

TEST_F(NetcheckTest, SharedSubcircuitsAreNoCycle) {
  // A uses B and C, both use D: D is reached twice without a cycle
  checked c = check(".Def:D n\nR:R1 n gnd R=\"1\"\n.Def:End\n"
                    ".Def:B n\nSub:Y n Type=\"D\"\n.Def:End\n.Def:C n\nSub:Y n Type=\"D\"\n.Def:End\n"
                    ".Def:A n\nSub:Y1 n Type=\"B\"\nSub:Y2 n Type=\"C\"\n.Def:End\n"
                    "Sub:X1 n Type=\"A\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  EXPECT_EQ(lines_of(definition_root), "D.X1.Y2.Y.R1(n gnd) D.X1.Y1.Y.R1(n gnd) DC1()");
}

std::string nested_subcircuits(int levels) {
  std::string text;
  for (int i = 0; i < levels; i++) {
    text += ".Def:s" + std::to_string(i) + " a\n";
    if (i + 1 < levels) text += "Sub:Y a Type=\"s" + std::to_string(i + 1) + "\"\n";
    text += ".Def:End\n";
  }
  return text + "Sub:X1 n Type=\"s0\"\nR:R1 n gnd R=\"1\"\n.DC:DC1\n";
}

TEST_F(NetcheckTest, DepthLimitsAreInclusive) {
  checked c = check(nested_subcircuits(1000));
  EXPECT_EQ(c.result, 0) << c.error.substr(0, 300);
  c = check("Eqn:E1 y=\"" + std::string(998, '-') + "1\"\nR:R1 a gnd R=\"y\"\n.DC:DC1\n");
  EXPECT_EQ(c.result, 0) << c.error.substr(0, 300);
  c = check("Eqn:E1 y=\"" + std::string(100000, '-') + "1\"\nR:R1 a gnd R=\"1\"\n.DC:DC1\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, "line 1: checker error, equation `y' nested too deeply\n");
}

// n terms joined by op, term(i) for i = 1 ... n.
std::string joined(int n, const std::string& op, std::string (*term)(int)) {
  std::string text = term(1);
  for (int i = 2; i <= n; i++) text += op + term(i);
  return text;
}

std::string number(int i) { return std::to_string(i); }
std::string named(int i) { return "a" + std::to_string(i); }
std::string halving(int i) { return i % 2 ? "2" : "0.5"; }
std::string quoted(int i) { return "'x" + std::to_string(i) + "'"; }
std::string unit(int) { return "1"; }
std::string big_first(int i) { return i == 1 ? "1e16" : "1"; }
std::string slope(int i) { return std::to_string(i) + "*x"; }
std::string signed_square(int i) { return (i % 2 ? "+" : "-") + number(i) + "*" + number(i); }

std::string definitions(int n) {
  std::string text = "Eqn:A";
  for (int i = 1; i <= n; i++) text += " " + named(i) + "=\"" + number(i) + "\"";
  return text + "\n";
}

std::string wrapped(const std::string& inner, int levels, const std::string& open) {
  std::string text;
  for (int i = 0; i < levels; i++) text += open;
  return text + inner + std::string(levels, ')');
}

std::string right_nested(int n) {
  std::string text = number(n);
  for (int i = n - 1; i >= 1; i--) text = number(i) + "+(" + text + ")";
  return text;
}

// A chain of "+" or "*" that the walkers could not take is regrouped, its operands in their
// order: its value is the chain's, exactly where the partial sums are. Whatever is still nested
// too deeply once the chains are regrouped (nested negations or applications around a chain, a
// chain of "-") is refused as before.
TEST_F(NetcheckTest, LongChainsOfPlusAndTimesAreTaken) {
  struct Case {
    const char* what;
    std::string lines, y;
    double value;
    std::string text;  // the value of a text, where not empty
  };
  std::string texts;
  for (int i = 1; i <= 1200; i++) texts += "x" + number(i);
  const Case taken[] = {
      {"1001 names", definitions(1001), joined(1001, "+", named), 1001.0 * 1002 / 2, ""},
      {"10000 names", definitions(10000), joined(10000, "+", named), 10000.0 * 10001 / 2, ""},
      {"100000 numbers", "", joined(100000, "+", number), 100000.0 * 100001 / 2, ""},
      {"before an operand", "", joined(3000, "+", number) + "-7", 3000.0 * 3001 / 2 - 7, ""},
      {"a product", "", joined(3001, "*", halving), 2.0, ""},
      {"products and signs", "", joined(2000, "+", signed_square), -2000.0 * 2001 / 2, ""},
      {"a derivative", "Eqn:X x=\"3\"\n", "ddx(" + joined(2000, "+", slope) + ", x)",
       2000.0 * 2001 / 2, ""},
      {"texts", "", joined(1200, "+", quoted), 0, texts},
      {"nested to the right", "", right_nested(2000), 2000.0 * 2001 / 2, ""},
      {"below 980 negations", "", wrapped(joined(5000, "+", number), 980, "-("),
       5000.0 * 5001 / 2, ""},
      // within the limit as written, so summed from the left: 1e16 + 1 rounds to 1e16
      {"999 terms", "", joined(999, "+", big_first), 1e16, ""},
  };
  for (const Case& k : taken) {
    SCOPED_TRACE(k.what);
    checked c = check(k.lines + "Eqn:E1 y=\"" + k.y + "\"\nR:R1 a gnd R=\"1\"\n.DC:DC1\n");
    EXPECT_EQ(c.result, 0) << c.error.substr(0, 300);
    if (c.result != 0) continue;
    env->equationSolver();
    tevo::eqn::constant* r = env->getChecker()->findEquation("y")->getResult();
    if (k.text.empty()) {
      ASSERT_TRUE(r && r->valueType == tevo::eqn::TAG_DOUBLE);
      EXPECT_EQ(r->value.d, k.value);
    } else {
      ASSERT_TRUE(r && r->valueType == tevo::eqn::TAG_STRING);
      EXPECT_EQ(std::string(r->value.s), k.text);
    }
  }
  const std::string refused[] = {
      wrapped(joined(5000, "+", number), 990, "-("),
      wrapped(joined(5000, "+", number), 1000, "abs("),
      joined(2000, "-", unit),
  };
  for (const std::string& y : refused) {
    SCOPED_TRACE(y.substr(0, 20));
    checked c = check("Eqn:E1 y=\"" + y + "\"\nR:R1 a gnd R=\"1\"\n.DC:DC1\n");
    EXPECT_EQ(c.result, -1);
    EXPECT_EQ(c.error, "line 1: checker error, equation `y' nested too deeply\n");
  }
}

// A chain too deep, or one ending in a cycle, is one fault however many of its bodies hold an
// instance of the rest of it: one message each.
TEST_F(NetcheckTest, EachOffendingChainGivesOneMessage) {
  checked c = check(nested_subcircuits(3000));
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, "checker error, subcircuit `s1000' nested deeper than 1000 levels in `X1'\n");

  // s0 ... s2999, the last one holding an instance of s2998: every body reaches the cycle
  std::string cyclic = nested_subcircuits(3000);
  cyclic.insert(cyclic.find("\n", cyclic.find(".Def:s2999 a")) + 1, "Sub:Y a Type=\"s2998\"\n");
  c = check(cyclic);
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, "checker error, cyclic definition of `s2998:X1' detected, involves: s2998 "
                     "s2999\n");
}

TEST_F(NetcheckTest, ValuesAreScaledAndIdentifiersClassified) {
  checked c = check("Eqn:E1 x=\"1\"\nSUBST:S1 er=\"1\" h=\"3 mm\"\n"
                    "Strip:M1 a gnd Subst=\"S1\" W=\"2 GHz\" Model=\"Fancy\"\n"
                    "R:R1 a gnd R=\"Temp\" Temp=\"x\" Tc1=\"10 dBm\"\n.DC:DC1 Temps=\"[1 k;2;3]\"\n");
  ASSERT_EQ(c.result, 0) << c.error;
  std::vector<const definition_t*> lines;
  for (const definition_t* d = definition_root; d; d = d->next) lines.push_back(d);
  ASSERT_EQ(lines.size(), 4u);
  const value_t* h = lines[0]->pairs->next->value;
  EXPECT_NEAR(h->value, 0.003, 1e-15);
  EXPECT_STREQ(h->unit, "m");
  EXPECT_EQ(h->scale, nullptr);
  const pair_t* m = lines[1]->pairs;
  EXPECT_EQ(m->value->subst, 1);
  EXPECT_NEAR(m->next->value->value, 2e9, 2e9 * 1e-12);
  EXPECT_STREQ(m->next->value->unit, "Hz");
  EXPECT_EQ(m->next->next->value->listed, 1);
  const pair_t* r = lines[2]->pairs;
  EXPECT_STREQ(r->value->ident, "R1.Temp.ref");  // a reference to the line's own property
  EXPECT_EQ(r->value->var, 1);
  EXPECT_EQ(r->next->value->var, 1);
  EXPECT_NEAR(r->next->next->value->value, 0.01, 1e-14);
  const value_t* temps = lines[3]->pairs->value;
  EXPECT_EQ(temps->var, 4);
  EXPECT_DOUBLE_EQ(temps->value, 1000.0);
  EXPECT_DOUBLE_EQ(temps->next->value, 2.0);
}

// Lines that share their values (the parser keeps equal tails once) are checked each: a value is
// scaled once, and each line's range error names that line.
TEST_F(NetcheckTest, SharedValuesAreScaledOnceAndCheckedPerLine) {
  checked c = check("R:R1 a gnd R=\"1 k\" Tc1=\"10 dBm\"\nR:R2 b gnd R=\"1 k\" Tc1=\"10 dBm\"\n"
                    ".DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  const definition_t* r1 = definition_root;
  const definition_t* r2 = r1->next;
  ASSERT_EQ(r1->pairs, r2->pairs);
  for (const definition_t* d : {r1, r2}) {
    EXPECT_DOUBLE_EQ(d->pairs->value->value, 1000.0) << d->instance;
    EXPECT_NEAR(d->pairs->next->value->value, 0.01, 1e-14) << d->instance;
  }
  // lines that hold one tail each give their own messages, in a body as at the top
  const char* bad_tails[] = {
      "R:R1 a gnd R=\"1\" Temp=\"-300\"\nR:R2 b gnd R=\"2\" Temp=\"-300\"\n",
      "R:R1 a gnd R=\"1\" Temp=\"-300\"\nR:R2 b gnd R=\"1\" Temp=\"-300\"\n",
      "R:R1 a gnd Temp=\"1\"\nR:R2 b gnd Temp=\"1\"\n",
      ".Def:S a\nR:R1 a gnd R=\"1\" Temp=\"-300\"\n.Def:End\nR:R2 b gnd R=\"1\" Temp=\"-300\"\n"};
  for (const char* text : bad_tails) {
    c = check(text);
    EXPECT_NE(c.result, 0) << text;
    EXPECT_NE(c.error.find("R:R1'"), std::string::npos) << text << c.error;
    EXPECT_NE(c.error.find("R:R2'"), std::string::npos) << text << c.error;
  }
}

TEST_F(NetcheckTest, ListingAndStatus) {
  expectListing(".Def:S a\nR:R2 a gnd R=\"[]\"\n.Def:End\n"
                "R:R1 a gnd R=\"1 kOhm\"\nR:R3 a gnd R=\"2 Ohm\" Tc1=\"x\"\n"
                "Vdc:V1 a gnd U=\"1\"\n.DC:DC1 Temps=\"[1;2.5]\"\nEqn:E1 x=\"1\"\n",
                "subcircuit root\n"
                "  R:R1 a gnd R=\"1000Ohm\"\n"
                "  R:R3 a gnd R=\"2Ohm\" Tc1=\"x\"\n"
                "  Vdc:V1 a gnd U=\"1\"\n"
                "  DC:DC1 Temps=\"[1;2.5]\"\n"
                "subcircuit S\n"
                "  R:R2 a gnd R=\"[]\"\n");
}

// Lines that hold one shared tail of pairs behind pairs of their own, the whole tail, or only its
// last part: each lists its own pairs and then exactly its tail.
TEST_F(NetcheckTest, ListingOfSharedTails) {
  expectListing("R:R1 a gnd Tc1=\"x\" R=\"2 k\" Temp=\"3\"\nR:R2 b gnd Tc1=\"y\" R=\"2 k\" Temp=\"3\"\n"
                "R:R3 a gnd R=\"2 k\" Temp=\"3\"\nR:R4 a gnd R=\"5\" Temp=\"3\"\n"
                "R:R5 a gnd Temp=\"3\" R=\"5\"\nR:R6 b gnd R=\"5\"\nR:R7 a gnd Tc1=\"x\" R=\"5\"\n"
                "Eqn:E1 x=\"1\" y=\"2\"\n.DC:DC1\n",
                "subcircuit root\n"
                "  R:R1 a gnd Tc1=\"x\" R=\"2000\" Temp=\"3\"\n"
                "  R:R2 b gnd Tc1=\"y\" R=\"2000\" Temp=\"3\"\n"
                "  R:R3 a gnd R=\"2000\" Temp=\"3\"\n"
                "  R:R4 a gnd R=\"5\" Temp=\"3\"\n"
                "  R:R5 a gnd Temp=\"3\" R=\"5\"\n"
                "  R:R6 b gnd R=\"5\"\n"
                "  R:R7 a gnd Tc1=\"x\" R=\"5\"\n"
                "  DC:DC1\n");
}

// A listing longer than the blocks it is written in, with more distinct numbers than the
// listing keeps texts of, some of them alternating line by line: every line in order, each
// number as "%g" gives it.
TEST_F(NetcheckTest, LongListingKeepsEveryLineAndNumber) {
  std::string text = ".Def:S a\nR:R0 a gnd R=\"2\"\n.Def:End\n";
  std::string expected = "subcircuit root\n";
  char number[64];
  for (int i = 0; i < 4000; i++) {
    double v = (i % 3 == 0) ? 1000.0 : (i % 2 ? -1.0 : 1.0) * (1 + i % 251) * 1.37e-3;
    if (i % 7 == 0) v = i * 0.5e12;
    std::snprintf(number, sizeof(number), "%.17g", v);
    std::string name = "R" + std::to_string(i + 1);
    text += "R:" + name + " a gnd R=\"" + number + "\"\n";
    std::snprintf(number, sizeof(number), "%g", v);
    expected += "  R:" + name + " a gnd R=\"" + number + "\"\n";
  }
  text += ".DC:DC1 Temps=\"[1;2.5;1e-300]\"\n";
  expected += "  DC:DC1 Temps=\"[1;2.5;1e-300]\"\n"
              "subcircuit S\n"
              "  R:R0 a gnd R=\"2\"\n";
  ASSERT_GT(expected.size(), 100000u);
  expectListing(text, expected);
}

TEST_F(NetcheckTest, StatusCountsInstancesInRegistryOrder) {
  checked c = check("R:R1 a gnd R=\"1\"\nR:R2 a gnd R=\"1\"\nVdc:V1 a gnd U=\"1\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  std::string expected = "netlist content\n";
  for (tevo::hashiterator it(tevo::module::modules); *it; ++it) {
    std::string type = *it;
    if (type == "R") expected += "      2 R instances\n";
    if (type == "Vdc") expected += "      1 Vdc instances\n";
    if (type == "DC") expected += "      1 DC instances\n";
  }
  tevo_test::log_capture capture;
  netlist_status();
  EXPECT_EQ(capture.status(), expected);
}

TEST_F(NetcheckTest, RecordHelpers) {
  checked c = check("R:R1 a b c R=\"1\"\nR:R2 a gnd R=\"1\"\n.DC:DC1\n");
  definition_t* first = definition_root;
  definition_t* second = first->next;
  first->nodes = netlist_reverse_nodes(first->nodes);
  EXPECT_STREQ(first->nodes->node, "c");
  EXPECT_STREQ(first->nodes->next->next->node, "a");
  EXPECT_EQ(netlist_reverse_nodes(nullptr), nullptr);
  definition_t stranger{};
  EXPECT_EQ(netlist_unchain_definition(definition_root, &stranger), first);
  definition_root = netlist_unchain_definition(definition_root, first);
  EXPECT_EQ(definition_root, second);
  netlist_destroy();
  EXPECT_EQ(definition_root, nullptr);
  EXPECT_EQ(subcircuit_root, nullptr);
}

} // namespace
