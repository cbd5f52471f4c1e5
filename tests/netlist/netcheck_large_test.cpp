// Large generated netlists through the checker: every line keeps its own messages in their
// order, identifiers among many equations bind once, ports and sweeps meet only their own
// kind, and expansion translates many ports and ports passed down many levels.
#include <map>
#include <string>
#include <vector>

#include "netcheck_support.h"
#include "data/variable.h"
#include "equations/checker.h"
#include "equations/equation.h"

namespace {

using netcheck_test::checked;
using netcheck_test::NetcheckTest;

std::string num(int i) { return std::to_string(i); }

// A line's faults by its number: R missing, R twice, Tc1 twice, an extraneous key; every
// fifth line is clean. The messages follow in the order the checker reports them for a line.
TEST_F(NetcheckTest, EveryLineOfALargeNetlistKeepsItsOwnMessages) {
  std::string text, expected;
  const int lines = 3000;
  for (int i = 0; i < lines; i++) {
    const std::string name = "R" + num(i), line = num(i + 1);
    std::string props;
    switch (i % 5) {
    case 0: props = " Tc1=\"1\""; break;
    case 1: props = " R=\"1\" R=\"2\""; break;
    case 2: props = " R=\"1\" Tc1=\"0\" Temp=\"1\" Tc1=\"1\""; break;
    case 3: props = " L=\"1\" R=\"3\" Q=\"2\""; break;
    default: props = " Temp=\"20\" R=\"5\""; break;
    }
    text += "R:" + name + " n" + num(i) + " n" + num(i + 1) + props + "\n";
    const std::string in = " in `R:" + name + "'\n";
    switch (i % 5) {
    case 0: expected += "line " + line + ": checker error, required property `R' occurred 0x" + in; break;
    case 1: expected += "line " + line + ": checker error, required property `R' occurred 2x" + in; break;
    case 2: expected += "line " + line + ": checker error, optional property `Tc1' occurred 2x" + in; break;
    case 3:
      expected += "line " + line + ": checker error, extraneous property `L' is invalid" + in;
      expected += "line " + line + ": checker error, extraneous property `Q' is invalid" + in;
      break;
    default: break;
    }
  }
  checked c = check(text + ".DC:DC1\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, expected);
}

// More equations than a short list holds: every value naming one binds to it, each name gets
// one variable however often it is named, and a value naming a property of its own line
// becomes that property's reference, one per line.
TEST_F(NetcheckTest, IdentifiersAmongManyEquationsBindOnce) {
  const int n = 200;
  std::string text = "Eqn:E1";
  for (int i = 0; i < n; i++) text += " r" + num(i) + "=\"" + num(100 + i) + "\"";
  text += "\n";
  for (int i = 0; i < n; i++)
    text += "R:R" + num(i) + " a b R=\"r" + num(i) + "\" Tc1=\"r" + num(n - 1 - i) +
            "\" Temp=\"Tc1\"\n";
  checked c = check(text + ".DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error.substr(0, 2000);
  int lines = 0;
  for (const definition_t* d = definition_root; d; d = d->next) {
    if (d->action) continue;
    const std::string i = std::string(d->instance).substr(1);
    ASSERT_EQ(std::string(d->pairs->value->ident), "r" + i);
    EXPECT_EQ(d->pairs->value->var, 1) << d->instance;
    EXPECT_EQ(d->pairs->next->value->var, 1) << d->instance;
    EXPECT_EQ(std::string(d->pairs->next->next->value->ident), "R" + i + ".Tc1.ref");
    EXPECT_EQ(d->pairs->next->next->value->var, 1) << d->instance;
    lines++;
  }
  EXPECT_EQ(lines, n);
  std::map<std::string, int> variables;
  for (tevo::variable* v = env->getVariables(); v; v = v->getNext()) variables[v->getName()]++;
  EXPECT_EQ(variables.size(), 2u * n);
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(variables["r" + num(i)], 1) << i;
    EXPECT_EQ(variables["R" + num(i) + ".Tc1.ref"], 1) << i;
  }
  int references = 0;
  for (tevo::eqn::node* e = env->getChecker()->getEquations(); e; e = e->getNext())
    if (e->getTag() == tevo::eqn::ASSIGNMENT &&
        std::string(static_cast<tevo::eqn::assignment*>(e)->name).find(".Tc1.ref") !=
            std::string::npos)
      references++;
  EXPECT_EQ(references, n);
}

// An identifier that no equation names is still refused among many that are named.
TEST_F(NetcheckTest, AnUnknownNameAmongManyEquations) {
  std::string text = "Eqn:E1";
  for (int i = 0; i < 100; i++) text += " v" + num(i) + "=\"" + num(i) + "\"";
  text += "\n";
  for (int i = 0; i < 100; i++) text += "R:R" + num(i) + " a b R=\"v" + num(i) + "\"\n";
  checked c = check(text + "R:RX a b R=\"v100\"\n.DC:DC1\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, "line 102: checker error, no such variable `v100' used in a `R:RX' property\n");
}

// Ports of one number report each other from both sides, in list order, and no others.
TEST_F(NetcheckTest, PortsOfOneNumberReportEachOtherOnly) {
  const int ports = 60, numbers = 20;
  std::string text, expected;
  for (int i = 0; i < ports; i++)
    text += "Pac:P" + num(i) + " p" + num(i) + " gnd Num=\"" + num(i % numbers + 1) + "\" Z=\"50\"\n";
  for (int i = 0; i < ports; i++)
    for (int o = i % numbers; o < ports; o += numbers)
      if (o != i)
        expected += "line " + num(i + 1) + ": checker error, `Pac' definitions with duplicate `Num=" +
                    num(i % numbers + 1) + "' property found: `Pac:P" + num(i) + "' and `Pac:P" +
                    num(o) + "'\n";
  checked c = check(text + ".SP:SP1 Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n");
  EXPECT_EQ(c.result, -1);
  EXPECT_EQ(c.error, expected);
}

std::string sweep(int i, const std::string& sim, const std::string& param) {
  return ".SW:SW" + num(i) + " Sim=\"" + sim + "\" Param=\"" + param +
         "\" Type=\"lin\" Start=\"1\" Stop=\"2\" Points=\"2\"\n";
}

// A chain of sweeps, each sweeping the next: without a loop no message; closed into a loop,
// every sweep on it reports the loop from its own start.
TEST_F(NetcheckTest, LongSweepChains) {
  const int n = 100;
  std::string chain = "R:R1 a b R=\"1\"\n.DC:DC1\n";
  for (int i = 0; i < n; i++) chain += sweep(i, i + 1 < n ? "SW" + num(i + 1) : "DC1", "p" + num(i));
  checked open = check(chain);
  EXPECT_EQ(open.result, 0) << open.error.substr(0, 2000);
  EXPECT_EQ(open.error, "");

  std::string loop = "R:R1 a b R=\"1\"\n.DC:DC1\n";
  for (int i = 0; i < n; i++) loop += sweep(i, "SW" + num((i + 1) % n), "p" + num(i));
  checked closed = check(loop);
  EXPECT_EQ(closed.result, -1);
  std::string path0, path1;
  for (int i = 0; i < n; i++) path0 += (i ? " SW" : "SW") + num(i);
  for (int i = 1; i <= n; i++) path1 += (i > 1 ? " SW" : "SW") + num(i % n);
  EXPECT_NE(closed.error.find("checker error, cyclic definition of `SW0' detected, involves: " +
                              path0 + "\n"), std::string::npos);
  EXPECT_NE(closed.error.find("checker error, cyclic definition of `SW1' detected, involves: " +
                              path1 + "\n"), std::string::npos);
  size_t messages = 0;
  for (size_t at = 0; (at = closed.error.find("cyclic definition", at)) != std::string::npos; at++)
    messages++;
  EXPECT_EQ(messages, (size_t)n);
}

// The sweep a conflict names is the latest earlier one of that Param or Sim.
TEST_F(NetcheckTest, SweepConflictsNameTheLatestEarlierSweep) {
  checked c = check("R:R1 a b R=\"1\"\n.DC:DC1\n.TR:TR1\n" + sweep(1, "DC1", "p") +
                    sweep(2, "DC1", "p") + sweep(3, "TR1", "p") + sweep(4, "TR1", "w"));
  ASSERT_EQ(c.result, 0) << c.error;
  tevo_test::log_capture capture;
  EXPECT_EQ(netlist_checker_variables(env), 2);
  EXPECT_EQ(capture.error(),
            "checker error, variable `p' in `SW:SW3' already defined by `SW:SW2'\n"
            "checker error, conflicting variables `w' in `SW:SW4' and `p' in `SW:SW3' for "
            "`TR1'\n");
}

// Port k of a subcircuit with many ports meets node k of its instance; of two ports of one
// name the later one counts.
TEST_F(NetcheckTest, ManyPortsTranslateByPosition) {
  const int ports = 40;
  std::string def = ".Def:wide", body, inst = "Sub:X1";
  for (int k = 0; k < ports; k++) {
    def += " p" + num(k);
    body += "R:R" + num(k) + " p" + num(k) + " gnd R=\"1\"\n";
    inst += " o" + num(k);
  }
  checked c = check(def + " p0\n" + body + ".Def:End\n" + inst + " last Type=\"wide\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error;
  std::string expected;
  for (int k = ports - 1; k >= 0; k--)
    expected += "wide.X1.R" + num(k) + "(" + (k ? "o" + num(k) : std::string("last")) + " gnd) ";
  std::string got;
  for (const definition_t* d = definition_root; d; d = d->next)
    if (d->nodes) got += std::string(d->instance) + "(" + d->nodes->node + " " + d->nodes->next->node + ") ";
  EXPECT_EQ(got, expected);
}

// A port passed down fifty levels of nesting names the outermost node at every level; the
// inner nodes carry the path of instances.
TEST_F(NetcheckTest, PortsPassedDownManyLevels) {
  const int levels = 50;
  std::string text;
  for (int i = 0; i < levels; i++) {
    text += ".Def:s" + num(i) + " a b\nR:R a m R=\"1\"\nR:Q m b R=\"1\"\n";
    if (i + 1 < levels) text += "Sub:Y a b Type=\"s" + num(i + 1) + "\"\n";
    text += ".Def:End\n";
  }
  checked c = check(text + "Sub:X in out Type=\"s0\"\n.DC:DC1\n");
  ASSERT_EQ(c.result, 0) << c.error.substr(0, 2000);
  int found = 0;
  std::string path = "X";
  std::vector<std::string> prefixes;
  for (int i = 0; i < levels; i++) {
    prefixes.push_back("s" + num(i) + "." + path);
    path += ".Y";
  }
  for (const definition_t* d = definition_root; d; d = d->next) {
    if (d->action) continue;
    const std::string name = d->instance;
    const std::string prefix = name.substr(0, name.size() - 2);
    const int level = std::stoi(prefix.substr(1, prefix.find('.') - 1));
    ASSERT_EQ(prefix, prefixes[level]) << name;
    const std::string inner = prefix + ".m";
    if (name.back() == 'R') {
      EXPECT_STREQ(d->nodes->node, "in") << name;
      EXPECT_EQ(d->nodes->next->node, inner) << name;
    } else {
      EXPECT_EQ(d->nodes->node, inner) << name;
      EXPECT_STREQ(d->nodes->next->node, "out") << name;
    }
    found++;
  }
  EXPECT_EQ(found, 2 * levels);
}

} // namespace
